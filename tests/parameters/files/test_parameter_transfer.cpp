// Writing the whole list to the controller: which rows are left out, which
// are refused because their text could change the command, where the list
// ends, and that the last command carries the transfer's end.
#include "parameters/files/ParameterTransfer.h"

#include <QTest>

using namespace params;

namespace {

void setRow(ParamGrid& grid, int r, const QString& description, const QString& name, const QString& value)
{
    grid.setCell(ParamGrid::colDescription, r, description);
    grid.setCell(ParamGrid::colName, r, name);
    grid.setCell(ParamGrid::colValue, r, value);
}

QList<QByteArray> texts(const QList<Command>& commands)
{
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
    void lastCommandEndsTheTransfer();
    void refusedRows_data();
    void refusedRows();
};

void TestParameterTransfer::rowsLeftOut_data()
{
    QTest::addColumn<QString>("name");   // as the grid shows it
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("sent"); // empty: left out

    for (const char* n : {"P0", "Z", "P2", "P11", "P12", "P1031", "WR", "WA", "P1043", "P1046", "ADC", "P1119",
                          "P1120", "P1097", "P1098", "P103", "WP", "P1004"})
        QTest::addRow("%s", n) << QString::fromLatin1(n) << "5" << QByteArray();
    QTest::newRow("P1046 (ADC) through its alias") << "P1046 (ADC)" << "512" << QByteArray();
    QTest::newRow("name with O") << "O20" << "1" << QByteArray();
    QTest::newRow("the live position through its alias") << "P336 (POS)" << "1200" << QByteArray();
    QTest::newRow("P1034 = 6") << "P1034" << "6" << QByteArray();
    QTest::newRow("P1034 = 5") << "P1034" << "5" << QByteArray("#3P1034=5\r");
    QTest::newRow("P1034 = 60") << "P1034" << "60" << QByteArray("#3P1034=60\r");
    QTest::newRow("value ON") << "P134" << "ON" << QByteArray();
    QTest::newRow("value OFF") << "P134" << "OFF" << QByteArray();
    QTest::newRow("value holding POS0") << "P1043x" << "xPOS0" << QByteArray();
    QTest::newRow("empty value") << "P1010" << "" << QByteArray();
    QTest::newRow("empty name") << "" << "5" << QByteArray();
    // Only the exact names are left out.
    QTest::newRow("P110") << "P110" << "5" << QByteArray("#3P110=5\r");
    QTest::newRow("P120") << "P120" << "5" << QByteArray("#3P120=5\r");
    QTest::newRow("P10040") << "P10040" << "5" << QByteArray("#3P10040=5\r");
    QTest::newRow("alias sent as its parameter") << "P47 (W)" << "360" << QByteArray("#3P47=360\r");
    QTest::newRow("bare alias") << "V" << "1000" << QByteArray("#3P91=1000\r");
}

void TestParameterTransfer::rowsLeftOut()
{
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

void TestParameterTransfer::listEnd_data()
{
    QTest::addColumn<int>("paramRowCount");
    QTest::addColumn<int>("emptyDescriptionRow");  // 0: none
    QTest::addColumn<QList<QByteArray>>("sent");
    // Rows 1..5 hold P1011..P1015.
    QTest::newRow("ParamRowCount 4: rows 1 to 3") << 4 << 0
        << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r"};
    QTest::newRow("empty description in row 3") << 6 << 3 << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r"};
    QTest::newRow("empty description in row 1 still sends it") << 6 << 1
        << QList<QByteArray>{"#0P1011=1\r", "#0P1012=2\r", "#0P1013=3\r", "#0P1014=4\r", "#0P1015=5\r"};
    QTest::newRow("empty list") << 1 << 0 << QList<QByteArray>{};
}

void TestParameterTransfer::listEnd()
{
    QFETCH(int, paramRowCount);
    QFETCH(int, emptyDescriptionRow);
    QFETCH(QList<QByteArray>, sent);
    ParamGrid grid;
    for (int r = 1; r <= 5; ++r)
        setRow(grid, r, r == emptyDescriptionRow ? QString() : QStringLiteral("d"), QStringLiteral("P%1").arg(1010 + r),
               QString::number(r));
    QCOMPARE(texts(parameterTransferCommands(grid, paramRowCount, "0").commands), sent);
}

void TestParameterTransfer::lastCommandEndsTheTransfer()
{
    ParamGrid grid;
    setRow(grid, 1, "a", "P1011", "1");
    setRow(grid, 2, "b", "P1012", "2");
    setRow(grid, 3, "c", "P1004", "3");  // left out: P1012 is the last one sent
    const ParameterTransfer t = parameterTransferCommands(grid, 4, "0");
    QCOMPARE(t.commands, (QList<Command>{{"#0P1011=1\r", rkPlain}, {"#0P1012=2\r", rkParameterTransfer}}));
}

void TestParameterTransfer::refusedRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("inName");
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    const int lineBreak = int(UnsafeCharacter::LineBreak);
    const int hash = int(UnsafeCharacter::Hash);
    QTest::newRow("CR in value") << "P1010" << "5\r#*P1004=3" << false << lineBreak
        << QStringLiteral("Zeile 2 (P1010=5<CR>#*P1004=3) nicht übertragen: Wert enthält einen Zeilenumbruch")
        << "Row 2 (P1010=5<CR>#*P1004=3) not sent: value holds a line break";
    QTest::newRow("LF in value") << "P1010" << "5\n" << false << lineBreak
        << QStringLiteral("Zeile 2 (P1010=5<LF>) nicht übertragen: Wert enthält einen Zeilenumbruch")
        << "Row 2 (P1010=5<LF>) not sent: value holds a line break";
    QTest::newRow("# in value") << "P1010" << "5#1P5" << false << hash
        << QStringLiteral("Zeile 2 (P1010=5#1P5) nicht übertragen: Wert enthält \"#\"")
        << "Row 2 (P1010=5#1P5) not sent: value holds \"#\"";
    QTest::newRow("CR in name") << "P1\rP2" << "5" << true << lineBreak
        << QStringLiteral("Zeile 2 (P1<CR>P2=5) nicht übertragen: Name enthält einen Zeilenumbruch")
        << "Row 2 (P1<CR>P2=5) not sent: name holds a line break";
    QTest::newRow("# in name") << "#*P5" << "5" << true << hash
        << QStringLiteral("Zeile 2 (#*P5=5) nicht übertragen: Name enthält \"#\"")
        << "Row 2 (#*P5=5) not sent: name holds \"#\"";
}

void TestParameterTransfer::refusedRows()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, inName);
    QFETCH(int, character);
    QFETCH(QString, german);
    QFETCH(QString, english);
    ParamGrid grid;
    setRow(grid, 1, "a", "P1", "1");
    setRow(grid, 2, "b", name, value);
    setRow(grid, 3, "c", "P3", "3");
    setRow(grid, 4, "d", "P1004", "3\r#*P9=1");  // left out anyway: not refused
    const ParameterTransfer t = parameterTransferCommands(grid, 5, "0");
    QCOMPARE(t.commands, (QList<Command>{{"#0P1=1\r", rkPlain}, {"#0P3=3\r", rkParameterTransfer}}));
    QCOMPARE(t.refused, (QList<RefusedRow>{{2, name, value, inName, UnsafeCharacter(character)}}));
    QCOMPARE(refusedRowsMessage(t.refused, 1), german);
    QCOMPARE(refusedRowsMessage(t.refused, 2), english);
}

QTEST_GUILESS_MAIN(TestParameterTransfer)
#include "test_parameter_transfer.moc"
