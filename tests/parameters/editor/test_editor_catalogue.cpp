// The editor catalogue as data, and every value mapping both
// ways: value cell -> selection or boxes, selection or boxes -> value text.
#include "parameters/editor/EditorCatalogue.h"
#include "parameters/editor/EditorValues.h"
#include "texts/Catalogue.h"

#include <QTest>
#include <memory>

using namespace editor;

// Lets a test table column hold an EditorKind: addColumn and QFETCH pass cell values by their
// registered metatype. The macro specialises a Qt template, so it has to stand outside every
// namespace and before the first use as a column type.
Q_DECLARE_METATYPE(editor::EditorKind)

namespace {

// Text n of both languages is "t<n>" / "e<n>".
std::unique_ptr<Shared> numberedTexts() {
    auto s = std::make_unique<Shared>();
    // Texts count from 1, so entry 0 is left untouched. Plane 1 is German and plane 2 English.
    // Because the text carries its own number, an expected string such as "t80" proves both which
    // entry was looked up and in which language.
    for (int n = 1; n <= kTextCount; ++n) {
        s->TextCatalogue[1][n] = QStringLiteral("t%1").arg(n);
        s->TextCatalogue[2][n] = QStringLiteral("e%1").arg(n);
    }
    return s;
}

QString written(int parameter, const EditorState& state) {
    return valueForState(editorEntry(parameter), state).value_or(QStringLiteral("<none>"));
}

// The reading half of the mapping, as an editor does it when it opens on a value cell. Together
// with written() it forms the round trip on which most tests below rest.
EditorState opened(int parameter, const QString& value) {
    return stateForValue(editorEntry(parameter), value);
}

// The boxes of a state as a bit set (bit k = box k).
int boxBits(const EditorState& s) {
    // Runs over kMaxBits and not over the boxes of one editor, so a box set beyond the editor's
    // own range shows up as an extra bit and fails the comparison. Boxes 0 and 7 give 0x81, which
    // is 129.
    int bits = 0;
    for (int k = 0; k < kMaxBits; ++k)
        if (s.boxes[k]) bits |= 1 << k;
    return bits;
}

// The inverse of boxBits(). Only the boxes are set; every other field keeps its default, so what
// is written from such a state must come from the boxes. It can also build combinations that no
// value opens with.
EditorState boxesState(int bits) {
    EditorState s;
    for (int k = 0; k < kMaxBits; ++k) s.boxes[k] = (bits >> k) & 1;
    return s;
}

// Builds a selection directly, without a value cell. That reaches positions which opening never
// yields, such as the hidden position of a signed choice or one past the last option.
EditorState optionState(int option) {
    EditorState s;
    s.option = option;
    return s;
}

// Shared by kinds_data() and the three signed tests. everyEntryIsConsistent() expects exactly ten
// entries of this kind, so a new signed parameter has to be added here and counted there.
const int kSignedParameters[] = {1025, 1027, 1167, 1169, 1125, 1126, 1131, 1132, 1036, 1160};

}

// Qt Test runs the private slots one by one. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. No members hold state, so
// each slot builds what it needs and can run alone.
class TestEditorCatalogue : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void everyEntryIsConsistent();
    void everyTextExistsInBothLanguages();
    void texts();
    void layoutAndHelp();

    void optionPositions();
    void outsideTheOptions_data();
    void outsideTheOptions();
    void encoderValueSets_data();
    void encoderValueSets();
    void modelLines1034_data();
    void modelLines1034();
    void offsets_data();
    void offsets();
    void signedChoices_data();
    void signedChoices();
    void signedRoundTrip();
    void signedPositionsWrite();
    void bitEditors_data();
    void bitEditors();
    void bitRoundTrip();
    void p1038_data();
    void p1038();
    void p1038Writes();
    void stacked_data();
    void stacked();
    void stackedRoundTrip();
    void edgeCasesOfPart64();

    void commands();
    void enterResendList();
    void readInteger_data();
    void readInteger();
};

// ------------------------------------------------------------------ table

void TestEditorCatalogue::kinds_data() {
    // The columns are filled by << in the order they are added, and with exactly these types.
    // QFETCH finds them by name, so the variable names in kinds() have to match the strings here.
    QTest::addColumn<int>("parameter");
    QTest::addColumn<EditorKind>("kind");
    for (int p : {0, 11, 12, 336, 403, 1013}) QTest::addRow("display %d", p) << p << EditorKind::DisplayOnly;
    // These lists are samples, not the whole catalogue: 54 of the 63 numeric entries, 39 of the 52
    // option entries and 9 of the 15 bit entries. The totals are held by everyEntryIsConsistent().
    for (int p :
         {41,   42,   47,   51,   91,   100,  101,  102,  103,  108,  121,  122,  123,  138,  1002, 1003, 1005, 1006,
          1007, 1008, 1010, 1012, 1018, 1019, 1020, 1024, 1026, 1030, 1037, 1039, 1040, 1041, 1044, 1054, 1055, 1059,
          1080, 1085, 1091, 1096, 1135, 1138, 1139, 1144, 1145, 1148, 1153, 1155, 1159, 1161, 1163, 1166, 1168, 1171})
        QTest::addRow("numeric %d", p) << p << EditorKind::Numeric;
    for (int p : {44,   76,   160,  1001, 1009, 1014, 1017, 1023, 1029, 1032, 1033, 1034, 1045,
                  1130, 1053, 1143, 1058, 1092, 1093, 1094, 1095, 1101, 1102, 1103, 1117, 1121,
                  1129, 1127, 1134, 1136, 1141, 1142, 1149, 1150, 1152, 1162, 1201, 1208, 1216})
        QTest::addRow("options %d", p) << p << EditorKind::Options;
    for (int p : kSignedParameters) QTest::addRow("signed %d", p) << p << EditorKind::SignedChoice;
    for (int p : {1011, 1021, 1022, 1098, 1060, 1063, 1066, 1070, 1073})
        QTest::addRow("bits %d", p) << p << EditorKind::Bits;
    QTest::newRow("three-way 1038") << 1038 << EditorKind::ThreeWayBits;
    QTest::newRow("stacked 147") << 147 << EditorKind::StackedBits;
    QTest::newRow("stacked 1140") << 1140 << EditorKind::StackedBits;
    QTest::newRow("command 1004") << 1004 << EditorKind::Command;
    // Negative numbers, gaps between known parameters and numbers far too large must all give an
    // entry of kind None, so a caller may look up any number without checking it first. 1067 and
    // 1068 have no editor here although they are in the resend list.
    for (int p : {-1, 1, 2, 1031, 1043, 1067, 1068, 1069, 1074, 1079, 1092 + 1000, 1200, 1217, 99999})
        QTest::addRow("none %d", p) << p << EditorKind::None;
}

void TestEditorCatalogue::kinds() {
    QFETCH(int, parameter);
    QFETCH(EditorKind, kind);
    QCOMPARE(editorEntry(parameter).kind, kind);
    // The number is compared only for real entries. What a None entry carries in that field is
    // left open, and callers should test the kind and not the number.
    if (kind != EditorKind::None) QCOMPARE(editorEntry(parameter).parameter, parameter);
}

void TestEditorCatalogue::everyEntryIsConsistent() {
    // Counted by hand in the loop so that the sum at the end notices an entry that was added or
    // lost even if it is consistent in itself.
    int count = 0;
    for (const auto& [p, e] : editorCatalogue()) {
        ++count;
        QCOMPARE(e.parameter, p);
        switch (e.kind) {
        case EditorKind::Options:
            // The message carries the parameter number, because a failure inside this loop would
            // otherwise not tell which entry it came from. At least two options are required,
            // since one alone would leave nothing to choose.
            QVERIFY2(e.optionCount() >= 2, qPrintable(QString::number(p)));
            QVERIFY(!e.caption.isEmpty());
            QVERIFY(e.mapping == ValueMapping::Position || e.mapping == ValueMapping::ValueSet ||
                    e.mapping == ValueMapping::Offset);
            // A value set is parallel to the option list: values[i] is the text written for
            // options[i]. Lists of different length would leave an option without a value, or a
            // value without an option.
            if (e.mapping == ValueMapping::ValueSet) QCOMPARE(e.values.size(), e.options.size());
            break;
        case EditorKind::SignedChoice:
            QCOMPARE(e.mapping, ValueMapping::Signed);
            // With R as the hidden position, options 0 to R-1 stand for the values 0 to R-1, and
            // options R+1 to 2R-1 for -1 to -(R-1). For P1025 R is 8: sixteen options, the values
            // 1 to 7 at positions 1 to 7, and -1 to -7 at positions 9 to 15. Position R repeats
            // the text of position 0, as the two {131} checks require.
            QCOMPARE(e.optionCount(), 2 * e.hiddenPosition);
            QCOMPARE(e.columns, 2);
            QCOMPARE(e.options.at(0), QStringLiteral("{131}"));
            QCOMPARE(e.options.at(e.hiddenPosition), QStringLiteral("{131}"));
            break;
        case EditorKind::Bits:
            QCOMPARE(e.mapping, ValueMapping::BitSum);
            QVERIFY(e.bits >= 1 && e.bits <= 16);
            // An entry with namesFirst set has no captions of its own. optionTexts() takes them
            // from the parameter names held in Shared, so the entry's option list must be empty;
            // otherwise there is one caption per bit.
            if (e.namesFirst == 0)
                QCOMPARE(e.optionCount(), e.bits);
            else
                QCOMPARE(e.optionCount(), 0);
            break;
        case EditorKind::Numeric: QCOMPARE(e.mapping, ValueMapping::Text); break;
        default: break;
        }
    }
    // 6 display, 63 numeric, 52 options, 10 signed, 15 bits, 1038, 147, 1140, 1004.
    QCOMPARE(count, 6 + 63 + 52 + 10 + 15 + 1 + 2 + 1);
}

void TestEditorCatalogue::everyTextExistsInBothLanguages() {
    auto s = std::make_unique<Shared>();
    // Uses the real text file, not numberedTexts(), because the question is whether the delivered
    // texts cover the catalogue. DRIX_DATA_DIR is joined to the file name by the preprocessor's
    // literal concatenation, so the build has to define it as a quoted string.
    const CatalogueLoadResult loaded = loadCatalogueFile(QStringLiteral(DRIX_DATA_DIR "/DRIX-Texte.ini"), *s);
    QVERIFY(loaded.fileFound);
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    QList<int> used;
    for (const auto& [p, e] : editorCatalogue()) {
        // Texts are named in two ways: as {n} inside captions, hints, options and group labels,
        // and as plain numbers in confirmText and warningText. Both go into one list. A new text
        // field of an entry has to be added here, or its numbers go unchecked.
        QStringList patterns = {e.caption, e.hint};
        patterns += e.options;
        for (const StackedGroup& g : e.groups) patterns << g.caption << g.first << g.second << g.hint;
        for (const QString& pattern : patterns) used += textNumbers(pattern);
        // A confirmText of 0 means that the entry asks nothing. The warning is collected only
        // along with the question, so a warning without a question would not be seen here.
        if (e.confirmText) used << e.confirmText << e.warningText;
    }
    // Guards against an empty success: if textNumbers() found nothing, the loop below would have
    // nothing to check and would pass.
    QVERIFY(used.size() > 200);
    for (int n : used) {
        // The range check has to come before the two lookups. QVERIFY2 leaves the function on
        // failure, so a number outside 1 to kTextCount never reaches the array index.
        QVERIFY2(n >= 1 && n <= kTextCount, qPrintable(QString::number(n)));
        QVERIFY2(!s->TextCatalogue[1][n].isEmpty(), qPrintable(QStringLiteral("German text %1").arg(n)));
        QVERIFY2(!s->TextCatalogue[2][n].isEmpty(), qPrintable(QStringLiteral("English text %1").arg(n)));
    }
}

void TestEditorCatalogue::texts() {
    auto s = numberedTexts();
    // Holds s by reference and resolves at the moment of the call, so later changes to the
    // parameter names and to Language take effect without a new lambda.
    const auto options = [&s](int p) { return optionTexts(editorEntry(p), *s, *s); };

    QCOMPARE(textNumbers("{130} 1"), QList<int>({130}));
    QCOMPARE(textNumbers("{134}2 : {133}"), QList<int>({134, 133}));
    // Only the part in braces is replaced; a digit after it is plain text. So {134}2 becomes
    // "t134" followed by "2", and "t1342" in the expected lists below means text 134 with a 2, not
    // text 1342.
    QCOMPARE(resolveText("{134}2 : {133}", *s), QStringLiteral("t1342 : t133"));
    QCOMPARE(resolveText("fixed", *s), QStringLiteral("fixed"));
    QCOMPARE(resolveText("", *s), QString());
    // Numbers outside the catalogue resolve to nothing, while the rest of the pattern stays. A
    // wrong number therefore shows as a gap on screen and not as an error, which is why
    // everyTextExistsInBothLanguages() checks the range itself.
    QCOMPARE(resolveText("{0}{351}x", *s), QStringLiteral("x"));

    QCOMPARE(resolveText(editorEntry(44).caption, *s), QStringLiteral("t79"));
    QCOMPARE(resolveText(editorEntry(44).hint, *s), QStringLiteral("t78"));
    QCOMPARE(options(44), QStringList({"t80", "t81", "t82", "t83", "t84", "t85"}));
    QCOMPARE(options(76), QStringList({"t87", "t88", "t89", "t90", "t91", "t92"}));
    QCOMPARE(options(160), QStringList({"t94", "t95", "t96", "t97", "t98", "t99"}));
    QCOMPARE(options(1009), QStringList({"Sinus", "QMA/QMB", "Sinus*Sinus", "QMC", "t242", "t243"}));
    QCOMPARE(options(1045), QStringList({"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "t255"}));
    QCOMPARE(options(1130), QStringList({"t255", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"}));
    QCOMPARE(options(1053),
             QStringList({"t131", "t180", "t181", "t182", "t183", "t184", "t185", "t186", "t187", "t228"}));
    QCOMPARE(options(1152), QStringList({"t283", "t206", "t326"}));
    QCOMPARE(options(1213), QStringList({"t133", "t132"}));
    QCOMPARE(resolveText(editorEntry(1213).caption, *s), QStringLiteral("t220"));

    // Signed choices.
    QCOMPARE(resolveText(editorEntry(1025).caption, *s), QStringLiteral("t130 1"));
    QCOMPARE(resolveText(editorEntry(1169).caption, *s), QStringLiteral("t130 4"));
    // The two halves are spelled differently: the positive options have a blank before the colon
    // ("O1 : "), the negative ones with an O do not ("O1: "). The comparison is exact, so tidying
    // the spacing in the catalogue breaks this test.
    QCOMPARE(options(1025), QStringList({"t131", "O1 : t132", "O2 : t132", "O3 : t132", "O4 : t132", "t1341 : t132",
                                         "t1342 : t132", "t1343 : t132", "t131", "O1: t133", "O2: t133", "O3: t133",
                                         "O4: t133", "t1341 : t133", "t1342 : t133", "t1343 : t133"}));
    QCOMPARE(options(1125), QStringList({"t131", "O1 : t132", "O2 : t132", "O3 : t132", "O4 : t132", "t131", "O1: t133",
                                         "O2: t133", "O3: t133", "O4: t133"}));
    QCOMPARE(options(1036), options(1125));
    QCOMPARE(resolveText(editorEntry(1132).caption, *s), QStringLiteral("t258"));
    // Eighteen options, so the hidden position is 9. O1 to O4 appear twice in each half: positions
    // 1 to 4 and 5 to 8 are positive, 10 to 13 and 14 to 17 negative. O3 with text 331 is thus the
    // value 7, and O3 with text 332 is -7.
    QCOMPARE(options(1160),
             QStringList({"t131", "O1 : t329", "O2 : t329", "O3 : t329", "O4 : t329", "O1 : t331", "O2 : t331",
                          "O3 : t331", "O4 : t331", "t131", "O1 : t330", "O2 : t330", "O3 : t330", "O4 : t330",
                          "O1 : t332", "O2 : t332", "O3 : t332", "O4 : t332"}));

    // Bit captions.
    QCOMPARE(options(1011), QStringList({"t107", "t108", "t109", "t235", "t336", "t337"}));
    QCOMPARE(options(1021),
             QStringList({"t116", "t117", "t118", "t119", "t120", "t121", "I7 : STOP", "I8 : START Programm"}));
    QCOMPARE(options(1022).first(), QStringLiteral("I1 : max. 2 Progr. / t123 L2"));
    QCOMPARE(options(1022).last(), QStringLiteral("I7 : max. 128 Progr. / t123 L128"));
    QCOMPARE(options(1098).at(7), QStringLiteral("I8 -> L8"));
    QCOMPARE(options(1070).first(), QStringLiteral("L1"));
    QCOMPARE(options(1070).last(), QStringLiteral("L16"));
    QCOMPARE(options(1073).first(), QStringLiteral("L49"));
    QCOMPARE(options(1073).last(), QStringLiteral("L64"));
    QCOMPARE(options(1038), QStringList({"t275", "t276", "t277", "t339", "t340"}));

    // P1060..P1066: the names of the last listing, 16 per parameter.
    for (int i = 1; i <= kParamRows; ++i) s->ParameterNames[i] = QStringLiteral("N%1").arg(i);
    for (int p = 1060; p <= 1066; ++p) {
        QStringList expected;
        // Each parameter covers the next sixteen names, counted from 1. P1061 gives 16 * 1 + 1 =
        // 17 up to 32, and P1066 ends at 112. Box k of parameter p therefore belongs to name 16 *
        // (p - 1060) + k + 1.
        for (int i = 16 * (p - 1060) + 1; i <= 16 * (p - 1060) + 16; ++i) expected << QStringLiteral("N%1").arg(i);
        QCOMPARE(options(p), expected);
        // The entries whose captions come from the listing are flagged so that the full view comes
        // first; P1070 and P1011, whose captions do not depend on the listing, are not.
        QVERIFY(editorEntry(p).fullViewFirst);
    }
    QCOMPARE(options(1061).first(), QStringLiteral("N17"));
    QCOMPARE(options(1061).last(), QStringLiteral("N32"));
    QCOMPARE(options(1066).last(), QStringLiteral("N112"));
    QVERIFY(!editorEntry(1070).fullViewFirst);
    QVERIFY(!editorEntry(1011).fullViewFirst);

    // Stacked groups.
    const EditorEntry& p147 = editorEntry(147);
    QCOMPARE(p147.groups.size(), 9);
    // Group i decides bit i, so the order on screen is also the order of the bits. stacked_data()
    // relies on it: the value 256 selects the second choice of the ninth group only.
    for (int i = 0; i < 9; ++i) QCOMPARE(p147.groups.at(i).bit, i);
    QCOMPARE(resolveText(p147.groups.at(0).first, *s), QStringLiteral("Positiv"));
    QCOMPARE(resolveText(p147.groups.at(0).second, *s), QStringLiteral("Negativ"));
    // These two words are not catalogue texts, or they would come back as "t<n>" or "e<n>". They
    // still follow the language, so the switch is tested both ways and then set back to 1, because
    // the checks that follow expect German texts.
    s->Language = 2;
    QCOMPARE(resolveText(p147.groups.at(0).first, *s), QStringLiteral("positive"));
    QCOMPARE(resolveText(p147.groups.at(0).second, *s), QStringLiteral("negative"));
    s->Language = 1;
    QCOMPARE(p147.groups.at(2).hint, QStringLiteral("{100}"));
    QCOMPARE(resolveText(p147.groups.at(8).second, *s), QStringLiteral("t335"));
    const EditorEntry& p1140 = editorEntry(1140);
    QCOMPARE(p1140.groups.at(1).bit, 1);
    QCOMPARE(resolveText(p1140.groups.at(1).second, *s), QStringLiteral("t286"));

    // English.
    s->Language = 2;
    QCOMPARE(options(1023), QStringList({"e127", "e128"}));
}

void TestEditorCatalogue::layoutAndHelp() {
    // Where each editor goes is the display's (test_editor_window).
    QCOMPARE(editorEntry(1045).columns, 2);
    QCOMPARE(editorEntry(1130).columns, 2);
    QCOMPARE(editorEntry(1036).hint, QStringLiteral("{141}"));
    QCOMPARE(editorEntry(1027).hint, QStringLiteral("{129}"));

    // Help contexts.
    QCOMPARE(editorEntry(0).mainHelp, 1000);
    QCOMPARE(editorEntry(11).mainHelp, 11);
    QCOMPARE(editorEntry(12).mainHelp, 11);
    QCOMPARE(editorEntry(403).mainHelp, 403);
    QCOMPARE(editorEntry(1148).mainHelp, 1148);
    QCOMPARE(editorEntry(1148).editorHelp, kKeep);
    QCOMPARE(editorEntry(1010).editorHelp, kOwnNumber);
    QCOMPARE(editorEntry(1010).mainHelp, kKeep);
    QCOMPARE(editorEntry(1102).editorHelp, 1101);
    QCOMPARE(editorEntry(1216).editorHelp, 1201);
    QCOMPARE(editorEntry(1169).editorHelp, 1025);
    QCOMPARE(editorEntry(1130).mainHelp, 0);
    for (int p : {1129, 1127, 1134, 1136, 1141, 1142, 1143, 1140}) QCOMPARE(editorEntry(p).mainHelp, p);
    for (int p : {1149, 1150, 1162}) {
        QCOMPARE(editorEntry(p).editorHelp, 0);
        QCOMPARE(editorEntry(p).mainHelp, 0);
    }
    QCOMPARE(editorEntry(1009).hint, QStringLiteral("{104}"));
    QCOMPARE(editorEntry(1001).hint, QString());

    // Flags and extras.
    QVERIFY(editorEntry(1017).setsP1017Is2);
    QCOMPARE(editorEntry(1017).flagPosition, 2);
    // The entry holds only the body of the command. The leading "#", the address and the closing
    // carriage return are added when it is sent, as commands() shows for both 1152 and 1004.
    QCOMPARE(editorEntry(1152).writeFirst, QByteArray("P1053=0"));
    QCOMPARE(editorEntry(1004).confirmText, 102);
    QCOMPARE(editorEntry(1004).warningText, 103);
    QCOMPARE(editorEntry(1004).commandBody, QByteArray("P1004=3"));
}

// ------------------------------------------------------------------ options

void TestEditorCatalogue::optionPositions() {
    int checked = 0;
    for (const auto& [p, e] : editorCatalogue()) {
        // Only entries where the value is the position itself are walked here. Value sets, offsets
        // and signed choices have their own tests, since for them option n does not write "n".
        if (e.kind != EditorKind::Options || e.mapping != ValueMapping::Position) continue;
        for (int pos = 0; pos < e.optionCount(); ++pos) {
            const EditorState s = stateForValue(e, QString::number(pos));
            QCOMPARE(s.option, pos);
            QVERIFY(s.exact);
            // Both ways to the text are compared: valueForOption() for a bare position and
            // valueForState() for an opened state. They have to agree, or confirming an editor
            // would write something else than its chosen option stands for.
            QCOMPARE(valueForOption(e, pos), std::optional<QString>(QString::number(pos)));
            QCOMPARE(valueForState(e, s), std::optional<QString>(QString::number(pos)));
            ++checked;
        }
        // One step before the first option and one past the last must give no value and not the
        // nearest one. Clamping belongs to reading a cell, never to writing a position.
        QCOMPARE(valueForOption(e, -1), std::nullopt);
        QCOMPARE(valueForOption(e, e.optionCount()), std::nullopt);
    }
    QVERIFY(checked > 100);
}

void TestEditorCatalogue::outsideTheOptions_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("exact");
    // Below 0: none; above: the last; unreadable: none.
    QTest::newRow("1009 -1") << 1009 << "-1" << -1 << false;
    QTest::newRow("1009 6") << 1009 << "6" << 5 << false;
    QTest::newRow("1009 1000") << 1009 << "1000" << 5 << false;
    QTest::newRow("1009 5") << 1009 << "5" << 5 << true;
    QTest::newRow("1023 2") << 1023 << "2" << 1 << false;
    // The two ends of the int range have to be clamped like any other number: the smallest gives
    // no option, the largest the last one. P1023 has two options, so its last is 1.
    QTest::newRow("1023 -2147483648") << 1023 << "-2147483648" << -1 << false;
    QTest::newRow("1023 2147483647") << 1023 << "2147483647" << 1 << false;
    QTest::newRow("1023 empty") << 1023 << "" << -1 << false;
    QTest::newRow("1023 text") << 1023 << "ON" << -1 << false;
    QTest::newRow("1023 decimal") << 1023 << "1.5" << -1 << false;
    // Blanks around the number and a leading sign are accepted and still count as exact, so "+1"
    // opens like "1". A decimal such as "1.5" is unreadable and not rounded.
    QTest::newRow("1023 blanks") << 1023 << " 1 " << 1 << true;
    QTest::newRow("1023 plus") << 1023 << "+1" << 1 << true;
    QTest::newRow("1023 minus zero") << 1023 << "-0" << 0 << true;
    QTest::newRow("1053 9") << 1053 << "9" << 9 << true;
    QTest::newRow("1053 10") << 1053 << "10" << 9 << false;
    QTest::newRow("1216 1") << 1216 << "1" << 1 << true;
}

void TestEditorCatalogue::outsideTheOptions() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, option);
    QFETCH(bool, exact);
    const EditorState s = opened(parameter, value);
    QCOMPARE(s.option, option);
    QCOMPARE(s.exact, exact);
    // The written text is compared only where nothing is selected. A clamped state such as P1009
    // with 6 does have an option, and exact is what tells it from a true match.
    if (option < 0) QCOMPARE(valueForState(editorEntry(parameter), s), std::nullopt);
}

void TestEditorCatalogue::encoderValueSets_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    for (int p : {44, 76, 160}) {
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + " 0") << p << "0" << 0 << true << "0";
        QTest::newRow(n + " 64") << p << "64" << 1 << true << "64";
        QTest::newRow(n + " 2") << p << "2" << 2 << true << "2";
        QTest::newRow(n + " 66") << p << "66" << 3 << true << "66";
        QTest::newRow(n + " 1") << p << "1" << 4 << true << "1";
        QTest::newRow(n + " 17") << p << "17" << 5 << true << "17";
        // Any other value opens the third option (the catalogue's own rule).
        QTest::newRow(n + " 5") << p << "5" << 2 << true << "2";
        QTest::newRow(n + " 3") << p << "3" << 2 << true << "2";
        QTest::newRow(n + " 65") << p << "65" << 2 << true << "2";
        QTest::newRow(n + " -1") << p << "-1" << 2 << true << "2";
        QTest::newRow(n + " 1000") << p << "1000" << 2 << true << "2";
        // Unreadable: nothing selected, nothing written.
        QTest::newRow(n + " empty") << p << "" << -1 << false << "<none>";
        QTest::newRow(n + " text") << p << "x" << -1 << false << "<none>";
    }
}

void TestEditorCatalogue::encoderValueSets() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, option);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(parameter, value);
    QCOMPARE(s.option, option);
    QCOMPARE(s.exact, exact);
    QCOMPARE(written(parameter, s), writes);
    // And every position writes its value.
    const QStringList values = {"0", "64", "2", "66", "1", "17"};
    // The positions follow the order of the option texts, not the size of the values: 0, 64, 2,
    // 66, 1, 17. Sorting either list in the catalogue without the other would send the wrong value
    // for a caption.
    for (int pos = 0; pos < 6; ++pos) QCOMPARE(written(parameter, optionState(pos)), values.at(pos));
    QCOMPARE(written(parameter, optionState(6)), QStringLiteral("<none>"));
}

void TestEditorCatalogue::modelLines1034_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    // The eight lines hold the values 1 to 7 and then 12. A value v from 1 to 7 is found at
    // position v - 1, and 12 at position 7; 8 to 11 have no line of their own.
    for (int v = 1; v <= 7; ++v) QTest::addRow("%d", v) << QString::number(v) << v - 1 << true << QString::number(v);
    QTest::newRow("12") << "12" << 7 << true << "12";
    // Any other value v selects position v: 0 opens the first line.
    QTest::newRow("0") << "0" << 0 << true << "1";
    // Past the list: the last line, not written unless chosen.
    QTest::newRow("8") << "8" << 7 << false << "12";
    QTest::newRow("11") << "11" << 7 << false << "12";
    QTest::newRow("13") << "13" << 7 << false << "12";
    QTest::newRow("-1") << "-1" << -1 << false << "<none>";
}

void TestEditorCatalogue::modelLines1034() {
    QFETCH(QString, value);
    QFETCH(int, option);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(1034, value);
    QCOMPARE(s.option, option);
    QCOMPARE(s.exact, exact);
    // valueForState() does not look at exact: opened on 8, the state has option 7 and gives "12".
    // Holding back a write that nobody chose is left to the caller, which has to test exact first.
    QCOMPARE(written(1034, s), writes);
    QCOMPARE(editorEntry(1034).optionCount(), 8);
}

void TestEditorCatalogue::offsets_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    // P1045 lists I1 to I8 and then text 255, so the value v sits at position v - 1. P1130 has
    // text 255 in front, so there the value and the position are equal and 0 is a valid value.
    for (int v = 1; v <= 9; ++v)
        QTest::addRow("1045 %d", v) << 1045 << QString::number(v) << v - 1 << true << QString::number(v);
    QTest::newRow("1045 0") << 1045 << "0" << -1 << false << "<none>";
    QTest::newRow("1045 -5") << 1045 << "-5" << -1 << false << "<none>";
    QTest::newRow("1045 10") << 1045 << "10" << 8 << false << "9";
    // Taking the offset 1 from the smallest int would overflow, so the mapping has to cope with
    // this value before or without subtracting. The result must be "no option", as for any other
    // value below the first.
    QTest::newRow("1045 min") << 1045 << "-2147483648" << -1 << false << "<none>";
    for (int v = 0; v <= 8; ++v)
        QTest::addRow("1130 %d", v) << 1130 << QString::number(v) << v << true << QString::number(v);
    QTest::newRow("1130 9") << 1130 << "9" << 8 << false << "8";
    QTest::newRow("1130 -1") << 1130 << "-1" << -1 << false << "<none>";
}

void TestEditorCatalogue::offsets() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, option);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(parameter, value);
    QCOMPARE(s.option, option);
    QCOMPARE(s.exact, exact);
    QCOMPARE(written(parameter, s), writes);
}

// ------------------------------------------------------------------ signed

void TestEditorCatalogue::signedChoices_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    for (int p : kSignedParameters) {
        const EditorEntry& e = editorEntry(p);
        // The expected numbers are derived from each entry, so the same rows fit lists of
        // different length. P1025 has sixteen options: r is 8, lastNegative 15 and most 7. P1125
        // has ten: r is 5, lastNegative 9 and most 4.
        const int r = e.hiddenPosition;
        const int lastNegative = e.optionCount() - 1;
        const int most = lastNegative - r;  // the most negative value is -most
        const QByteArray n = QByteArray::number(p);
        QTest::newRow(n + " 0") << p << "0" << 0 << true << "0";
        QTest::newRow(n + " -0") << p << "-0" << 0 << true << "0";
        QTest::newRow(n + " 1") << p << "1" << 1 << true << "1";
        QTest::newRow(n + " below R") << p << QString::number(r - 1) << r - 1 << true << QString::number(r - 1);
        // At or above R the value has no option; the last positive one is shown, not written.
        QTest::newRow(n + " at R") << p << QString::number(r) << r - 1 << false << QString::number(r - 1);
        QTest::newRow(n + " above R") << p << QString::number(r + 1) << r - 1 << false << QString::number(r - 1);
        QTest::newRow(n + " far above") << p << "1000" << r - 1 << false << QString::number(r - 1);
        QTest::newRow(n + " -1") << p << "-1" << r + 1 << true << "-1";
        QTest::newRow(n + " most negative")
            << p << QString::number(-most) << lastNegative << true << QString::number(-most);
        QTest::newRow(n + " below most negative")
            << p << QString::number(-most - 1) << lastNegative << false << QString::number(-most);
        // The smallest int has no positive counterpart in int, so a plain negation to find the
        // position would overflow. It has to end at the last negative option like any other value
        // that is too low.
        QTest::newRow(n + " min") << p << "-2147483648" << lastNegative << false << QString::number(-most);
        QTest::newRow(n + " empty") << p << "" << -1 << false << "<none>";
    }
}

void TestEditorCatalogue::signedChoices() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, option);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(parameter, value);
    QCOMPARE(s.option, option);
    QCOMPARE(s.exact, exact);
    QVERIFY(s.option != editorEntry(parameter).hiddenPosition);  // never the masked option
    QCOMPARE(written(parameter, s), writes);
}

void TestEditorCatalogue::signedRoundTrip() {
    for (int p : kSignedParameters) {
        const EditorEntry& e = editorEntry(p);
        const int most = e.optionCount() - 1 - e.hiddenPosition;
        // Covers each value that has an option of its own, for P1025 the fifteen from -7 to 7. The
        // hidden position is never needed for this, since 0 is opened and written through position
        // 0.
        for (int v = -most; v < e.hiddenPosition; ++v) {
            const EditorState s = stateForValue(e, QString::number(v));
            QVERIFY(s.exact);
            QCOMPARE(written(p, s), QString::number(v));
        }
    }
}

void TestEditorCatalogue::signedPositionsWrite() {
    for (int p : kSignedParameters) {
        const EditorEntry& e = editorEntry(p);
        const int r = e.hiddenPosition;
        for (int pos = 0; pos < e.optionCount(); ++pos) {
            // For P1025 position 3 writes "3", position 8 writes "0" and position 11 writes "-3".
            // Opening never selects position r, but if it were chosen it would mean the same as
            // position 0 and not "-0".
            const QString expected = pos < r    ? QString::number(pos)
                                     : pos == r ? QStringLiteral("0")
                                                : "-" + QString::number(pos - r);
            QCOMPARE(written(p, optionState(pos)), expected);
        }
        QCOMPARE(written(p, optionState(-1)), QStringLiteral("<none>"));
        QCOMPARE(written(p, optionState(e.optionCount())), QStringLiteral("<none>"));
    }
}

// ------------------------------------------------------------------ bits

void TestEditorCatalogue::bitEditors_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    for (int p : {1060, 1066, 1070, 1073}) {
        const QByteArray n = QByteArray::number(p) + " ";
        QTest::newRow(n + "0") << p << "0" << 0 << true << "0";
        QTest::newRow(n + "1") << p << "1" << 1 << true << "1";
        QTest::newRow(n + "bit 15") << p << "32768" << 0x8000 << true << "32768";
        QTest::newRow(n + "bit 8") << p << "256" << 0x100 << true << "256";
        QTest::newRow(n + "all") << p << "65535" << 0xFFFF << true << "65535";
        QTest::newRow(n + "mixed") << p << "43690" << 0xAAAA << true << "43690";
        // Beyond 16 bits: the low 16 shown, not written unless the user clicks.
        QTest::newRow(n + "65536") << p << "65536" << 0 << false << "0";
        QTest::newRow(n + "65537") << p << "65537" << 1 << false << "1";
        // A negative number is taken by its two's complement bits: -1 has all sixteen set, so
        // every box is ticked and the state would write 65535. It is inexact because that is not
        // the value that was read.
        QTest::newRow(n + "-1") << p << "-1" << 0xFFFF << false << "65535";
        // An unreadable cell gives no boxes, and no boxes mean "0". Unlike the option editors,
        // which then have nothing to write, a bit editor always names a value, so exact is the
        // only sign that the 0 was not read from the cell.
        QTest::newRow(n + "text") << p << "abc" << 0 << false << "0";
    }
    for (int p : {1021, 1098}) {
        const QByteArray n = QByteArray::number(p) + " ";
        QTest::newRow(n + "0") << p << "0" << 0 << true << "0";
        QTest::newRow(n + "129") << p << "129" << 0x81 << true << "129";
        QTest::newRow(n + "255") << p << "255" << 0xFF << true << "255";
        QTest::newRow(n + "256") << p << "256" << 0 << false << "0";
        QTest::newRow(n + "257") << p << "257" << 1 << false << "1";
    }
    QTest::newRow("1022 127") << 1022 << "127" << 0x7F << true << "127";
    QTest::newRow("1022 128") << 1022 << "128" << 0 << false << "0";
    QTest::newRow("1011 0") << 1011 << "0" << 0 << true << "0";
    QTest::newRow("1011 5") << 1011 << "5" << 5 << true << "5";
    QTest::newRow("1011 63") << 1011 << "63" << 0x3F << true << "63";
    QTest::newRow("1011 64") << 1011 << "64" << 0 << false << "0";
    QTest::newRow("1011 65") << 1011 << "65" << 1 << false << "1";
    // The mask follows the number of boxes: P1011 has six, so -1 shows as 0x3F and would write 63.
    // In the same way 64 leaves nothing and 65 leaves box 0.
    QTest::newRow("1011 -1") << 1011 << "-1" << 0x3F << false << "63";
}

void TestEditorCatalogue::bitEditors() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(int, boxes);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(parameter, value);
    QCOMPARE(boxBits(s), boxes);
    QCOMPARE(s.exact, exact);
    QCOMPARE(written(parameter, s), writes);
}

void TestEditorCatalogue::bitRoundTrip() {
    for (int p : {1011, 1021, 1022, 1098, 1061, 1071}) {
        const EditorEntry& e = editorEntry(p);
        // Tries every value the boxes can form, up to 65536 of them for the editors with sixteen
        // bits. Each bit pattern has exactly one value, so nothing may be lost or changed in
        // either direction.
        for (int v = 0; v < (1 << e.bits); ++v) {
            const EditorState s = stateForValue(e, QString::number(v));
            QVERIFY(s.exact);
            QCOMPARE(boxBits(s), v);
            QCOMPARE(written(p, s), QString::number(v));
        }
        // Boxes the editor does not have do not count.
        QCOMPARE(written(p, boxesState(0xFFFF)), QString::number((1 << e.bits) - 1));
    }
}

void TestEditorCatalogue::p1038_data() {
    // Boxes CheckBox1..CheckBox5 as bits 0..4, enabled CheckBox1..3 as bits 0..2.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<bool>("exact");
    // The low two bits of the value pick one of the first three boxes, 4 adds the fourth and 8 the
    // fifth. The value 6 is 2 + 4: the third and fourth box are ticked, and of the first three
    // only the third is enabled. Low bits of 3 name no box, so 3, 7, 11 and 15 open with nothing
    // ticked and all three enabled.
    const int expected[16][3] = {
        {0b00001, 0b001, 1}, {0b00010, 0b010, 1}, {0b00100, 0b100, 1}, {0, 0b111, 0},
        {0b01001, 0b001, 1}, {0b01010, 0b010, 1}, {0b01100, 0b100, 1}, {0, 0b111, 0},
        {0b10001, 0b001, 1}, {0b10010, 0b010, 1}, {0b10100, 0b100, 1}, {0, 0b111, 0},
        {0b11001, 0b001, 1}, {0b11010, 0b010, 1}, {0b11100, 0b100, 1}, {0, 0b111, 0},
    };
    for (int v = 0; v <= 15; ++v)
        QTest::addRow("%d", v) << v << expected[v][0] << expected[v][1] << bool(expected[v][2]);
    QTest::newRow("16") << 16 << 0 << 0b111 << false;
    QTest::newRow("-1") << -1 << 0 << 0b111 << false;
}

void TestEditorCatalogue::p1038() {
    QFETCH(int, value);
    QFETCH(int, boxes);
    QFETCH(int, enabled);
    QFETCH(bool, exact);
    const EditorState s = opened(1038, QString::number(value));
    QCOMPARE(boxBits(s), boxes);
    // Only the first three boxes are gathered, since they alone exclude one another. The fourth
    // and fifth are free additions, and their enabled state is not part of the expected table.
    int en = 0;
    for (int i = 0; i < 3; ++i)
        if (s.enabled[i]) en |= 1 << i;
    QCOMPARE(en, enabled);
    QCOMPARE(s.exact, exact);
    // Confirmed unchanged, an exact value writes itself.
    if (exact) QCOMPARE(written(1038, s), QString::number(value));
}

void TestEditorCatalogue::p1038Writes() {
    // m + 4 * CheckBox4 + 8 * CheckBox5, m = 0 for CheckBox1, 1 for 2, 2 for 3, else 0.
    for (int boxes = 0; boxes < 32; ++boxes) {
        // If several of the first three are ticked, the lowest wins: boxes 0b01110 give m = 1 from
        // the second box plus 4 from the fourth, so "5". As m is at most 2, the inexact values 3,
        // 7, 11 and 15 are never written.
        const int m = (boxes & 1) ? 0 : (boxes & 2) ? 1 : (boxes & 4) ? 2 : 0;
        const int v = m + ((boxes & 8) ? 4 : 0) + ((boxes & 16) ? 8 : 0);
        QCOMPARE(written(1038, boxesState(boxes)), QString::number(v));
    }
    // Boxes beyond the fifth do not count.
    QCOMPARE(written(1038, boxesState(0xFFE0)), QStringLiteral("0"));
}

// ------------------------------------------------------------------ stacked

void TestEditorCatalogue::stacked_data() {
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("choices");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("writes");
    QTest::newRow("147 0") << 147 << "0" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0} << true << "0";
    QTest::newRow("147 1") << 147 << "1" << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 0} << true << "1";
    QTest::newRow("147 4") << 147 << "4" << QList<int>{0, 0, 1, 0, 0, 0, 0, 0, 0} << true << "4";
    QTest::newRow("147 256") << 147 << "256" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 1} << true << "256";
    QTest::newRow("147 511") << 147 << "511" << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1} << true << "511";
    QTest::newRow("147 512") << 147 << "512" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0} << false << "0";
    QTest::newRow("147 -1") << 147 << "-1" << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1} << false << "511";
    // An unreadable cell leaves each group at -1, meaning nothing selected, and so no value can be
    // written. This differs from the tick boxes, where an unticked box cannot be told from an
    // unknown one.
    QTest::newRow("147 empty") << 147 << "" << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1} << false << "<none>";
    QTest::newRow("1140 0") << 1140 << "0" << QList<int>{0, 0} << true << "0";
    QTest::newRow("1140 1") << 1140 << "1" << QList<int>{1, 0} << true << "1";
    QTest::newRow("1140 2") << 1140 << "2" << QList<int>{0, 1} << true << "2";
    QTest::newRow("1140 3") << 1140 << "3" << QList<int>{1, 1} << true << "3";
    QTest::newRow("1140 4") << 1140 << "4" << QList<int>{0, 0} << false << "0";
    // Only the bits that have a group are shown: 7 leaves 3 after the third bit is dropped, so
    // both groups take their second choice. The state is inexact, as writing it would change 7 to
    // 3.
    QTest::newRow("1140 7") << 1140 << "7" << QList<int>{1, 1} << false << "3";
}

void TestEditorCatalogue::stacked() {
    QFETCH(int, parameter);
    QFETCH(QString, value);
    QFETCH(QList<int>, choices);
    QFETCH(bool, exact);
    QFETCH(QString, writes);
    const EditorState s = opened(parameter, value);
    QCOMPARE(s.choices, choices);
    QCOMPARE(s.exact, exact);
    QCOMPARE(written(parameter, s), writes);
}

void TestEditorCatalogue::stackedRoundTrip() {
    for (int v = 0; v < 512; ++v) QCOMPARE(written(147, opened(147, QString::number(v))), QString::number(v));
    for (int v = 0; v < 4; ++v) QCOMPARE(written(1140, opened(1140, QString::number(v))), QString::number(v));
    // A group with nothing selected names no value.
    EditorState s = opened(1140, "3");
    // One open group is enough to refuse the whole value. Writing the other bits alone would
    // silently turn the undecided one into 0.
    s.choices[1] = -1;
    QCOMPARE(written(1140, s), QStringLiteral("<none>"));
    // A list shorter than the number of groups counts as undecided too. The missing entry must be
    // noticed and neither read past the end nor taken as 0.
    s.choices = {1};
    QCOMPARE(written(1140, s), QStringLiteral("<none>"));
}

void TestEditorCatalogue::edgeCasesOfPart64() {
    auto s = numberedTexts();
    // P44 with the value 5 opens with the third option and writes "2" unchanged.
    QCOMPARE(opened(44, "5").option, 2);
    QCOMPARE(written(44, opened(44, "5")), QStringLiteral("2"));
    // P1025 with -3: position 11 ("O3: " + text 133), writes "-3"; with 0: position 0, "0".
    QCOMPARE(opened(1025, "-3").option, 11);
    // The negative half starts after the hidden position 8, so -3 is at 8 + 3 = 11. The text is
    // checked along with the position, because a shift by one would show one output and write
    // another.
    QCOMPARE(optionTexts(editorEntry(1025), *s, *s).at(11), QStringLiteral("O3: t133"));
    QCOMPARE(written(1025, opened(1025, "-3")), QStringLiteral("-3"));
    QCOMPARE(opened(1025, "0").option, 0);
    QCOMPARE(written(1025, opened(1025, "0")), QStringLiteral("0"));
    // P1034 with 12: the last model line, writes "12".
    QCOMPARE(opened(1034, "12").option, 7);
    QCOMPARE(written(1034, opened(1034, "12")), QStringLiteral("12"));
    // P1045 with 1: "I1", writes "1".
    QCOMPARE(opened(1045, "1").option, 0);
    QCOMPARE(optionTexts(editorEntry(1045), *s, *s).at(0), QStringLiteral("I1"));
    QCOMPARE(written(1045, opened(1045, "1")), QStringLiteral("1"));
    // P1038 with 7: none of the first three checked, CheckBox4 unchecked.
    const EditorState p1038 = opened(1038, "7");
    QVERIFY(!p1038.boxes[0] && !p1038.boxes[1] && !p1038.boxes[2]);
    // 7 contains the 4 that normally ticks the fourth box, yet the box stays empty: once the low
    // two bits name none of the first three, the rest of the value is dropped too.
    QVERIFY(!p1038.boxes[3]);
}

// ------------------------------------------------------------------ commands

void TestEditorCatalogue::commands() {
    // A command is "#", the address, "P", the number, "=", the value and a carriage return. The
    // second part of the pair marks how the command is to be treated: rkEditorWrite for the write
    // itself, rkPlain for what goes along with it.
    QCOMPARE(writeCommands(1010, "0", "5"), QList<Command>({{"#0P1010=5\r", rkEditorWrite}}));
    QCOMPARE(writeCommands(1025, "200", "-3"), QList<Command>({{"#200P1025=-3\r", rkEditorWrite}}));
    // The order of the list is the order of sending, and P1053 has to be set to 0 before P1152
    // gets its new value. Only the second command counts as the editor's write.
    QCOMPARE(writeCommands(1152, "7", "2"), QList<Command>({{"#7P1053=0\r", rkPlain}, {"#7P1152=2\r", rkEditorWrite}}));
    // The same bytes as the first write but marked rkPlain, so the two differ only in that mark
    // and not on the line.
    QCOMPARE(resendCommand(1010, "0", "5"), (Command{"#0P1010=5\r", rkPlain}));
    // The two threes have different sources: the first is the address passed in, the last belongs
    // to the entry's fixed command body. A command entry takes no value from the user.
    QCOMPARE(commandOf(editorEntry(1004), "3"), (Command{"#3P1004=3\r", rkPlain}));
    QCOMPARE(frame("0", "psave"), QByteArray("#0psave\r"));
    QCOMPARE(parameterBody(47, "360"), QByteArray("P47=360"));
}

void TestEditorCatalogue::enterResendList() {
    const QList<int> list = {0,    41,   42,   47,   51,   91,   100,  101,  102,  103,  108,  121,  122,  123,  138,
                             1003, 1005, 1006, 1007, 1008, 1010, 1012, 1018, 1019, 1020, 1024, 1026, 1030, 1037, 1039,
                             1040, 1041, 1044, 1054, 1055, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068,
                             1070, 1071, 1072, 1073, 1144, 1145, 1148, 1153, 1155, 1159, 1161, 1163, 1166, 1168, 1171};
    // Compares the order as well as the members, so a new parameter has to be inserted at the same
    // place here and in the catalogue code.
    QCOMPARE(enterResendParameters(), list);
    // Asks about each number from -1 to 1300, so the yes-or-no answer cannot drift from the list,
    // whether by a missing parameter or by one too many. The range reaches past the last listed
    // number, 1171.
    for (int p = -1; p <= 1300; ++p) QCOMPARE(resendsOnEnter(p), list.contains(p));
    QVERIFY(resendsOnEnter(1010));
    QVERIFY(!resendsOnEnter(1009));
}

void TestEditorCatalogue::readInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("5") << "5" << true << 5;
    QTest::newRow("-3") << "-3" << true << -3;
    QTest::newRow("+3") << "+3" << true << 3;
    QTest::newRow("-0") << "-0" << true << 0;
    QTest::newRow("blanks") << "  12 " << true << 12;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("text") << "ON" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("hex") << "0x10" << false << 0;
    // One more than the largest int. It has to be refused and not wrapped to a negative number,
    // which the signed editors would take for a valid choice. In the rows that are not ok the
    // value column is only a filler.
    QTest::newRow("too big") << "2147483648" << false << 0;
}

void TestEditorCatalogue::readInteger() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The namespace has to be written out: inside this class the plain name finds the test slot
    // readInteger() first and hides the function under test, in spite of the using directive.
    const std::optional<int> v = editor::readInteger(text);
    QCOMPARE(v.has_value(), ok);
    if (ok) QCOMPARE(*v, value);
}

// Starts the tests with a QCoreApplication only, since states and texts need no window and the
// test can run without a display. The moc output is included after it because the Q_OBJECT class
// is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestEditorCatalogue)
#include "test_editor_catalogue.moc"
