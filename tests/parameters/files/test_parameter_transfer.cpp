// Writing the whole list to the controller: which rows are left out (the
// drive's address and outputs under every form of their names among them),
// which are refused because their name or value is not one parameter and one
// number, where the list ends, and that the last command carries the
// transfer's end.
#include "parameters/files/ParameterTransfer.h"
#include "parameters/ParameterAliases.h"

#include <QTest>

using namespace params;

Q_DECLARE_METATYPE(params::RefusedRow)
Q_DECLARE_METATYPE(params::LeftOutRows)

namespace {

void setRow(ParamGrid& grid, int r, const QString& description, const QString& name, const QString& value) {
    grid.setCell(ParamGrid::colDescription, r, description);
    grid.setCell(ParamGrid::colName, r, name);
    grid.setCell(ParamGrid::colValue, r, value);
}

QList<QByteArray> texts(const QList<Command>& commands) {
    QList<QByteArray> list;
    for (const Command& c : commands) list << c.text;
    return list;
}

}

class TestParameterTransfer : public QObject {
    Q_OBJECT
private slots:
    void rowsLeftOut_data();
    void rowsLeftOut();
    void listEnd_data();
    void listEnd();
    void leftOutRowsMessage();
    void lastCommandEndsTheTransfer();
    void identityAndOutputsUnderEveryName_data();
    void identityAndOutputsUnderEveryName();
    void refusedRows_data();
    void refusedRows();
    void refusedRowsMessage_data();
    void refusedRowsMessage();
};

void TestParameterTransfer::rowsLeftOut_data() {
    QTest::addColumn<QString>("name");  // as the grid shows it
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("sent");  // empty: left out

    for (const char* n : {"P0", "Z", "P2", "P11", "P12", "P1031", "WR", "WA", "P1043", "P1046", "ADC", "P1119", "P1120",
                          "P1097", "P1098", "P103", "WP", "P1004"})
        QTest::addRow("%s", n) << QString::fromLatin1(n) << "5" << QByteArray();
    QTest::newRow("P1046 (ADC) through its alias") << "P1046 (ADC)"
                                                   << "512" << QByteArray();
    // As the controller reads them: in either case, with leading zeros.
    for (const char* n : {"p1004", "P01004", "p0001004", "z", "wr", "p0", "P00", "adc", "p0103"})
        QTest::addRow("%s", n) << QString::fromLatin1(n) << "3" << QByteArray();
    QTest::newRow("lower-case output") << "o17"
                                       << "1" << QByteArray();
    QTest::newRow("p1034 = 6") << "p01034"
                               << "6" << QByteArray();
    QTest::newRow("name with O") << "O20"
                                 << "1" << QByteArray();
    QTest::newRow("the live position through its alias") << "P336 (POS)"
                                                         << "1200" << QByteArray();
    QTest::newRow("P1034 = 6") << "P1034"
                               << "6" << QByteArray();
    QTest::newRow("P1034 = 5") << "P1034"
                               << "5" << QByteArray("#3P1034=5\r");
    QTest::newRow("P1034 = 60") << "P1034"
                                << "60" << QByteArray("#3P1034=60\r");
    QTest::newRow("value ON") << "P134"
                              << "ON" << QByteArray();
    QTest::newRow("value OFF") << "P134"
                               << "OFF" << QByteArray();
    QTest::newRow("value holding POS0") << "P1043x"
                                        << "xPOS0" << QByteArray();
    QTest::newRow("empty value") << "P1010"
                                 << "" << QByteArray();
    QTest::newRow("empty name") << ""
                                << "5" << QByteArray();
    // Only the exact names are left out.
    QTest::newRow("P110") << "P110"
                          << "5" << QByteArray("#3P110=5\r");
    QTest::newRow("P120") << "P120"
                          << "5" << QByteArray("#3P120=5\r");
    QTest::newRow("P10040") << "P10040"
                            << "5" << QByteArray("#3P10040=5\r");
    QTest::newRow("p01010") << "p01010"
                            << "5" << QByteArray("#3p01010=5\r");
    QTest::newRow("alias sent as its parameter") << "P47 (W)"
                                                 << "360" << QByteArray("#3P47=360\r");
    QTest::newRow("bare alias") << "V"
                                << "1000" << QByteArray("#3P91=1000\r");
}

void TestParameterTransfer::rowsLeftOut() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, sent);
    ParamGrid grid;
    setRow(grid, 1, "a", name, value);
    setRow(grid, 2, "b", "P1010", "7");  // the rows after it still go
    const ParameterTransfer t = parameterTransferCommands(grid, 3, "3");
    QList<QByteArray> expected;
    if (!sent.isEmpty()) expected << sent;
    expected << "#3P1010=7\r";
    QCOMPARE(texts(t.commands), expected);
    QVERIFY(t.refused.isEmpty());
}

void TestParameterTransfer::listEnd_data() {
    QTest::addColumn<int>("paramRowCount");
    QTest::addColumn<int>("emptyDescriptionRow");  // 0: none
    QTest::addColumn<QString>("row5");             // the name in row 5
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<LeftOutRows>("leftOut");  // loaded, not written, and said
    // Rows 1..5 hold P1011..P1015.
    QTest::newRow("ParamRowCount 4: rows 1 to 3")
        << 4 << 0 << "P1015" << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r"} << LeftOutRows{};
    QTest::newRow("empty description in row 3")
        << 6 << 3 << "P1015" << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r"} << LeftOutRows{3, 5};
    QTest::newRow("after the end only a row never written")
        << 6 << 5 << "P1050" << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r", "#0P1014=4\r"}
        << LeftOutRows{};
    QTest::newRow("after the end a row that would be refused")
        << 6 << 4 << "P 5" << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r"} << LeftOutRows{4, 5};
    QTest::newRow("empty description in row 1 still sends it")
        << 6 << 1 << "P1015"
        << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r", "#0P1014=4\r", "#0P1015=5\r"}
        << LeftOutRows{};
    QTest::newRow("empty list") << 1 << 0 << "P1015" << QList<QByteArray>{} << LeftOutRows{};
}

void TestParameterTransfer::listEnd() {
    QFETCH(int, paramRowCount);
    QFETCH(int, emptyDescriptionRow);
    QFETCH(QString, row5);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(LeftOutRows, leftOut);
    ParamGrid grid;
    for (int r = 1; r <= 5; ++r)
        setRow(grid, r, r == emptyDescriptionRow ? QString() : QStringLiteral("d"),
               r == 5 ? row5 : QStringLiteral("P%1").arg(1010 + r), QString::number(r));
    const ParameterTransfer t = parameterTransferCommands(grid, paramRowCount, "0");
    QCOMPARE(texts(t.commands), sent);
    QCOMPARE(t.leftOut, leftOut);
    QCOMPARE(transferRows(grid, paramRowCount).leftOut, leftOut);
}

void TestParameterTransfer::leftOutRowsMessage() {
    QCOMPARE(params::leftOutRowsMessage({}, 2), QString());
    QCOMPARE(params::leftOutRowsMessage({3, 5}, 2),
             "Rows 3 to 5 are not written to the DRIX: the list ends before row 3, whose description is empty.");
    QCOMPARE(params::leftOutRowsMessage({4, 4}, 1),
             QStringLiteral("Die Zeile 4 wird nicht in die DRIX geschrieben: die Liste endet vor Zeile 4, deren "
                            "Beschreibung leer ist."));
}

void TestParameterTransfer::lastCommandEndsTheTransfer() {
    ParamGrid grid;
    setRow(grid, 1, "a", "P1011", "1");
    setRow(grid, 2, "b", "P1012", "2");
    setRow(grid, 3, "c", "P1004", "3");  // left out: P1012 is the last one sent
    const ParameterTransfer t = parameterTransferCommands(grid, 4, "0");
    QCOMPARE(t.commands, (QList<Command>{{"#0P1011=1\r", rkPlain}, {"#0P1012=2\r", rkParameterTransfer}}));
}

void TestParameterTransfer::identityAndOutputsUnderEveryName_data() {
    QTest::addColumn<QString>("name");  // as the grid or a file holds it
    QTest::addColumn<bool>("kept");     // left out of every transfer
    for (int o = 1; o <= 16; ++o) {
        const QString p = QStringLiteral("P%1").arg(1200 + o);
        const QString on = QStringLiteral("O%1").arg(o);
        for (const QString& form :
             {p + " (" + on + ")", on, p, p.toLower(), on.toLower(), (p + " (" + on + ")").toLower(), "P0" + p.mid(1),
              "p0000" + p.mid(1), "o0" + on.mid(1), "o000" + on.mid(1)})
            QTest::addRow("%s", qPrintable(form)) << form << true;
    }
    for (const char* form : {"P1050", "p1050", "P01050", "P00001050", "p0000000000001050"})
        QTest::addRow("%s", form) << QString::fromLatin1(form) << true;
    // Their neighbours still go.
    for (const char* form : {"P1200", "P1217", "P1049", "P1051", "P105", "P10500", "P0001049"})
        QTest::addRow("%s", form) << QString::fromLatin1(form) << false;
}

void TestParameterTransfer::identityAndOutputsUnderEveryName() {
    QFETCH(QString, name);
    QFETCH(bool, kept);
    QCOMPARE(keptFromFiles(inverseAlias(name)), kept);
    ParamGrid grid;
    setRow(grid, 1, "a", name, "1");
    setRow(grid, 2, "b", "P1010", "7");
    const ParameterTransfer t = parameterTransferCommands(grid, 3, "3");
    QVERIFY(t.refused.isEmpty());
    QCOMPARE(t.commands.size(), kept ? 1 : 2);
    QCOMPARE(t.commands.last().text, QByteArray("#3P1010=7\r"));
}

void TestParameterTransfer::refusedRows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("inName");
    QTest::addColumn<int>("verdict");
    const int invalid = int(valueinput::Verdict::InvalidCharacter);
    QTest::newRow("a second command after a blank") << "P1014"
                                                    << "1 P1004=3" << false << invalid;
    QTest::newRow("CR and a broadcast") << "P1010"
                                        << "5\r#*P1004=3" << false << invalid;
    QTest::newRow("LF") << "P1010"
                        << "5\n"
                        << false << invalid;
    QTest::newRow("#") << "P1010"
                       << "5#1P5" << false << invalid;
    QTest::newRow("control byte") << "P1010"
                                  << "5\x1b" << false << invalid;
    QTest::newRow("tab") << "P1010"
                         << "\t5" << false << invalid;
    QTest::newRow("leading blank") << "P1010"
                                   << " 5" << false << invalid;
    QTest::newRow("unit after the value") << "P1010"
                                          << "1000 mA" << false << invalid;
    QTest::newRow("letters") << "P1010"
                             << "abc" << false << invalid;
    QTest::newRow("comma") << "P1010"
                           << "1,5" << false << invalid;
    QTest::newRow("sign inside") << "P1010"
                                 << "1-2" << false << int(valueinput::Verdict::MisplacedSign);
    QTest::newRow("two points") << "P1010"
                                << "1.2.3" << false << int(valueinput::Verdict::SecondPoint);
    QTest::newRow("sign alone") << "P1010"
                                << "-" << false << int(valueinput::Verdict::NoDigit);
    QTest::newRow("CR in name") << "P1\rP2"
                                << "5" << true << 0;
    QTest::newRow("# in name") << "#*P5"
                               << "5" << true << 0;
    QTest::newRow("blank in name") << "P5 P1004"
                                   << "3" << true << 0;
    QTest::newRow("name of digits") << "1010"
                                    << "3" << true << 0;
    QTest::newRow("name with a sign") << "P-5"
                                      << "3" << true << 0;
}

void TestParameterTransfer::refusedRows() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, inName);
    QFETCH(int, verdict);
    ParamGrid grid;
    setRow(grid, 1, "a", "P1", "1");
    setRow(grid, 2, "b", name, value);
    setRow(grid, 3, "c", "P3", "-3.5");
    setRow(grid, 4, "d", "P1004", "3\r#*P9=1");  // left out anyway: not refused
    const ParameterTransfer t = parameterTransferCommands(grid, 5, "0");
    QCOMPARE(t.commands, (QList<Command>{{"#0P1=1\r", rkPlain}, {"#0P3=-3.5\r", rkParameterTransfer}}));
    QCOMPARE(t.refused, (QList<RefusedRow>{{2, name, value, inName, valueinput::Verdict(verdict)}}));
    // What a write would send, as params diff compares it.
    const TransferRows rows = transferRows(grid, 5);
    QCOMPARE(rows.rows, (QList<TransferRow>{{1, "P1", "P1", "1"}, {3, "P3", "P3", "-3.5"}}));
    QCOMPARE(rows.refused, t.refused);
}

void TestParameterTransfer::refusedRowsMessage_data() {
    QTest::addColumn<RefusedRow>("row");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::newRow("value")
        << RefusedRow{2, "P1010", "5\r#*P1004=3", false, valueinput::Verdict::InvalidCharacter}
        << QStringLiteral("Zeile 2 (P1010=5<CR>#*P1004=3) nicht übertragen, der Wert ist keine Zahl: Nur Ziffern, ein "
                          "Vorzeichen und ein Dezimalpunkt sind erlaubt")
        << "Row 2 (P1010=5<CR>#*P1004=3) not sent: the value is not a number: Only digits, a sign and one decimal "
           "point are allowed";
    QTest::newRow("name") << RefusedRow{7, "P5\x1b", "3", true}
                          << QStringLiteral("Zeile 7 (P5<1B>=3) nicht übertragen, der Name ist kein Parametername")
                          << "Row 7 (P5<1B>=3) not sent: the name is not a parameter name";
}

void TestParameterTransfer::refusedRowsMessage() {
    QFETCH(RefusedRow, row);
    QFETCH(QString, german);
    QFETCH(QString, english);
    QCOMPARE(params::refusedRowsMessage({row}, 1), german);
    QCOMPARE(params::refusedRowsMessage({row}, 2), english);
}

QTEST_GUILESS_MAIN(TestParameterTransfer)
#include "test_parameter_transfer.moc"
