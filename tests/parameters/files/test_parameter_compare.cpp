// The drive beside another parameter set: when two values count as the same,
// which rows differ, which may be written and why not (the address, the
// outputs and the reset under every form of their names, values that could
// carry a second command), the commands for the chosen rows, and the CSV.
#include "parameters/files/ParameterCompare.h"
#include "parameters/ParameterAliases.h"

#include <QTest>

using namespace params;

// Checks the comparison of two parameter sets on lists held in memory, so no drive and no window
// is needed. compareSets pairs the entries of both lists into rows that carry the two values,
// whether they differ and a refusal. Those rows are then handed to compareWriteCommands and
// differencesCsv, so the later tests rest on the pairing that rowRules and orderAndDuplicates pin
// down. The metatype declaration lets a WriteRefusal stand in a test data column, which rowRules
// needs.
Q_DECLARE_METATYPE(params::WriteRefusal)

namespace {

// The second field is worked out from the shown name by inverseAlias, so a test names a parameter
// once and both forms stay in step. The unit is left empty; a test that needs one sets it
// afterwards, as csv does.
SetEntry entry(const QString& shown, const QString& value, const QString& description = QStringLiteral("d")) {
    return {shown, inverseAlias(shown), description, QString(), value};
}

}

class TestParameterCompare : public QObject {
    Q_OBJECT
private slots:
    void sameValue_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // The two 20-digit numbers differ in their last digit alone, more digits than a double can
        // hold, so a comparison through floating point would call them equal. "2500 mA" and "1
        // P1004=3" both have text after a blank, yet just the first may be dropped as a unit;
        // otherwise a value with a second command would pass as plain 1.
        const struct {
            const char *tag, *a, *b;
            bool same;
        } cases[] = {
            {"equal text", "2500", "2500", true},
            {"leading zeros", "0020", "20", true},
            {"fraction zeros", "1.50", "1.5", true},
            {"point without fraction", "5.", "5", true},
            {"plus sign", "+7", "7", true},
            {"minus zero", "-0", "0", true},
            {"blanks around", " 77  ", "77", true},
            {"unit after a blank", "2500 mA", "2500", true},
            {"other number", "2500", "2501", false},
            {"sign differs", "-5", "5", false},
            {"long integers exactly", "12345678901234567890", "12345678901234567891", false},
            {"status word", "ON", "OFF", false},
            {"second command is no unit", "1 P1004=3", "1", false},
            {"hash behind the value", "1#*P1004=3", "1", false},
            {"empty against zero", "", "0", false},
        };
        for (const auto& c : cases) QTest::newRow(c.tag) << QString(c.a) << QString(c.b) << c.same;
    }
    void sameValue() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Asked in both orders, because the answer must not depend on which side the drive's value
        // stands.
        QCOMPARE(sameParameterValue(a, b), same);
        QCOMPARE(sameParameterValue(b, a), same);
    }

    // One drive row against one row of the other set, under the name forms
    // a file may use.
    void rowRules_data() {
        QTest::addColumn<QString>("driveName");  // empty: the drive lacks it
        QTest::addColumn<QString>("driveValue");
        QTest::addColumn<QString>("otherName");  // empty: the other set lacks it
        QTest::addColumn<QString>("otherValue");
        QTest::addColumn<bool>("differs");
        QTest::addColumn<WriteRefusal>("refusal");
        using R = WriteRefusal;
        // The refusal is judged apart from the difference: "address equal" keeps R::Address
        // although nothing differs, and "other lacks it" is refused without counting as a
        // difference. Names such as p0001050 and o02 check that small letters, leading zeros and
        // short forms lead to the same refusal as the listed name.
        const struct {
            const char *tag, *driveName, *driveValue, *otherName, *otherValue;
            bool differs;
            WriteRefusal refusal;
        } cases[] = {
            {"setting differs", "P1010", "1000", "P1010", "2500", true, R::None},
            {"setting equal", "P1010", "1000", "P1010", "01000", false, R::None},
            {"alias against number", "P91 (V)", "500", "P91", "777", true, R::None},
            {"short name against shown", "P47 (W)", "1", "W", "2", true, R::None},
            {"other lacks it", "P1010", "1000", "", "", false, R::NotInOther},
            {"address", "P1050", "1", "P1050", "7", true, R::Address},
            {"address, small and zeros", "P1050", "1", "p0001050", "7", true, R::Address},
            {"address equal", "P1050", "1", "P1050", "1", false, R::Address},
            {"output shown", "P1201 (O1)", "0", "P1201 (O1)", "1", true, R::Output},
            {"output short", "P1202 (O2)", "0", "o02", "1", true, R::Output},
            {"last output", "P1216 (O16)", "0", "P1216", "1", true, R::Output},
            {"reset", "P1004", "0", "p01004", "3", true, R::ReportedOnly},
            {"status word", "P134", "OFF", "P134", "ON", true, R::ReportedOnly},
            {"live position", "P336", "0", "P336", "100", true, R::ReportedOnly},
            {"second command behind", "P1014", "0", "P1014", "1 P1004=3", true, R::NotNumber},
            {"hash behind", "P1012", "0", "P1012", "1#*P1004=3", true, R::NotNumber},
            {"unit without brackets", "P1007", "10", "P1007", "20 mA", true, R::NotNumber},
            {"name with a command", "", "", "P1014#*", "1", true, R::NotParameterName},
            {"drive lacks it", "", "", "P1999", "5", true, R::NotInDrive},
        };
        for (const auto& c : cases)
            QTest::newRow(c.tag) << QString(c.driveName) << QString(c.driveValue) << QString(c.otherName)
                                 << QString(c.otherValue) << c.differs << c.refusal;
    }
    void rowRules() {
        QFETCH(QString, driveName);
        QFETCH(QString, driveValue);
        QFETCH(QString, otherName);
        QFETCH(QString, otherValue);
        QFETCH(bool, differs);
        QFETCH(WriteRefusal, refusal);
        // P1018 stands equal in both sets, so the tested parameter is the second of two rows
        // whether the drive, the other set or both have it. For "drive lacks it" the drive list
        // has one entry and the other two, and the result still has two rows.
        QList<SetEntry> drive{entry(QStringLiteral("P1018"), QStringLiteral("50"))};
        if (!driveName.isEmpty()) drive << entry(driveName, driveValue);
        QList<SetEntry> other{entry(QStringLiteral("P1018"), QStringLiteral("50"))};
        if (!otherName.isEmpty()) other << entry(otherName, otherValue);

        const QList<CompareRow> rows = compareSets(drive, other);
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows[0].differs);
        const CompareRow& r = rows[1];
        QCOMPARE(r.differs, differs);
        QCOMPARE(r.refusal, refusal);
        // Both conditions are needed: "setting equal" has no refusal but nothing to write, and
        // "address" differs but is refused.
        QCOMPARE(r.writable(), differs && refusal == WriteRefusal::None);
        // A refusal needs a text in both languages, 2 here and 1 below, and a row without a
        // refusal must give none, even when its values are equal.
        QCOMPARE(refusalText(r, 2).isEmpty(), refusal == WriteRefusal::None);
        QCOMPARE(refusalText(r, 1).isEmpty(), refusal == WriteRefusal::None);

        // Whatever is chosen, only a writable row reaches a command, and
        // under the name the drive lists.
        const QList<Command> commands = compareWriteCommands(rows, {rows[0].key, r.key}, "3");
        // The key of the equal P1018 row is passed along as well, so a count of 1 also proves that
        // choosing an equal row sends nothing.
        if (r.writable()) {
            QCOMPARE(commands.size(), 1);
            // The name comes from the drive's entry and the value from the other set, as it was
            // written there. For "short name against shown" the other set says W, but the command
            // carries what inverseAlias makes of "P47 (W)", followed by =2.
            QCOMPARE(commands[0].text,
                     "#3" + params::inverseAlias(driveName).toLatin1() + "=" + otherValue.toLatin1() + "\r");
            QCOMPARE(commands[0].kind, rkParameterTransfer);
        } else {
            QVERIFY(commands.isEmpty());
        }
    }

    void orderAndDuplicates() {
        // The doubled names are chosen so that taking the last one would turn the results round:
        // P1 would be 9 against 1 and differ, and P3 would be 3 against 3 and be equal. The names
        // p1 and P2x check that keys are in capitals, so p1 meets P1.
        const QList<CompareRow> rows =
            compareSets({entry("P1", "1"), entry("P2x", "a"), entry("P1", "9"), entry("P3", "3")},
                        {entry("P3", "4"), entry("P9", "9"), entry("p1", "1"), entry("P3", "3")});
        QStringList keys;
        for (const CompareRow& r : rows) keys << r.key;
        // The drive's order, then what only the other set has; the first of
        // a name that stands twice counts.
        QCOMPARE(keys, (QStringList{"P1", "P2X", "P3", "P9"}));
        QCOMPARE(rows[0].drive, QStringLiteral("1"));
        QCOMPARE(rows[0].differs, false);
        QCOMPARE(rows[2].other, QStringLiteral("4"));
        QCOMPARE(rows[2].differs, true);
        // P9 stands in the other set alone, so its row has no drive value to show and nothing in
        // the drive to write to.
        QVERIFY(!rows[3].drive);
        QCOMPARE(rows[3].refusal, WriteRefusal::NotInDrive);
    }

    void commandsKeepTheRowsOrder() {
        const QList<CompareRow> rows = compareSets({entry("P10", "1"), entry("P20", "1"), entry("P30", "1")},
                                                   {entry("P10", "2"), entry("P20", "2"), entry("P30", "2")});
        // The keys are given as P30, P10, but the commands follow the rows: P10 first, then P30.
        // P20 differs too and is left out because nobody chose it.
        const QList<Command> commands = compareWriteCommands(rows, {"P30", "P10"}, "12");
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands[0].text, QByteArray("#12P10=2\r"));
        // Just the last command of the batch has the kind rkParameterTransfer; those before it are
        // plain. In rowRules the single command is also the last, which is why it has the transfer
        // kind there.
        QCOMPARE(commands[0].kind, rkPlain);
        QCOMPARE(commands[1].text, QByteArray("#12P30=2\r"));
        QCOMPARE(commands[1].kind, rkParameterTransfer);
        QVERIFY(compareWriteCommands(rows, {}, "12").isEmpty());
    }

    void gridAndListSets() {
        ParamGrid grid;
        grid.setCell(ParamGrid::colName, 1, "P91 (V)");
        grid.setCell(ParamGrid::colValue, 1, "777");
        grid.setCell(ParamGrid::colDescription, 1, "Geschwindigkeit");
        grid.setCell(ParamGrid::colUnit, 1, " Hz");
        grid.setCell(ParamGrid::colName, 3, "P1010");  // row 2 has no name
        grid.setCell(ParamGrid::colName, 4, "P1011");  // past the count
        // The count is one past the last row, so 4 covers rows 1 to 3. Row 2 is skipped for want
        // of a name without ending the set, which leaves two entries.
        const QList<SetEntry> set = setOfGrid(grid, 4);
        QCOMPARE(set.size(), 2);
        // The unit keeps its leading blank here; differencesCsv is where it is trimmed.
        QCOMPARE(set[0], (SetEntry{"P91 (V)", "P91", "Geschwindigkeit", " Hz", "777"}));
        QCOMPARE(set[1].name, QStringLiteral("P1010"));

        auto texts = std::make_unique<TextsShared>();
        texts->Language = 2;
        texts->ParameterDescriptions[2][1] = {"Speed", "P91 (V)", " Hz", "500"};
        texts->ParameterDescriptions[1][1] = {"Geschwindigkeit", "P91 (V)", " Hz", "500"};
        const QList<SetEntry> list = setOfList(*texts, 2);
        QCOMPARE(list, (QList<SetEntry>{{"P91 (V)", "P91", "Speed", " Hz", "500"}}));
        // The third argument picks the plane of the descriptions. Without it the current Language
        // decides, which is 2 here and gave "Speed" above.
        QCOMPARE(setOfList(*texts, 2, 1), (QList<SetEntry>{{"P91 (V)", "P91", "Geschwindigkeit", " Hz", "500"}}));
    }

    void csv() {
        // P1018 drops out because 50 and 050 are equal, and P3000 because the other set lacks it.
        // P1050 is listed although its address may not be written: the CSV reports differences,
        // not what can be sent. P2000 has no drive row, so its description comes from the other
        // set, while P1010 keeps the drive's own text instead of "ignored".
        QList<SetEntry> drive{entry("P1010", "1000", "Motorstrom \"max\""), entry("P1018", "50"),
                              entry("P1050", "1", "Adresse, Bus"), entry("P3000", "1", "nur in der DRIX")};
        QList<SetEntry> other{entry("P1010", "2500", "ignored"), entry("P1018", "050"), entry("P1050", "7"),
                              entry("P2000", "5", "Neu")};
        drive[0].unit = " mA";
        const QString text =
            differencesCsv(compareSets(drive, other), {"Parameter", "Beschreibung", "Einheit", "DRIX", "Datei"});
        // Each cell is quoted, so the comma in "Adresse, Bus" does not split it, and a quote
        // inside a cell is doubled. The unit " mA" loses its blank, and lines end in CR LF.
        QCOMPARE(text, QStringLiteral("\"Parameter\",\"Beschreibung\",\"Einheit\",\"DRIX\",\"Datei\"\r\n"
                                      "\"P1010\",\"Motorstrom \"\"max\"\"\",\"mA\",\"1000\",\"2500\"\r\n"
                                      "\"P1050\",\"Adresse, Bus\",\"\",\"1\",\"7\"\r\n"
                                      "\"P2000\",\"Neu\",\"\",\"\",\"5\"\r\n"));
        // No difference: the header alone.
        QCOMPARE(differencesCsv(compareSets(drive, drive), {"a"}), QStringLiteral("\"a\"\r\n"));
    }
};

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the Q_OBJECT class stands in this .cpp file.
QTEST_GUILESS_MAIN(TestParameterCompare)
#include "test_parameter_compare.moc"
