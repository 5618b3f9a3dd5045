// The faults a serial line can produce, end to end in the window against the
// simulated line, as one table: each must end, within the longest watchdog's
// reach, in a working connection again or in a plainly reported failure;
// the settings file is never left half-written and the received text stays
// bounded while the fault lasts. Each row prints what happened.
#include "MainWindowFixture.h"

#include "ui_Unit1.h"

#include <QTest>
#include <functional>

namespace {

const QByteArray kAutoscan = "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n";

bool loaded(TForm1& f) { return f.isEnabled() && f.S.Connected && f.S.PollingActive && !f.timer(11)->isActive(); }

// Settled: connected and idle again, or stopped with the failure in words:
// a message, or the reconnect probe running with "not connected" shown.
bool settled(TForm1& f) {
    if (loaded(f)) return true;
    return f.isEnabled() && f.S.LinkState == 0 && !f.timer(11)->isActive() && !f.S.Connected &&
           (!f.ShownMessages.isEmpty() || f.timer(10)->isActive());
}

// The settings file is the old one byte for byte, or a whole new one: its
// heading and ten lines, CR LF each.
bool settingsWhole(const QString& path, const QByteArray& old) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    return bytes == old || (bytes.startsWith("DRIX Schnittstellendaten:\r\n") && bytes.count("\r\n") == 10 && bytes.endsWith("\r\n"));
}

// A device that vanished comes back, with its controller behind it.
void comeBack(MainWindowFixture& fx) {
    InprocPort* p = InprocPort::create("a");
    p->onWrite = [&fx, p](const QByteArray& b) {
        fx.written << b;
        if (p->baud() == fx.sim->options().baudRate) fx.sim->feed(b);
    };
    fx.sim->onOutput = [p](const QByteArray& b) { p->deliver(b); };
}

enum class When { AtStart, AfterLoad };

struct Fault {
    const char* name;
    When when;
    std::function<void(SimBusOptions&)> options;                 // set before start
    std::function<void(MainWindowFixture&, TForm1&)> inject;     // after the list has loaded
};

// Longest wait for one row: a search over every rate plus the list load and
// the reconnect probe; the watchdogs themselves are at most 4 s.
constexpr int kSettleMs = 60000;

const QList<Fault>& faults() {
    static const QList<Fault> all = {
        {"no fault", When::AtStart, nullptr, nullptr},
        {"replies one byte at a time", When::AtStart, [](SimBusOptions& o) { o.faults.byteByByte = true; }, nullptr},
        {"garbage before every 7th reply", When::AtStart, [](SimBusOptions& o) { o.faults.garbageEvery = 7; }, nullptr},
        {"every reply 300 ms late", When::AtStart, [](SimBusOptions& o) { o.faults.delayMs = 300; }, nullptr},
        {"every reply 2500 ms late, past the connection watchdog", When::AtStart,
         [](SimBusOptions& o) { o.faults.delayMs = 2500; }, nullptr},
        {"reply 1 dropped (search)", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {1}; }, nullptr},
        {"reply 3 dropped (search)", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {3}; }, nullptr},
        {"reply 6 dropped", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {6}; }, nullptr},
        {"reply 10 dropped", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {10}; }, nullptr},
        {"reply 15 dropped", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {15}; }, nullptr},
        {"device vanishes after reply 4", When::AtStart, [](SimBusOptions& o) { o.faults.vanishAfter = 4; }, nullptr},
        {"poll: reply dropped", When::AfterLoad, nullptr,
         [](MainWindowFixture& fx, TForm1&) { fx.sim->dropNextReply(); }},
        {"poll: a burst of garbage", When::AfterLoad, nullptr,
         [](MainWindowFixture&, TForm1&) {
             QByteArray junk;
             for (int i = 0; i < 8192; ++i) junk += char((i * 7919) & 0xFF);
             InprocPort::find("a")->deliver(junk);
         }},
        {"poll: a 10 MB line without CR", When::AfterLoad, nullptr,
         [](MainWindowFixture&, TForm1&) {
             const QByteArray chunk(64 * 1024, 'x');
             for (int i = 0; i < 160; ++i) InprocPort::find("a")->deliver(chunk);
         }},
        {"poll: device vanishes and comes back", When::AfterLoad, nullptr,
         [](MainWindowFixture& fx, TForm1& f) {
             InprocPort::find("a")->vanish();
             QTRY_VERIFY_WITH_TIMEOUT(!f.Serial1->Active(), 3000);
             comeBack(fx);
         }},
    };
    return all;
}

QString outcome(TForm1& f) {
    if (loaded(f)) return QStringLiteral("connected, list loaded");
    if (f.timer(10)->isActive()) return QStringLiteral("reconnect probe running; shows \"%1\"").arg(f.ui->Label2->text());
    if (!f.ShownMessages.isEmpty()) return QStringLiteral("reported: \"%1\"").arg(f.ShownMessages.last().simplified());
    return QStringLiteral("stopped; shows \"%1\"").arg(f.ui->Label2->text());
}

}

class TestFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void fault_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < faults().size(); ++i) QTest::newRow(faults()[i].name) << i;
    }

    void fault() {
        QFETCH(int, row);
        const Fault& fault = faults()[row];
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        if (fault.options) fault.options(o);
        fx.attachSim(o);
        fx.sim->onVanish = [] {
            InprocPort::find("a")->vanish();
        };
        TForm1& f = fx.create();
        const QString settings = fx.dir.filePath("DRIX.ini");

        QElapsedTimer clock;
        clock.start();
        if (fault.when == When::AfterLoad) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(f), kSettleMs);
            clock.restart();
            fault.inject(fx, f);
            // The fault is noticed, or was harmless: either way the poll runs
            // on, answered, and the link is connected and idle in the end.
            // A query as the poll would send it, with the connection
            // watchdog the poll keeps running.
            const int before = fx.sim->commandCount();
            f.Senden_Zeichensatz("#1P1010?\r", rkStatus);
            f.restartConnectionWatchdog();
            QTRY_VERIFY_WITH_TIMEOUT(fx.sim->commandCount() > before && f.Queue.empty() && loaded(f), kSettleMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(settled(f), kSettleMs);
        }
        if (!InprocPort::find("a")) comeBack(fx);
        if (f.timer(10)->isActive()) QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.timer(10)->isActive(), kSettleMs);
        QVERIFY(f.S.RxText.size() <= 256 * 1024);
        QVERIFY(f.Queue.size() < 50);
        QVERIFY(settingsWhole(settings, kAutoscan));
        qInfo("| %s | %s | %.1f s |", fault.name, qPrintable(outcome(f)), clock.elapsed() / 1000.0);
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
