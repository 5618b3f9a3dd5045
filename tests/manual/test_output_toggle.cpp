// The output toggle: the answer to an output query switches that output the
// other way, at the drive and output that were asked, with or without echo.
#include "manual/OutputToggle.h"
#include "parameters/ParameterAliases.h"

#include <QTest>
#include <memory>

using namespace manual;

// Feeds Out_Abfrage a reply together with the Command it answers and compares the optional result.
// toggle() expects a command, an output number and a new state that fit its data row. noToggle()
// keeps a good reply and spoils the query or its kind, so the result must be empty. recordState()
// goes one step further: it hands two results to recordOutputState and checks which cells of
// ParameterDescriptions changed in a Shared of its own.
class TestOutputToggle : public QObject {
    Q_OBJECT

private slots:
    void toggle_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("output");
        // RS-232: the controller echoes the query.
        QTest::newRow("echo, on -> off") << QByteArray("#5O3?\r") << QByteArray("#5O3?\rO3=1\r")
                                         << QByteArray("#5O3=0\r") << 3;
        QTest::newRow("echo, off -> on") << QByteArray("#5O3?\r") << QByteArray("#5O3?\rO3=0\r")
                                         << QByteArray("#5O3=1\r") << 3;
        QTest::newRow("echo, ack in the same piece")
            << QByteArray("#0O1?\r") << QByteArray("#0O1?\rO1=0\rok\r") << QByteArray("#0O1=1\r") << 1;
        // The echo names drive 9 and output 4, yet the command must go to drive 5, output 3. Only
        // the value after "=" is taken from the reply: 1 is on, so the command ends in 0.
        QTest::newRow("echo garbled: the query decides")
            << QByteArray("#5O3?\r") << QByteArray("#9O4?\rO3=1\r") << QByteArray("#5O3=0\r") << 3;
        // RS-485: no echo; several drives on the bus.
        QTest::newRow("RS-485 address 0")
            << QByteArray("#0O2?\r") << QByteArray("O2=1\r") << QByteArray("#0O2=0\r") << 2;
        QTest::newRow("RS-485 address 7")
            << QByteArray("#7O4?\r") << QByteArray("O4=0\r") << QByteArray("#7O4=1\r") << 4;
        QTest::newRow("RS-485 address 200")
            << QByteArray("#200O1?\r") << QByteArray("O1=1\rok\r") << QByteArray("#200O1=0\r") << 1;
        QTest::newRow("RS-485 all drives")
            << QByteArray("#*O3?\r") << QByteArray("O3=0\r") << QByteArray("#*O3=1\r") << 3;
        // Anything but "0" counts as on.
        QTest::newRow("value 2 is on") << QByteArray("#1O2?\r") << QByteArray("O2=2\r") << QByteArray("#1O2=0\r") << 2;
        QTest::newRow("value without its CR")
            << QByteArray("#1O2?\r") << QByteArray("O2=0") << QByteArray("#1O2=1\r") << 2;
        // An empty value differs from "0", so it counts as on and the command switches the output
        // off.
        QTest::newRow("empty value") << QByteArray("#1O2?\r") << QByteArray("O2=\r") << QByteArray("#1O2=0\r") << 2;
    }
    void toggle() {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, command);
        QFETCH(int, output);
        const auto t = Out_Abfrage(reply, Command{query, rkOutputQuery});
        // QVERIFY leaves the function when it fails, so an empty optional is not dereferenced
        // below.
        QVERIFY(t.has_value());
        QCOMPARE(t->command, (Command{command, rkPlain}));
        QCOMPARE(t->output, output);
        // The state is the one after the switch, not the one reported: "#5O3=0\r" ends in "0\r",
        // whose first character is the expected "0".
        QCOMPARE(t->state, command.right(2).left(1));
    }

    // Only a query of O1..O4 in flight gives a command.
    void noToggle_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("kind");
        QTest::newRow("status query") << QByteArray("#0P51?\r") << int(rkStatus);
        // The text is a proper query of O1; the kind alone rules it out.
        QTest::newRow("output query text, other kind") << QByteArray("#0O1?\r") << int(rkPlain);
        QTest::newRow("O5") << QByteArray("#0O5?\r") << int(rkOutputQuery);
        QTest::newRow("O0") << QByteArray("#0O0?\r") << int(rkOutputQuery);
        QTest::newRow("no ?") << QByteArray("#0O1\r") << int(rkOutputQuery);
        QTest::newRow("no #") << QByteArray("0O1?\r") << int(rkOutputQuery);
        QTest::newRow("empty") << QByteArray() << int(rkOutputQuery);
    }
    void noToggle() {
        QFETCH(QByteArray, query);
        QFETCH(int, kind);
        // The reply is fixed and would switch O1 off, so a refusal can only come from the query or
        // the kind. The kind travels through the table as an int and is cast back here.
        QVERIFY(!Out_Abfrage("O1=1\r", Command{query, ReplyKind(kind)}).has_value());
    }

    void recordState() {
        auto s = std::make_unique<Shared>();
        // The row is looked up by parameter key; 42 is arbitrary but not 0, which stands for "not
        // in the list".
        s->KeyParameterRows[params::KeyO3] = 42;
        s->ParameterDescriptions[1][42].Value = "1";
        s->ParameterDescriptions[2][42].Value = "1";

        const auto off = Out_Abfrage("#5O3?\rO3=1\r", Command{"#5O3?\r", rkOutputQuery});
        QVERIFY(off.has_value());
        recordOutputState(*s, *off);
        QCOMPARE(s->ParameterDescriptions[1][42].Value, QString("0"));
        QCOMPARE(s->ParameterDescriptions[2][42].Value, QString("1"));  // only the first plane

        // O2 was not in the list: its row is 0, nothing is recorded anywhere.
        const auto on = Out_Abfrage("O2=0\r", Command{"#5O2?\r", rkOutputQuery});
        QVERIFY(on.has_value());
        recordOutputState(*s, *on);
        QCOMPARE(s->ParameterDescriptions[1][0].Value, QString());
        // The second record must not disturb the row that the first one wrote for O3.
        QCOMPARE(s->ParameterDescriptions[1][42].Value, QString("0"));
    }
};

QTEST_GUILESS_MAIN(TestOutputToggle)
#include "test_output_toggle.moc"
