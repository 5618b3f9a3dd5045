// What a real controller may do differently, as drix_simcore plays it: the line end of
// value, "Version" and "pgm" lines; how the drives of a bus acknowledge a broadcast; and
// pacing in both directions (an answer starts no earlier than its command's wire time).
// Time is the bus's own clock, driven with advance(); nothing here sleeps.

#include "SimBus.h"
#include "SimTimings.h"

#include <QList>
#include <QTest>

namespace {

// One piece as the line hands it out: the bus clock at that moment (µs) and the bytes.
struct Piece {
    qint64 us;
    QByteArray bytes;
};

struct Recorder {
    explicit Recorder(const SimBusOptions& o = {}) : bus(whatTheyShow(o)) {
        bus.onOutput = [this](const QByteArray& b) {
            pieces.append({bus.nowUs(), b});
            out += b;
        };
    }
    // Advances in steps of stepUs until nothing waits any more (bounded).
    void drain(qint64 stepUs, qint64 maxUs = 10'000'000) {
        for (qint64 t = 0; t < maxUs && bus.outputPending(); t += stepUs) bus.advanceUs(stepUs);
    }
    qint64 firstUs() const { return pieces.isEmpty() ? -1 : pieces.first().us; }
    qint64 lastUs() const { return pieces.isEmpty() ? -1 : pieces.last().us; }

    SimBus bus;
    QList<Piece> pieces;
    QByteArray out;
};

// 10 bit times of one byte, as the simulator rounds it (up, to whole microseconds).
qint64 byteUs(int baud) {
    return (10'000'000 + baud - 1) / baud;
}

}  // namespace

Q_DECLARE_METATYPE(SimLineEnd)
Q_DECLARE_METATYPE(SimBroadcastAcks)

class TestSimVariants : public QObject {
    Q_OBJECT
private slots:
    void lineEnds_data();
    void lineEnds();
    void defaults();
    void broadcastAcks_data();
    void broadcastAcks();
    void broadcastGapFollowsPacedPiece();
    void answerWaitsForCommandWireTime_data();
    void answerWaitsForCommandWireTime();
    void pacedBothWaysNeverBeatsTheWire_data();
    void pacedBothWaysNeverBeatsTheWire();
    void delayCountsFromTheCommandsEnd();
};

void TestSimVariants::lineEnds_data() {
    QTest::addColumn<SimLineEnd>("lineEnd");
    QTest::addColumn<bool>("onRs485");
    QTest::addColumn<QByteArray>("setup");  // sent first, its answer not looked at
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    const struct {
        const char* name;
        SimLineEnd end;
        QByteArray bytes;
    } ends[] = {{"cr", SimLineEnd::Cr, "\r"}, {"lfcr", SimLineEnd::LfCr, "\n\r"}, {"crlf", SimLineEnd::CrLf, "\r\n"}};
    for (const auto& e : ends) {
        const QByteArray E = e.bytes;
        const auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s %s", what, e.name); };
        // Changed: value lines, the "Version" line, "pgm".
        row("value query") << e.end << false << QByteArray() << QByteArray("#1P265?\r")
                           << "#1P265?\r\nP265=0" + E + "ok0\n\r";
        row("value with unit") << e.end << false << QByteArray() << QByteArray("#1V?\r")
                               << "#1V?\r\nV=1000 Hz" + E + "ok0\n\r";
        row("status word query") << e.end << false << QByteArray() << QByteArray("#P134?\r")
                                 << "#P134?\r\nOFF" + E + "ok0\n\r";
        row("value query rs485") << e.end << true << QByteArray() << QByteArray("#1P1017?\r")
                                 << "\nP1017=2" + E + "ok0\n\r";
        row("ver") << e.end << false << QByteArray() << QByteArray("#1ver\r")
                   << "#1ver\r\nVersion 150612" + E + "ok0\n\r";
        row("new") << e.end << false << QByteArray() << QByteArray("#1new\r") << "#1new\r\npgm" + E;
        row("program line") << e.end << false << QByteArray("#1new\r") << QByteArray("#1L1 W=100 E\r")
                            << "#1L1 W=100 E\r\npgm" + E;
        // Unchanged: echo, "ok", messages, listings.
        row("write") << e.end << false << QByteArray() << QByteArray("#1P1010=500\r")
                     << QByteArray("#1P1010=500\r\nok0\n\r");
        row("message") << e.end << false << QByteArray() << QByteArray("#1XYZ\r")
                       << QByteArray("#1XYZ\r\n** unknown command: XYZ\n\r");
        row("listing") << e.end << false << QByteArray() << QByteArray("#1listp1.1\r")
                       << QByteArray("#1listp1.1\r\n\n\rOFF\n\rok0\n\r");
        row("program listing") << e.end << false << QByteArray("#1new\r#1ON\r#1quit\r") << QByteArray("#1list\r")
                               << QByteArray("#1list\r\n\n\rON\n\rok0\n\r");
    }
}

void TestSimVariants::lineEnds() {
    QFETCH(SimLineEnd, lineEnd);
    QFETCH(bool, onRs485);
    QFETCH(QByteArray, setup);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    SimBusOptions o;
    o.lineEnd = lineEnd;
    o.rs485 = onRs485;
    Recorder r(o);
    r.bus.feed(setup);
    r.out.clear();
    r.bus.feed(command);
    QCOMPARE(r.out, reply);
}

void TestSimVariants::defaults() {
    // What the simulator did before these options existed.
    const SimBusOptions o;
    QCOMPARE(o.lineEnd, SimLineEnd::LfCr);
    QCOMPARE(o.broadcastAcks, SimBroadcastAcks::Joined);
    QCOMPARE(o.broadcastGapMs, 3);
}

void TestSimVariants::broadcastAcks_data() {
    QTest::addColumn<bool>("onRs485");
    QTest::addColumn<SimBroadcastAcks>("acks");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QList<qint64>>("atMs");

    const QByteArray ok = "\nok0\n\r";
    const QByteArray cmd = "#*p1035=0\r";
    QTest::newRow("rs485 joined") << true << SimBroadcastAcks::Joined << 3 << cmd << QList<QByteArray>{ok + ok + ok}
                                  << QList<qint64>{0};
    QTest::newRow("rs485 separate") << true << SimBroadcastAcks::Separate << 3 << cmd << QList<QByteArray>{ok, ok, ok}
                                    << QList<qint64>{0, 3, 6};
    QTest::newRow("rs485 separate, gap 10")
        << true << SimBroadcastAcks::Separate << 10 << cmd << QList<QByteArray>{ok, ok, ok} << QList<qint64>{0, 10, 20};
    QTest::newRow("rs485 separate, gap 0")
        << true << SimBroadcastAcks::Separate << 0 << cmd << QList<QByteArray>{ok, ok, ok} << QList<qint64>{0, 0, 0};
    const QByteArray echoed = cmd + ok;
    QTest::newRow("rs232 joined") << false << SimBroadcastAcks::Joined << 3 << cmd
                                  << QList<QByteArray>{echoed + echoed + echoed} << QList<qint64>{0};
    QTest::newRow("rs232 separate") << false << SimBroadcastAcks::Separate << 3 << cmd
                                    << QList<QByteArray>{echoed, echoed, echoed} << QList<qint64>{0, 3, 6};
    // A broadcast query: each drive's value line and "ok" stay together (no ack gap inside).
    const QByteArray q = "#*P1050?\r";
    QTest::newRow("query joined") << true << SimBroadcastAcks::Joined << 3 << q
                                  << QList<QByteArray>{"\nP1050=7\n\rok0\n\r\nP1050=200\n\rok0\n\r\nP1050=3\n\rok0\n\r"}
                                  << QList<qint64>{0};
    QTest::newRow("query separate") << true << SimBroadcastAcks::Separate << 3 << q
                                    << QList<QByteArray>{"\nP1050=7\n\rok0\n\r", "\nP1050=200\n\rok0\n\r",
                                                         "\nP1050=3\n\rok0\n\r"}
                                    << QList<qint64>{0, 3, 6};
    // Addressed to one drive of the bus: no broadcast, the usual ack gap applies.
    QTest::newRow("one drive of the bus") << true << SimBroadcastAcks::Separate << 3 << QByteArray("#200P1050?\r")
                                          << QList<QByteArray>{"\nP1050=200\n\r", "ok0\n\r"} << QList<qint64>{0, 10};
}

void TestSimVariants::broadcastAcks() {
    QFETCH(bool, onRs485);
    QFETCH(SimBroadcastAcks, acks);
    QFETCH(int, gapMs);
    QFETCH(QByteArray, command);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QList<qint64>, atMs);

    SimBusOptions o;
    o.rs485 = onRs485;
    o.addresses = {7, 200, 3};
    o.broadcastAcks = acks;
    o.broadcastGapMs = gapMs;
    o.ackGapMs = 10;
    Recorder r(o);
    r.bus.feed(command);
    for (int ms = 0; ms < 100; ++ms) r.bus.advance(1);
    QVERIFY(!r.bus.outputPending());

    QList<QByteArray> gotPieces;
    QList<qint64> gotMs;
    for (const Piece& p : r.pieces) {
        gotPieces.append(p.bytes);
        gotMs.append(p.us / 1000);
    }
    QCOMPARE(gotPieces, pieces);
    QCOMPARE(gotMs, atMs);
    if (command.contains('='))
        for (SimDrive* d : r.bus.drives()) QCOMPARE(d->valueText(QStringLiteral("P1035")), QStringLiteral("0"));
}

void TestSimVariants::broadcastGapFollowsPacedPiece() {
    // Paced, the gap runs from the last byte of one drive's piece to the first of the next.
    SimBusOptions o;
    o.rs485 = true;
    o.addresses = {7, 200, 3};
    o.pace = true;
    o.baudRate = 9600;
    o.broadcastAcks = SimBroadcastAcks::Separate;
    o.broadcastGapMs = 3;
    Recorder r(o);
    const QByteArray command = "#*p1035=0\r";
    r.bus.feed(command);
    r.drain(50);
    QCOMPARE(r.out, QByteArray("\nok0\n\r\nok0\n\r\nok0\n\r"));

    // With pacing every byte leaves on its own; find each byte's time.
    QList<qint64> at;
    for (const Piece& p : r.pieces)
        for (int i = 0; i < p.bytes.size(); ++i) at.append(p.us);
    QCOMPARE(at.size(), 18);
    const qint64 b = byteUs(9600);
    const qint64 received = command.size() * b;
    QVERIFY2(at[0] >= received + b, qPrintable(QString::number(at[0])));
    for (int drive = 1; drive < 3; ++drive) {
        const qint64 pause = at[6 * drive] - at[6 * drive - 1];  // last byte of one piece to first of the next
        // Each time is taken at the end of a 50 µs step of the clock.
        QVERIFY2(pause > 3000 + b - 50 && pause < 3000 + b + 50, qPrintable(QString::number(pause)));
    }
}

void TestSimVariants::answerWaitsForCommandWireTime_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<QList<QByteArray>>("writes");  // what the tool writes, one item per write
    QTest::addColumn<QList<int>>("writeAtUs");      // when each write arrives
    QTest::addColumn<int>("wireBytes");             // the answered command ends this many bytes after the first write
    QTest::addColumn<QByteArray>("reply");

    const QByteArray ver = "#1ver\r\nVersion 150612\n\rok0\n\r";
    for (int baud : {1200, 9600, 19200, 115200}) {
        QTest::addRow("ver at %d", baud) << baud << QList<QByteArray>{"#1ver\r"} << QList<int>{0} << 6 << ver;
        QTest::addRow("write at %d", baud) << baud << QList<QByteArray>{"#1P1010=500\r"} << QList<int>{0} << 12
                                           << QByteArray("#1P1010=500\r\nok0\n\r");
    }
    QTest::newRow("listing at 19200") << 19200 << QList<QByteArray>{"#1listp1.1\r"} << QList<int>{0} << 11
                                      << QByteArray("#1listp1.1\r\n\n\rOFF\n\rok0\n\r");
    // The second part of a command arriving while the first is still on the wire.
    QTest::newRow("split, second part early")
        << 1200 << QList<QByteArray>{"#1v", "er\r"} << QList<int>{0, 20000} << 6 << ver;
    // Two commands in one write: the second's wire time follows the first's (which has no answer).
    QTest::newRow("behind an unanswered command")
        << 1200 << QList<QByteArray>{"#9ver\r#1ver\r"} << QList<int>{0} << 12 << ver;
}

void TestSimVariants::answerWaitsForCommandWireTime() {
    QFETCH(int, baud);
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QList<int>, writeAtUs);
    QFETCH(int, wireBytes);
    QFETCH(QByteArray, reply);

    SimBusOptions o;
    o.pace = true;
    o.baudRate = baud;
    Recorder r(o);
    const qint64 step = 50;
    for (int i = 0; i < writes.size(); ++i) {
        while (r.bus.nowUs() < writeAtUs[i]) r.bus.advanceUs(step);
        r.bus.feed(writes[i]);
    }
    r.drain(step);
    QCOMPARE(r.out, reply);

    // The first reply byte is complete one byte time after the answer starts, and the
    // answer starts no earlier than the command's wire time from its first byte.
    const qint64 b = byteUs(baud);
    const qint64 wire = qint64(wireBytes) * 10'000'000 / baud;
    QVERIFY2(r.firstUs() >= wire + b,
             qPrintable(QStringLiteral("first byte at %1 us, wire time %2 us").arg(r.firstUs()).arg(wire)));
    // ... and not much later: the line is not idle for longer than the clock's step.
    QVERIFY2(r.firstUs() <= qint64(wireBytes) * b + b + step,
             qPrintable(QStringLiteral("first byte at %1 us, wire time %2 us").arg(r.firstUs()).arg(wire)));
}

void TestSimVariants::pacedBothWaysNeverBeatsTheWire_data() {
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("onRs485");
    for (int baud : {1200, 19200, 115200}) {
        QTest::addRow("rs232 %d", baud) << baud << false;
        QTest::addRow("rs485 %d", baud) << baud << true;
    }
}

void TestSimVariants::pacedBothWaysNeverBeatsTheWire() {
    // A round of commands, each written when the answer before it is complete, as the
    // tool's queue does: the total time is at least the wire time of every byte both ways.
    QFETCH(int, baud);
    QFETCH(bool, onRs485);
    SimBusOptions o;
    o.pace = true;
    o.baudRate = baud;
    o.rs485 = onRs485;
    Recorder r(o);
    const QList<QByteArray> commands = {"#1ver\r", "#1P265?\r", "#1P1010=500\r", "#1listp1.20\r", "#1\r"};
    qint64 bytes = 0;
    for (const QByteArray& c : commands) {
        bytes += c.size();
        const qsizetype before = r.out.size();
        r.bus.feed(c);
        r.drain(20);
        QVERIFY(r.out.size() > before);
        bytes += r.out.size() - before;
    }
    const qint64 wire = bytes * 10'000'000 / baud;
    QVERIFY2(r.lastUs() >= wire,
             qPrintable(QStringLiteral("%1 us for %2 bytes, wire time %3 us").arg(r.lastUs()).arg(bytes).arg(wire)));
}

void TestSimVariants::delayCountsFromTheCommandsEnd() {
    SimBusOptions o;
    o.pace = true;
    o.baudRate = 1200;
    o.faults.delayMs = 30;
    Recorder r(o);
    r.bus.feed("#1ver\r");
    r.drain(100);
    QCOMPARE(r.out, QByteArray("#1ver\r\nVersion 150612\n\rok0\n\r"));
    QVERIFY(r.firstUs() >= 6 * byteUs(1200) + 30'000 + byteUs(1200));
}

QTEST_GUILESS_MAIN(TestSimVariants)
#include "test_sim_variants.moc"
