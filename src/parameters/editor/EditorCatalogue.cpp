/*
 * Builds the table that tells the parameter editor how to present a parameter number, and turns
 * its text patterns into captions. Helper functions produce rows by kind of editor; buildCatalogue
 * merges them into one map, where a later row replaces an earlier one with the same number. The
 * map is built on first use and then kept, while its texts stay patterns that are resolved on
 * request, so a change of language needs no rebuild.
 */
#include "parameters/editor/EditorCatalogue.h"

#include <QRegularExpression>
#include <algorithm>

namespace editor {

namespace {

using K = EditorKind;
using M = ValueMapping;

// "{a}" .. "{b}": the patterns of texts a to b.
QStringList texts(int a, int b) {
    // Both ends are included, so texts(80, 85) gives the six patterns "{80}" to "{85}"; a greater
    // than b gives an empty list.
    QStringList list;
    for (int n = a; n <= b; ++n) list << QStringLiteral("{%1}").arg(n);
    return list;
}

// prefix + i + infix for i = from..to ("I1", "O1 : {132}", "L17").
QStringList numbered(const QString& prefix, int from, int to, const QString& infix = QString()) {
    QStringList list;
    for (int i = from; i <= to; ++i) list << prefix + QString::number(i) + infix;
    return list;
}

// ------------------------------------------------------------------------
// The catalogue itself. Rows that stand for one parameter are written
// out; families (1025.., 1060.., 1070.., 1101.., 1125.., 1201..) are made
// from one row each by setting the fields that differ.
// ------------------------------------------------------------------------

const int kDisplayOnly[] = {0, 11, 12, 336, 403, 1013};

// Numbers here get the default help contexts, except 1148, which buildCatalogue changes afterwards
// and which therefore has to stay in this list.
const int kNumeric[] = {
    41,   42,   47,   51,   91,   100,  101,  102,  103,  108,  121,  122,  123,  138,  1002, 1003,
    1005, 1006, 1007, 1008, 1010, 1012, 1018, 1019, 1020, 1024, 1026, 1030, 1037, 1039, 1040, 1041,
    1044, 1054, 1055, 1059, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1091,
    1096, 1135, 1138, 1139, 1144, 1145, 1148, 1153, 1155, 1159, 1161, 1163, 1166, 1168, 1171,
};

// Not the same set as kNumeric: 1002 and 1080 to 1091 are numeric but not re-sent, while 0, 1060
// to 1068 and 1070 to 1073 are re-sent but not numeric.
const QList<int> kEnterResend = {
    0,    41,   42,   47,   51,   91,   100,  101,  102,  103,  108,  121,  122,  123,  138,
    1003, 1005, 1006, 1007, 1008, 1010, 1012, 1018, 1019, 1020, 1024, 1026, 1030, 1037, 1039,
    1040, 1041, 1044, 1054, 1055, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068,
    1070, 1071, 1072, 1073, 1144, 1145, 1148, 1153, 1155, 1159, 1161, 1163, 1166, 1168, 1171,
};

// Options whose value is their position, one column.
EditorEntry choice(int p, const QString& caption, const QStringList& options, const QString& hint = QString()) {
    // The order of the options is part of the data: the first writes 0, the second 1, so inserting
    // one in the middle shifts the values of those after it.
    return {.parameter = p,
            .kind = K::Options,
            .mapping = M::Position,
            .caption = caption,
            .hint = hint,
            .options = options};
}

// The same with help contexts of its own: the editor's and the main window's.
EditorEntry helped(EditorEntry e, int editorHelp, int mainHelp) {
    e.editorHelp = editorHelp;
    e.mainHelp = mainHelp;
    return e;
}

// Fields a row leaves out keep the defaults of EditorEntry, and designated initializers must
// follow the order in which the struct declares its members. In 1045 the offset of 1 makes I1, the
// first option, stand for value 1; 1130 puts text 255 first, so there I1 is value 1 by its
// position alone.
std::vector<EditorEntry> optionRows() {
    // Shared by 44, 76 and 160, whose six texts each must stay in step with it: value 66 opens the
    // fourth option, and choosing that one writes 66 back. A value not in the set opens position
    // 2, which stands for 2.
    const QList<int> encoderSet = {0, 64, 2, 66, 1, 17};
    // In 1034 the values 1 to 7 sit at positions 0 to 6 and 12 at position 7. A value outside the
    // set is taken as a position and clamped, so 9 opens the last option.
    std::vector<EditorEntry> rows = {
        {.parameter = 44,
         .kind = K::Options,
         .mapping = M::ValueSet,
         .caption = "{79}",
         .hint = "{78}",
         .options = texts(80, 85),
         .values = encoderSet,
         .otherPosition = 2},
        {.parameter = 76,
         .kind = K::Options,
         .mapping = M::ValueSet,
         .caption = "{86}",
         .hint = "{78}",
         .options = texts(87, 92),
         .values = encoderSet,
         .otherPosition = 2},
        {.parameter = 160,
         .kind = K::Options,
         .mapping = M::ValueSet,
         .caption = "{93}",
         .hint = "{78}",
         .options = texts(94, 99),
         .values = encoderSet,
         .otherPosition = 2},
        choice(1001, "{216}", {"{131}", "{217}", "{218}", "{219}"}),
        choice(1009, "{105}", {"Sinus", "QMA/QMB", "Sinus*Sinus", "QMC", "{242}", "{243}"}, "{104}"),
        choice(1014, "{110}", {"{111}", "{112}", "{113}", "{197}"}, "{124}"),
        {.parameter = 1017,
         .kind = K::Options,
         .mapping = M::Position,
         .caption = "{114}",
         .options = {"RS232/V24 - Pins 2,3,5,7,8", "RS232 - Pins 2,3,5", "RS485 - Pins 2,3,5"},
         .setsP1017Is2 = true,
         .flagPosition = 2},
        choice(1023, "{126}", {"{127}", "{128}"}, "{125}"),
        choice(1029, "{173}", {"{131}", "{174}", "{175}", "{192}"}),
        choice(1032, "{136}", {"{137}", "Sinus"}, "{135}"),
        choice(1033, "{138}", {"{139}", "{140}", "{190}"}),
        {.parameter = 1034,
         .kind = K::Options,
         .mapping = M::ValueSet,
         .caption = "{224}",
         .options = {" DRIX 01.. -> 1A version (max 1,4A)", " DRIX 02.. -> 2A version (max 2,8A)",
                     " DRIX 03.. -> 3A version (max 4,2A)", " KDRIX 04.. -> 4A version (max 4,0A)",
                     " DRIX 04.. -> 4A version (max 5,6A)", " DRIX 06.. -> 6A/8A version (max 8,4A)",
                     "KDRIX 06.. -> 6A version (max 6,0A)", " DRIX 12.. -> 12A version (max 14,5A)"},
         .values = {1, 2, 3, 4, 5, 6, 7, 12},
         .otherPosition = kValueIsPosition},
        {.parameter = 1045,
         .kind = K::Options,
         .mapping = M::Offset,
         .caption = "{143}",
         .options = numbered("I", 1, 8) << "{255}",
         .columns = 2,
         .offset = 1},
        {.parameter = 1130,
         .kind = K::Options,
         .mapping = M::Position,
         .caption = "{256}",
         .options = QStringList{"{255}"} + numbered("I", 1, 8),
         .columns = 2,
         .mainHelp = 0},
        {.parameter = 1053,
         .kind = K::Options,
         .mapping = M::Position,
         .caption = "{179}",
         .options = QStringList{"{131}"} + texts(180, 187) << "{228}"},
        {.parameter = 1143,
         .kind = K::Options,
         .mapping = M::Position,
         .caption = "{278}",
         .options = {"{131}", "{180}", "{181}", "{182}", "{183}", "{228}"},
         .mainHelp = 1143},
        choice(1058, "{189}", {"{131}", "{188}"}),
        choice(1092, "{205}", {"{131}", "{206}"}),
        choice(1093, "{207}", {"{208}", "{209}"}),
        choice(1094, "{210}", {"{211}", "{212}"}),
        choice(1095, "{213}", {"{214}", "{215}"}),
        choice(1117, "{199}", {"{200}", "{201}"}),
        choice(1121, "{202}", {"{203}", "{204}"}),
        helped(choice(1129, "{253}", {"{203}", "{254}"}), kOwnNumber, 1129),
        helped(choice(1127, "{250}", {"{251}", "{252}"}, "{249}"), kOwnNumber, 1127),
        helped(choice(1134, "{259}", {"{260}", "{261}"}), kOwnNumber, 1134),
        helped(choice(1136, "{262}", {"{263}", "{264}"}), kOwnNumber, 1136),
        helped(choice(1141, "{268}", {"{269}", "{270}"}), kOwnNumber, 1141),
        helped(choice(1142, "{271}", {"{272}", "{273}"}), kOwnNumber, 1142),
        helped(choice(1149, "{287}", {"{288}", "{289}"}), 0, 0),
        helped(choice(1150, "{322}", {"{283}", "{206}"}), 0, 0),
        {.parameter = 1152,
         .kind = K::Options,
         .mapping = M::Position,
         .caption = "{325}",
         .options = {"{283}", "{206}", "{326}"},
         .writeFirst = "P1053=0"},
        helped(choice(1162, "{327}", {"{283}", "{206}"}), 0, 0),
    };
    // On/off families.
    for (int p = 1101; p <= 1103; ++p) rows.push_back(helped(choice(p, "{221}", {"{133}", "{132}"}), 1101, kKeep));
    // All sixteen share caption 220 and the editor help context 1201, and leave the main window's
    // context alone; value 0 shows text 133 and value 1 text 132.
    for (int p = 1201; p <= 1216; ++p) rows.push_back(helped(choice(p, "{220}", {"{133}", "{132}"}), 1201, kKeep));
    return rows;
}

// An option's position carries the sign, so each list needs left and right halves of equal length,
// with hiddenPosition at the first option of the right half. Changing the number of outputs or
// flags means changing hiddenPosition too.
std::vector<EditorEntry> signedRows() {
    // Output choices: the left column the values 0 and up, the right column
    // their negatives, its first option ("minus zero", position R) masked.
    const QStringList outputsOn = numbered("O", 1, 4, " : {132}");
    const QStringList outputsOff = numbered("O", 1, 4, ": {133}");
    const QStringList flagsOn = numbered("{134}", 1, 3, " : {132}");
    const QStringList flagsOff = numbered("{134}", 1, 3, " : {133}");
    // Eight options per half: positions 0 to 7 hold text 131, four outputs and three flags, and
    // the right half starts at 8. Value 3 is O3 at position 3, value -3 is position 8 + 3 = 11,
    // again O3.
    const QStringList withFlags =
        QStringList{"{131}"} + outputsOn + flagsOn + QStringList{"{131}"} + outputsOff + flagsOff;
    // Five options per half, which puts the masked option at position 5 and limits values to
    // -4..4.
    const QStringList outputsOnly = QStringList{"{131}"} + outputsOn + QStringList{"{131}"} + outputsOff;
    // Nine options per half, masked at 9: values 1 to 4 are O1 to O4 with text 329, and 5 to 8 the
    // same outputs with text 331; -5 is position 14, O1 with text 332.
    const QStringList closedLoop = QStringList{"{131}"} + numbered("O", 1, 4, " : {329}") +
                                   numbered("O", 1, 4, " : {331}") + QStringList{"{131}"} +
                                   numbered("O", 1, 4, " : {330}") + numbered("O", 1, 4, " : {332}");

    const EditorEntry message = {.kind = K::SignedChoice,
                                 .mapping = M::Signed,
                                 .hint = "{129}",
                                 .options = withFlags,
                                 .columns = 2,
                                 .hiddenPosition = 8,
                                 .editorHelp = 1025};
    const EditorEntry output = {
        .kind = K::SignedChoice, .mapping = M::Signed, .options = outputsOnly, .columns = 2, .hiddenPosition = 5};

    std::vector<EditorEntry> rows;
    const int messages[] = {1025, 1027, 1167, 1169};
    for (int i = 0; i < 4; ++i) {
        EditorEntry e = message;
        e.parameter = messages[i];
        e.caption = QStringLiteral("{130} %1").arg(i + 1);
        rows.push_back(e);
    }
    const std::pair<int, int> outputs[] = {{1125, 226}, {1126, 227}, {1131, 257}, {1132, 258}};
    for (auto [p, caption] : outputs) {
        EditorEntry e = output;
        e.parameter = p;
        e.caption = QStringLiteral("{%1}").arg(caption);
        rows.push_back(e);
    }
    EditorEntry e1036 = output;
    e1036.parameter = 1036;
    e1036.caption = "{142}";
    e1036.hint = "{141}";
    rows.push_back(e1036);
    rows.push_back({.parameter = 1160,
                    .kind = K::SignedChoice,
                    .mapping = M::Signed,
                    .caption = "{328}",
                    .options = closedLoop,
                    .columns = 2,
                    .hiddenPosition = 9});
    return rows;
}

// Option k labels bit k, so the number and order of the options have to agree with the bits. The
// mask rows carry no options: namesFirst gives 1060 the names 1 to 16, 1061 the names 17 to 32 and
// 1066 the names 97 to 112. The locks count on likewise, from L1 to L16 in 1070 up to L49 to L64
// in 1073.
std::vector<EditorEntry> bitRows() {
    std::vector<EditorEntry> rows = {
        {.parameter = 1011,
         .kind = K::Bits,
         .mapping = M::BitSum,
         .caption = "{106}",
         .options = {"{107}", "{108}", "{109}", "{235}", "{336}", "{337}"},
         .bits = 6},
        {.parameter = 1021,
         .kind = K::Bits,
         .mapping = M::BitSum,
         .caption = "{115}",
         .options = texts(116, 121) << "I7 : STOP"
                                    << "I8 : START Programm",
         .bits = 8},
        {.parameter = 1022,
         .kind = K::Bits,
         .mapping = M::BitSum,
         .caption = "{122}",
         .options = {"I1 : max. 2 Progr. / {123} L2", "I2 : max. 4 Progr. / {123} L4", "I3 : max. 8 Progr. / {123} L8",
                     "I4 : max. 16 Progr. / {123} L16", "I5 : max. 32 Progr. / {123} L32",
                     "I6 : max. 64 Progr. / {123} L64", "I7 : max. 128 Progr. / {123} L128"},
         .bits = 7},
        {.parameter = 1098,
         .kind = K::Bits,
         .mapping = M::BitSum,
         .caption = "{198}",
         .options = {"I1 -> L1", "I2 -> L2", "I3 -> L3", "I4 -> L4", "I5 -> L5", "I6 -> L6", "I7 -> L7", "I8 -> L8"},
         .bits = 8},
        {.parameter = 1038,
         .kind = K::ThreeWayBits,
         .mapping = M::ThreeWay,
         .caption = "{274}",
         .options = {"{275}", "{276}", "{277}", "{339}", "{340}"},
         .bits = 5},
    };
    // Parameter masks: captions from the names of the last listing.
    for (int p = 1060; p <= 1066; ++p)
        rows.push_back({.parameter = p,
                        .kind = K::Bits,
                        .mapping = M::BitSum,
                        .caption = "{144}",
                        .bits = 16,
                        .namesFirst = 16 * (p - 1060) + 1,
                        .fullViewFirst = true});
    // Program locks.
    for (int p = 1070; p <= 1073; ++p)
        rows.push_back({.parameter = p,
                        .kind = K::Bits,
                        .mapping = M::BitSum,
                        .caption = "{145}",
                        .options = numbered("L", 16 * (p - 1070) + 1, 16 * (p - 1070) + 16),
                        .bits = 16});
    return rows;
}

// A group names its bit explicitly; its first text stands for a clear bit, the second for a set
// one. With 5 in 147, bits 0 and 2 are set, so those two groups show their second text and the
// other seven their first.
std::vector<EditorEntry> stackedRows() {
    return {
        {.parameter = 147,
         .kind = K::StackedBits,
         .mapping = M::StackedBitSum,
         .groups = {{0, "{101}", "Positiv|positive", "Negativ|negative"},
                    {1, "{164}", "{166}", "{167}"},
                    {2, "{165}", "{168}", "{169}", "{100}"},
                    {3, "{236}", "{237}", "{238}"},
                    {4, "{229}", "{230}", "{231}"},
                    {5, "{232}", "{233}", "{234}"},
                    {6, "{279}", "{280}", "{281}"},
                    {7, "{282}", "{283}", "{284}"},
                    {8, "{333}", "{334}", "{335}"}}},
        {.parameter = 1140,
         .kind = K::StackedBits,
         .mapping = M::StackedBitSum,
         .groups = {{0, "{265}", "{266}", "{267}"}, {1, "{265}", "{285}", "{286}"}},
         .mainHelp = 1140},
    };
}

std::map<int, EditorEntry> buildCatalogue() {
    std::map<int, EditorEntry> table;
    const auto add = [&table](const EditorEntry& e) { table[e.parameter] = e; };
    for (int p : kDisplayOnly)
        add({.parameter = p,
             .kind = K::DisplayOnly,
             .editorHelp = kKeep,
             .mainHelp = p == 0                 ? 1000
                         : (p == 11 || p == 12) ? 11
                                                : p});
    for (int p : kNumeric) add({.parameter = p, .kind = K::Numeric, .mapping = M::Text});
    // 1148: the main window's help context instead of the grid's.
    table[1148].editorHelp = kKeep;
    // Must come after the loop over kNumeric, which would otherwise overwrite the whole entry,
    // help contexts included.
    table[1148].mainHelp = 1148;
    for (const auto& rows : {optionRows(), signedRows(), bitRows(), stackedRows()})
        for (const EditorEntry& e : rows) add(e);
    add({.parameter = 1004,
         .kind = K::Command,
         .editorHelp = kKeep,
         .confirmText = 102,
         .warningText = 103,
         .commandBody = "P1004=3"});
    return table;
}

// Group 1 holds the digits without braces. The expression is compiled once and reused, and braces
// around anything but digits do not match, so they stay as fixed text.
const QRegularExpression& placeholder() {
    static const QRegularExpression re(QStringLiteral("\\{(\\d+)\\}"));
    return re;
}

}

// The local static is built during the first call, and references into it stay valid from then on
// because nothing changes the map.
const std::map<int, EditorEntry>& editorCatalogue() {
    static const std::map<int, EditorEntry> table = buildCatalogue();
    return table;
}

// The entry handed back for an unlisted number has parameter 0, not the number asked for, so a
// caller that needs the number has to keep it.
const EditorEntry& editorEntry(int parameter) {
    static const EditorEntry none{};
    const auto& table = editorCatalogue();
    const auto it = table.find(parameter);
    return it == table.end() ? none : it->second;
}

const QList<int>& enterResendParameters() {
    return kEnterResend;
}

bool resendsOnEnter(int parameter) {
    return kEnterResend.contains(parameter);
}

// A bar separates languages only when the pattern has no opening brace; beside a placeholder it
// stays an ordinary character. "Positiv|positive" gives "positive" when Language is 2 and
// "Positiv" for any other value.
QString resolveText(const QString& pattern, const TextsShared& texts) {
    // A fixed text the catalogue lacks, in both languages: "German|English".
    if (const qsizetype bar = pattern.indexOf('|'); bar >= 0 && !pattern.contains('{'))
        return texts.Language == 2 ? pattern.mid(bar + 1) : pattern.left(bar);
    QString out;
    // End of the last placeholder consumed. For "{130} 1" the match covers 0 to 5, text 130 is
    // appended, at becomes 5 and the remaining " 1" is added after the loop.
    qsizetype at = 0;
    auto it = placeholder().globalMatch(pattern);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += pattern.mid(at, m.capturedStart() - at);
        out += texts.text(m.captured(1).toInt());
        at = m.capturedEnd();
    }
    out += pattern.mid(at);
    return out;
}

QList<int> textNumbers(const QString& pattern) {
    QList<int> numbers;
    auto it = placeholder().globalMatch(pattern);
    while (it.hasNext()) numbers << it.next().captured(1).toInt();
    return numbers;
}

// The list index is the option position or bit number, so entries are never skipped, only left
// empty.
QStringList optionTexts(const EditorEntry& entry, const TextsShared& texts, const ParametersShared& params) {
    QStringList list;
    if (entry.namesFirst > 0) {
        for (int k = 0; k < entry.bits; ++k) {
            const int i = entry.namesFirst + k;
            // An index outside the names gives an empty caption, keeping the later captions on
            // their own bits.
            list << (i >= 1 && i <= kParamRows ? params.ParameterNames[i] : QString());
        }
        return list;
    }
    for (const QString& pattern : entry.options) list << resolveText(pattern, texts);
    return list;
}

}
