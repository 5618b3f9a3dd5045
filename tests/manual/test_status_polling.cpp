// The status poll at work against the simulated drive, without a window:
// cycles that go out one at a time, their replies read and shown, the
// animation timer, the output toggle on a bus, and a drive that stops
// answering in the middle of a cycle.
#include "SimBus.h"
#include "LinkTestSupport.h"
#include "manual/StatusPolling.h"
#include "parameters/ParameterAliases.h"

#include <QTest>
#include <memory>

using namespace manual;

namespace {

struct FakeStatusView : StatusView {
    QString position, analogue, inPosition, error, warning, inputs;
    bool driveOn = false, programRunning = false;
    QMap<int, bool> outputs;
    QList<AnimationStep> steps;
    int cyclesEnded = 0;
    bool enabled = true;
    void showStatus(const StatusDisplay& d) override {
        if (d.position) position = *d.position;
        if (d.analogue) analogue = *d.analogue;
        if (d.inPosition) inPosition = *d.inPosition ? "1" : "0";
        if (d.error) error = d.error->text ? QString::number(d.error->text) : "v" + d.error->value;
        if (d.warning) warning = d.warning->text ? QString::number(d.warning->text) : "v" + d.warning->value;
        if (d.inputs) {
            inputs.clear();
            for (bool b : *d.inputs) inputs += b ? '1' : '0';
        }
        if (d.output) outputs[d.output->number] = d.output->on;
        if (d.driveOn) driveOn = *d.driveOn;
        if (d.programRunning) programRunning = *d.programRunning;
        if (d.cycleEnded) ++cyclesEnded;
    }
    void showAnimationStep(const AnimationStep& s) override { steps << s; }
    bool mainWindowEnabled() const override { return enabled; }
};

// One line with its drives, the link and the poll.
struct Line {
    SimBus sim;
    Shared s;
    StatusPoll poll{s};
    Link link{s, poll};
    RecordingPort port;
    FakeStatusView view;
    StatusPolling polling{s, link, poll};
    QByteArray allWritten;

    explicit Line(const SimBusOptions& o) : sim(o) {
        link.setPort(&port);
        s.RS485Mode = o.rs485;
        s.Connected = true;
        s.DriveCount = int(o.addresses.size());
        s.DriveAddress = QByteArray::number(o.addresses.first());
        s.FirmwareVersion = 400;
        sim.onOutput = [this](const QByteArray& b) { link.handlePiece(b); };
        polling.setView(&view);
        polling.registerHandlers();
    }
    // Moves the line on by `ms`, in 5 ms steps.
    void run(int ms) {
        for (int t = 0; t < ms; t += 5) {
            const QByteArray w = std::exchange(port.written, {});
            allWritten += w;
            sim.feed(w);
            sim.advance(5);
        }
    }
    // Until the queue is empty (at most 5 s of line time).
    bool settle() {
        for (int t = 0; t < 5000 && !link.Queue.empty(); t += 5) run(5);
        return link.Queue.empty();
    }
    // One tick and the cycle it sends, answered.
    bool cycle() {
        const int before = view.cyclesEnded;
        polling.Timer3Timer();
        return settle() && view.cyclesEnded == before + 1;
    }
};

}

class TestStatusPolling : public QObject {
    Q_OBJECT
private slots:
    void animationTable() {
        int frame = 0;
        QList<AnimationStep> steps;
        for (int i = 0; i < 6; ++i) steps << animationStep(frame);
        QCOMPARE(steps, (QList<AnimationStep>{{6, 2}, {2, 3}, {4, 5}, {4, 5}, {5, 6}, {6, 2}}));
        QCOMPARE(frame, 1);
    }

    void cycleIsReadAndShown() {
        SimBusOptions o;
        o.inputs = 5;
        o.analogue = 733;
        o.errorWord = 3;
        o.warningWord = 17;
        Line l(o);
        l.sim.drive(1)->execute("O2=1");
        QVERIFY(l.cycle());
        QCOMPARE(l.allWritten.count("?\r"), 12);
        QCOMPARE(l.view.position.trimmed(), l.sim.drive(1)->valueText("P51"));
        QCOMPARE(l.view.inPosition, QStringLiteral("1"));
        QCOMPARE(l.view.error, QStringLiteral("53"));
        QCOMPARE(l.view.warning, QStringLiteral("47"));
        QCOMPARE(l.view.inputs, QStringLiteral("10100000"));
        QCOMPARE(l.view.analogue, QStringLiteral("733"));
        QCOMPARE(l.view.outputs, (QMap<int, bool>{{1, false}, {2, true}, {3, false}, {4, false}}));
        QVERIFY(!l.view.driveOn);
        QVERIFY(!l.view.programRunning);
        // The cycle's last reply let the poll run again, the watchdog armed for it.
        QVERIFY(l.poll.cycleTimer.isActive());
        QVERIFY(l.s.PollingActive);
        QVERIFY(l.link.connectionWatchdog.isActive());
        QCOMPARE(l.link.connectionWatchdog.interval(), 10000);
    }

    // Firmware 300 and less has no analogue input: 11 queries.
    void oldFirmwareHasElevenQueries() {
        Line l({});
        l.s.FirmwareVersion = 300;
        QVERIFY(l.cycle());
        QCOMPARE(l.allWritten.count("?\r"), 11);
        QVERIFY(!l.allWritten.contains("ADC"));
    }

    void oneCycleAtATime() {
        Line l({});
        l.polling.Timer3Timer();
        QVERIFY(!l.poll.cycleTimer.isActive());
        QVERIFY(l.polling.cycleInFlight());
        // Something else starts the poll meanwhile: no second cycle.
        l.poll.resume();
        l.polling.Timer3Timer();
        l.polling.Timer3Timer();
        QVERIFY(l.settle());
        QCOMPARE(l.allWritten.count("P1300?"), 1);
        QVERIFY(!l.polling.cycleInFlight());
        // Not while the window is disabled.
        l.view.enabled = false;
        l.allWritten.clear();
        l.polling.Timer3Timer();
        l.run(50);
        QVERIFY(l.allWritten.isEmpty());
    }

    // Jog, stop, reference run and positioning on the drive: the position
    // counts, the animation runs only while it moves.
    void motionIsFollowed() {
        Line l({});
        l.sim.drive(1)->execute("ON");
        QVERIFY(l.cycle());
        QVERIFY(l.view.driveOn);
        QVERIFY(!l.polling.positionAnimation.isActive());

        l.sim.drive(1)->execute("rs");
        QVERIFY(l.cycle());
        const int first = l.view.position.toInt();
        QCOMPARE(l.view.inPosition, QStringLiteral("0"));
        QVERIFY(l.polling.positionAnimation.isActive());
        l.run(200);
        QVERIFY(l.cycle());
        QVERIFY2(l.view.position.toInt() > first, qPrintable(l.view.position));

        l.sim.drive(1)->execute("s");
        l.run(2000);
        QVERIFY(l.cycle());
        QCOMPARE(l.view.inPosition, QStringLiteral("1"));
        QVERIFY(!l.polling.positionAnimation.isActive());

        for (const char* move : {"h", "W=300 E"}) {
            l.sim.drive(1)->execute(move);
            QVERIFY(l.cycle());
            QVERIFY(l.polling.positionAnimation.isActive());
            for (int i = 0; i < 100 && l.view.inPosition != "1"; ++i) {
                l.run(100);
                QVERIFY(l.cycle());
            }
            QCOMPARE(l.view.inPosition, QStringLiteral("1"));
            QVERIFY(!l.polling.positionAnimation.isActive());
            QCOMPARE(l.view.position.trimmed(), l.sim.drive(1)->valueText("P51"));
        }
    }

    void inPositionStepAndEncoderSetup() {
        Line l({});
        int steps = 0;
        l.polling.inPositionStep = [&] { ++steps; };
        QVERIFY(l.cycle());
        QCOMPARE(steps, 1);
        // While the encoder set-up runs, it and not the poll goes on after a cycle.
        l.s.EncoderSetupActive = true;
        l.poll.hold();
        QVERIFY(l.cycle());
        QVERIFY(!l.poll.cycleTimer.isActive());
        QVERIFY(!l.s.PollingActive);
    }

    // Without echo the toggle takes the output and address from the query it
    // answers; only the drive asked switches.
    void outputToggleOnAnRs485Bus_data() {
        QTest::addColumn<bool>("rs485");
        QTest::newRow("RS-485, no echo") << true;
        QTest::newRow("RS-232 bus, echo") << false;
    }
    void outputToggleOnAnRs485Bus() {
        QFETCH(bool, rs485);
        SimBusOptions o;
        o.rs485 = rs485;
        o.addresses = {3, 7};
        Line l(o);
        l.s.KeyParameterRows[params::KeyO2] = 40;
        l.link.send("#7O2?\r", rkOutputQuery);
        QVERIFY(l.settle());
        QCOMPARE(l.sim.drive(7)->valueText("O2"), QStringLiteral("1"));
        QCOMPARE(l.sim.drive(3)->valueText("O2"), QStringLiteral("0"));
        QCOMPARE(l.s.ParameterDescriptions[1][40].Value, QStringLiteral("1"));
        l.link.send("#7O2?\r", rkOutputQuery);
        QVERIFY(l.settle());
        QCOMPARE(l.sim.drive(7)->valueText("O2"), QStringLiteral("0"));
        QCOMPARE(l.s.ParameterDescriptions[1][40].Value, QStringLiteral("0"));
        QVERIFY(l.allWritten.contains("#7O2=1\r"));
        QVERIFY(l.allWritten.contains("#7O2=0\r"));
    }

    // "*": every drive answers the query; the first answer decides, and the
    // switch goes to all of them.
    void outputToggleForAllDrives_data() { outputToggleOnAnRs485Bus_data(); }
    void outputToggleForAllDrives() {
        QFETCH(bool, rs485);
        SimBusOptions o;
        o.rs485 = rs485;
        o.addresses = {3, 7};
        Line l(o);
        for (const bool on : {true, false}) {
            l.link.send("#*O2?\r", rkOutputQuery);
            QVERIFY(l.settle());
            const QString state = on ? "1" : "0";
            QCOMPARE(l.sim.drive(3)->valueText("O2"), state);
            QCOMPARE(l.sim.drive(7)->valueText("O2"), state);
            QVERIFY(l.allWritten.contains("#*O2=" + state.toLatin1() + "\r"));
        }
        QVERIFY(!l.link.BroadcastQuiet.isActive());
    }

    // A drive that stops answering in the middle of a cycle: the queue stalls,
    // the armed watchdog gives up on the link, the probe finds the drive
    // again and the poll goes on.
    void lostReplyInACycle() {
        Line l({});
        QVERIFY(l.cycle());
        l.polling.Timer3Timer();
        l.run(10);
        l.sim.dropNextReply();
        l.run(500);
        QVERIFY(!l.link.Queue.empty());
        QVERIFY(l.polling.cycleInFlight());
        QVERIFY(!l.poll.cycleTimer.isActive());
        QVERIFY(l.link.connectionWatchdog.isActive());
        QCOMPARE(l.link.connectionWatchdog.interval(), 10000);

        RecordingView lv;
        l.link.setView(&lv);
        l.link.declareConnectionLost();  // its time is up
        QCOMPARE(lv.calls, QStringList{"connectionLost"});
        QVERIFY(l.link.reconnectProbe.isActive());
        l.link.sendReconnectProbe();
        QVERIFY(l.settle());
        QCOMPARE(lv.calls.last(), QStringLiteral("reconnected"));
        QVERIFY(l.poll.cycleTimer.isActive());
        QVERIFY(!l.polling.cycleInFlight());
        QVERIFY(l.cycle());
    }

    // The line stays busy on a command that is never answered: the refused
    // ticks do not keep the watchdog from firing.
    void stalledQueueEndsInTheWatchdog() {
        Line l({});
        RecordingView lv;
        l.link.setView(&lv);
        l.sim.dropNextReply();
        for (int i = 0; i < 11; ++i) l.link.send("#1P1010?\r", rkPlain);
        l.run(50);
        l.link.connectionWatchdog.setInterval(200);
        l.link.connectionWatchdog.start();
        QTimer ticks;
        ticks.setInterval(20);
        QObject::connect(&ticks, &QTimer::timeout, [&] { l.polling.Timer3Timer(); });
        ticks.start();
        QTRY_VERIFY_WITH_TIMEOUT(lv.calls.contains("connectionLost"), 3000);
        // Nor while the link is lost and probed: the address is gone.
        for (int i = 0; i < 5; ++i) l.polling.Timer3Timer();
        QVERIFY(!(l.allWritten + l.port.written).contains("P51?"));
    }
};

QTEST_GUILESS_MAIN(TestStatusPolling)
#include "test_status_polling.moc"
