// The poll tick: which queries go out, when a cycle may start, what happens
// to the connection watchdog; and that a whole cycle's replies are read by
// the rule meant for each of them, with and without echo.
#include "manual/PollCycle.h"
#include "manual/StatusReply.h"
#include "CommandTexts.h"

#include <QTest>
#include <cctype>
#include <memory>

using namespace manual;

// Checks the poll from the decision to send up to the reading of the last reply. pollQueries
// builds the list of queries for an address and a firmware, and Timer3Timer decides from the flags
// in Shared and a PollLine whether that list goes out and what the watchdog does. wholeCycle()
// joins the two ends: it makes a reply for each query with replyTo and passes it to
// readStatusReply, in the order of the queries. The metatype declarations let the enums be used as
// columns of the data tables.
Q_DECLARE_METATYPE(manual::WatchdogStep)
Q_DECLARE_METATYPE(manual::StatusItem)

namespace {

// What the controller sends back for one query: the echo on RS-232, then the
// value line; the line ends are as the dispatcher leaves them (LF removed).
QByteArray replyTo(const QByteArray& query, bool echo) {
    // For "#200O1?\r", mid(1) gives "200O1?\r" and chopped(2) leaves "200O1"; the loop then strips
    // the address digits, so the name is "O1". A query without an address, such as "#ADC?\r",
    // loses nothing in the loop. The query must have at least three characters, as chopped() may
    // not cut more than there is.
    QByteArray name = query.mid(1).chopped(2);  // without "#", "?" and CR
    while (!name.isEmpty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.remove(0, 1);
    // With echo P134 answers ON and P0 answers RUN; without echo they answer OFF and "P0=0". The
    // other names get the value 1 either way.
    QByteArray line;
    // The word replies differ by line so that both forms go through the rules.
    if (name == "P134")
        line = echo ? "ON" : "OFF";
    else if (name == "P0" && echo)
        line = "RUN";
    else
        line = name + (name == "P0" ? "=0" : "=1");
    // For "#0P51?\r" this gives "#0P51?\rP51=1\r" with echo and "P51=1\r" without.
    return (echo ? query : QByteArray()) + line + "\r";
}

}

// The Shared is made anew by init(), which Qt Test runs before each test function and each data
// row, so flags set for one row of tick() do not reach the next.
class TestPollCycle : public QObject {
    Q_OBJECT

    std::unique_ptr<Shared> s;

private slots:
    void init() {
        s = std::make_unique<Shared>();
        s->Connected = true;
        s->DriveAddress = "0";
        // Above 300, so the cycles in tick() include the ADC query and have 12 entries.
        s->FirmwareVersion = 400;
    }

    void queries_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QByteArrayList>("expected");
        // The list is split where the ADC query belongs, between O4 and P134. Only the first
        // query, P51, carries the drive address; the others go out without one.
        const QByteArrayList tail = {"#P134?\r", "#P0?\r", "#P1300?\r"};
        const QByteArrayList head = {"#P336?\r", "#P11?\r", "#P12?\r", "#O1?\r", "#O2?\r", "#O3?\r", "#O4?\r"};
        QTest::newRow("firmware 300 has no ADC: 11")
            << QByteArray("0") << 300 << (QByteArrayList{"#0P51?\r"} + head + tail);
        // Firmware 0 is treated like an old one: the ADC query is left out.
        QTest::newRow("unknown firmware: 11") << QByteArray("7") << 0 << (QByteArrayList{"#7P51?\r"} + head + tail);
        QTest::newRow("firmware 301 polls ADC: 12")
            << QByteArray("200") << 301 << (QByteArrayList{"#200P51?\r"} + head + QByteArrayList{"#ADC?\r"} + tail);
    }
    void queries() {
        QFETCH(QByteArray, address);
        QFETCH(int, firmware);
        QFETCH(QByteArrayList, expected);
        const QList<Command> q = pollQueries(address, firmware);
        QCOMPARE(texts(q), expected);
        for (const Command& c : q) QCOMPARE(c.kind, rkStatus);
        // The predicate and the list must agree, since wholeCycle() relies on the predicate to
        // build its expected items.
        QCOMPARE(hasAnalogueInput(firmware), expected.contains("#ADC?\r"));
    }

    void tick_data() {
        QTest::addColumn<int>("txCount");
        QTest::addColumn<int>("pending");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("inFlight");
        QTest::addColumn<QByteArray>("held");  // the flag that holds the line, if any
        QTest::addColumn<bool>("send");
        QTest::addColumn<WatchdogStep>("watchdog");
        using W = WatchdogStep;
        QTest::newRow("idle line") << 0 << 0 << true << true << false << QByteArray() << true << W::Arm;
        QTest::newRow("9 waiting") << 0 << 9 << true << true << false << QByteArray() << true << W::Arm;
        // The limit lies between 9 and 10 waiting commands: with 10 no cycle is sent and the
        // watchdog's countdown starts over.
        QTest::newRow("10 waiting") << 0 << 10 << true << true << false << QByteArray() << false << W::RestartCountdown;
        QTest::newRow("transmit queue busy")
            << 1 << 0 << true << true << false << QByteArray() << false << W::RestartCountdown;
        QTest::newRow("not connected") << 0 << 0 << false << true << false << QByteArray() << false
                                       << W::RestartCountdown;
        QTest::newRow("window disabled") << 0 << 0 << true << false << false << QByteArray() << false
                                         << W::RestartCountdown;
        QTest::newRow("cycle in flight, room in queue")
            << 0 << 0 << true << true << true << QByteArray() << false << W::Leave;
        // Four other reasons to refuse are present here too, but the cycle in flight is decided
        // first. The watchdog is left alone, so repeated ticks cannot put off its firing while a
        // reply is missing.
        QTest::newRow("cycle in flight, line busy")
            << 5 << 12 << false << false << true << QByteArray() << false << W::Leave;
        // The three flags that hold the line do not stop the cycle from being sent; they only
        // change the watchdog step from Arm to Stop.
        QTest::newRow("program read") << 0 << 0 << true << true << false << QByteArray("ProgramReadActive") << true
                                      << W::Stop;
        QTest::newRow("terminal typing") << 0 << 0 << true << true << false << QByteArray("TerminalTyping") << true
                                         << W::Stop;
        QTest::newRow("polling stopped") << 0 << 0 << true << true << false << QByteArray("PollingStopped") << true
                                         << W::Stop;
    }
    void tick() {
        QFETCH(int, txCount);
        QFETCH(int, pending);
        QFETCH(bool, connected);
        QFETCH(bool, enabled);
        QFETCH(bool, inFlight);
        QFETCH(QByteArray, held);
        s->Connected = connected;
        // The column holds the name of a flag, so at most one of the three is set and an empty
        // value clears them all.
        s->ProgramReadActive = held == "ProgramReadActive";
        s->TerminalTyping = held == "TerminalTyping";
        s->PollingStopped = held == "PollingStopped";
        const PollTick t = Timer3Timer(*s, PollLine{txCount, pending, enabled, inFlight});
        QTEST(t.sendCycle, "send");
        QTEST(t.watchdog, "watchdog");
        // A refused tick must bring no queries at all, not merely a cleared sendCycle.
        QCOMPARE(t.queries.size(), t.sendCycle ? 12 : 0);
        if (t.sendCycle) QCOMPARE(t.queries.first().text, QByteArray("#0P51?\r"));
    }

    // Every reply of a cycle is taken by its own rule; only the last ends the
    // cycle. Addresses whose digits could be mistaken for a query name are in.
    void wholeCycle_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("echo");
        for (const char* address : {"0", "1", "12", "200"})
            for (bool echo : {true, false})
                QTest::addRow("address %s, %s", address, echo ? "RS-232 echo" : "RS-485")
                    << QByteArray(address) << 301 << echo;
        QTest::newRow("no ADC, echo") << QByteArray("11") << 300 << true;
    }
    void wholeCycle() {
        QFETCH(QByteArray, address);
        QFETCH(int, firmware);
        QFETCH(bool, echo);
        using I = StatusItem;
        // One item for each query, in the order of pollQueries; the four outputs follow one
        // another as O1 to O4.
        QList<I> expected = {I::Position, I::InPosition, I::Error,  I::Warning,
                             I::Output,   I::Output,     I::Output, I::Output};
        if (hasAnalogueInput(firmware)) expected << I::Analogue;
        // P0 is read by two rules: RUN, which replyTo sends with echo, gives ProgramRunning, while
        // "P0=0" gives ProgramState.
        expected << I::DriveOn << (echo ? I::ProgramRunning : I::ProgramState) << I::Inputs;

        const QList<Command> q = pollQueries(address, firmware);
        // Must come before the loop, which indexes expected by the position of the query.
        QCOMPARE(q.size(), expected.size());
        int output = 0;
        for (int i = 0; i < q.size(); ++i) {
            const QByteArray reply = replyTo(q[i].text, echo);
            const StatusDisplay d = readStatusReply(reply, *s);
            QVERIFY2(d.item == expected[i], reply.constData());
            QCOMPARE(d.cycleEnded, i == q.size() - 1);
            // The counter goes up only for replies that carry an output, so the numbers must come
            // as 1, 2, 3, 4. The check after the loop makes sure that none was left out.
            if (d.output) QCOMPARE(d.output->number, ++output);
        }
        QCOMPARE(output, 4);
    }
};

QTEST_GUILESS_MAIN(TestPollCycle)
#include "test_poll_cycle.moc"
