// The faults a serial line can produce, end to end in the window against the
// simulated line, as one table: each must end, within the longest watchdog's
// reach, in a working connection again or in a plainly reported failure;
// the settings file, the parameter file and the program editor's text are
// never lost or half-written, and the received text, the queue and the CPU
// stay bounded while the fault lasts. Each row prints what happened.
//
// The table runs in two groups (DRIX_FAULT_GROUP=line or phase), each its
// own test entry, so that neither runs for many minutes; unset, all rows run.
#include "MainWindowFixture.h"

#include "app/EncoderDisplay.h"
#include "app/ManualConfig.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/pages/ProgramPage.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit4.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"
#include "ui_Unit4.h"

#include <QTest>
#include <ctime>
#include <functional>

namespace {

const QByteArray kParameterFile = "DRIX-Parameter\r\n"
                                  "Motorstrom:P1010=2000 [ mA]\r\n"
                                  "Spannung:P91 (V)=777\r\n"
                                  "Beschleunigung:P47=1234\r\n";
const QString kProgram = QStringLiteral("L1 ON\nO1=1 D=0.5\nL2 X=10\nW=100\nIF X=3 GS 2\nL3 RT\nGT 1\n");

// Settled: connected and idle again, or stopped with the failure in words:
// a message, or the reconnect probe running with "not connected" shown.
bool settled(TForm1& f) {
    if (loaded(f)) return true;
    return f.isEnabled() && f.S.LinkState == 0 && !f.Search->listLoadWatchdog.isActive() && !f.S.Connected &&
           (!f.ShownMessages.isEmpty() || f.link.reconnectProbe.isActive());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The settings file is the old one byte for byte, or a whole new one: its
// heading and ten lines, CR LF each.
bool settingsWhole(const QString& path, const QByteArray& old) {
    const QByteArray bytes = fileBytes(path);
    return bytes == old ||
           (bytes.startsWith("DRIX Schnittstellendaten:\r\n") && bytes.count("\r\n") == 10 && bytes.endsWith("\r\n"));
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

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What the link holds at its largest while a row runs.
struct Peaks {
    QTimer sampler;
    qsizetype rxText = 0;
    int queue = 0;
    explicit Peaks(TForm1& f) {
        sampler.setInterval(20);
        QObject::connect(&sampler, &QTimer::timeout, [this, &f] {
            rxText = std::max(rxText, f.S.RxText.size());
            queue = std::max(queue, f.Queue.size());
        });
        sampler.start();
    }
};

enum class When { AtStart, AfterLoad };

// What the window is doing when the fault strikes; each is started as the
// user starts it and is over when its own end (or its failure) is reached.
enum class Phase { None, EditorWrite, ProgramWrite, ProgramRead, Transfer, Encoder };

struct Fault {
    const char* name;
    const char* group;  // "line" or "phase"
    When when;
    std::function<void(SimBusOptions&)> options;  // set before start
    std::function<void(MainWindowFixture&, TForm1*)>
        inject;  // at start: before the window is made; else after the load
    Phase phase = Phase::None;
    int returnAfterMs = 0;  // a vanished device comes back this much later
};

// The text by which each phase's command is known on the line.
const QByteArray kEditorWrite = "#1P1010=2000\r";
const QByteArray kProgramLine = "#1L2 X=10\r";
const QByteArray kProgramList = "#1list\r";
const QByteArray kTransferRow = "#1P91=777\r";
const QByteArray kEncoderStep = "#1P12?\r";

// Longest wait for one row: a search over every rate plus the list load and
// the reconnect probe; the longest watchdog (a transfer without progress) is
// up to 20 s.
constexpr int kSettleMs = 60000;

auto drop(const QByteArray& match) {
    return [match](MainWindowFixture& fx, TForm1*) { fx.sim->dropReplyTo(match); };
}
auto delay(const QByteArray& match, int ms) {
    return [match, ms](MainWindowFixture& fx, TForm1*) { fx.sim->delayReplyTo(match, ms); };
}
auto vanish(const QByteArray& match) {
    return [match](MainWindowFixture& fx, TForm1*) { fx.sim->vanishAfterReplyTo(match); };
}

const QList<Fault>& faults() {
    static const QList<Fault> all = {
        {"no fault", "line", When::AtStart, nullptr, nullptr},
        {"replies one byte at a time", "line", When::AtStart, [](SimBusOptions& o) { o.faults.byteByByte = true; },
         nullptr},
        {"garbage before every 7th reply", "line", When::AtStart, [](SimBusOptions& o) { o.faults.garbageEvery = 7; },
         nullptr},
        {"value lines end in CR only", "line", When::AtStart, [](SimBusOptions& o) { o.lineEnd = SimLineEnd::Cr; },
         nullptr},
        {"value lines end in CR LF", "line", When::AtStart, [](SimBusOptions& o) { o.lineEnd = SimLineEnd::CrLf; },
         nullptr},
        {"bus of two, a broadcast acknowledged drive by drive", "line", When::AtStart,
         [](SimBusOptions& o) {
             o.addresses = {1, 3};
             o.broadcastAcks = SimBroadcastAcks::Separate;
             o.broadcastGapMs = 20;
         },
         nullptr},
        {"every reply 300 ms late", "line", When::AtStart, [](SimBusOptions& o) { o.faults.delayMs = 300; }, nullptr},
        {"every reply 2500 ms late, past the connection watchdog", "line", When::AtStart,
         [](SimBusOptions& o) { o.faults.delayMs = 2500; }, nullptr},
        {"reply 1 dropped (search)", "line", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {1}; },
         nullptr},
        {"reply 3 dropped (search)", "line", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {3}; },
         nullptr},
        {"reply 6 dropped", "line", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {6}; }, nullptr},
        {"reply 10 dropped", "line", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {10}; }, nullptr},
        {"reply 15 dropped", "line", When::AtStart, [](SimBusOptions& o) { o.faults.dropReplies = {15}; }, nullptr},
        {"list load: a listing reply dropped", "line", When::AtStart, nullptr, drop("listp")},
        {"device vanishes after reply 4", "line", When::AtStart, [](SimBusOptions& o) { o.faults.vanishAfter = 4; },
         nullptr},
        {"list load: device vanishes and comes back", "line", When::AtStart, nullptr, vanish("listp"), Phase::None,
         1000},
        {"search probe answered past its step (Timer1, 400 ms)", "line", When::AtStart, nullptr, delay("#*quit", 700)},
        {"address query answered past its wait (Timer16)", "line", When::AtStart, nullptr, delay("#*P1050?", 1500)},
        {"version answered past the version guard (1.5 s)", "line", When::AtStart, nullptr, delay("ver\r", 2500)},
        {"listing answered past the list-load watchdog (Timer11, 2 s)", "line", When::AtStart, nullptr,
         delay("listp", 3000)},
        {"poll: reply dropped", "line", When::AfterLoad, nullptr,
         [](MainWindowFixture& fx, TForm1*) { fx.sim->dropNextReply(); }},
        {"poll: answered past the connection watchdog (Timer9, 10 s while polling)", "line", When::AfterLoad, nullptr,
         delay("P336?", 11000)},
        {"poll: reconnect probe answered past its tick (Timer10, 1 s)", "line", When::AfterLoad, nullptr,
         [](MainWindowFixture& fx, TForm1*) {
             fx.sim->dropNextReply();
             fx.sim->delayReplyTo("#1\r", 1500);
         }},
        {"bus of two: the chosen address answered past the address-probe watchdog (Timer8, 500 ms a drive)", "line",
         When::AfterLoad,
         [](SimBusOptions& o) {
             o.addresses = {1, 3};
         },
         [](MainWindowFixture& fx, TForm1* f) {
             fx.sim->delayReplyTo("#3\r", 1500);
             const QList<QListWidgetItem*> items = f->ui->ListBox1->findItems("3", Qt::MatchExactly);
             QCOMPARE(items.size(), 1);
             f->ui->ListBox1->setCurrentItem(items.first());
             f->Manual->ListBox1DblClick();
             QVERIFY(f->link.addressProbeTimeout.isActive());
         }},
        {"poll: a burst of garbage", "line", When::AfterLoad, nullptr,
         [](MainWindowFixture&, TForm1*) {
             QByteArray junk;
             for (int i = 0; i < 8192; ++i) junk += char((i * 7919) & 0xFF);
             InprocPort::find("a")->deliver(junk);
         }},
        {"poll: a 10 MB line without CR", "line", When::AfterLoad, nullptr,
         [](MainWindowFixture&, TForm1*) {
             const QByteArray chunk(64 * 1024, 'x');
             for (int i = 0; i < 160; ++i) InprocPort::find("a")->deliver(chunk);
         }},
        {"poll: device vanishes and comes back", "line", When::AfterLoad, nullptr,
         [](MainWindowFixture& fx, TForm1* f) {
             InprocPort::find("a")->vanish();
             QTRY_VERIFY_WITH_TIMEOUT(!f->Serial1->Active(), 3000);
             comeBack(fx);
         }},

        {"editor write: reply dropped", "phase", When::AfterLoad, nullptr, drop(kEditorWrite), Phase::EditorWrite},
        {"editor write: device vanishes and comes back", "phase", When::AfterLoad, nullptr, vanish(kEditorWrite),
         Phase::EditorWrite, 1000},
        {"program write: a line's reply dropped", "phase", When::AfterLoad, nullptr, drop(kProgramLine),
         Phase::ProgramWrite},
        {"program write: a line answered past the program-line watchdog (Timer7, 4 s)", "phase", When::AfterLoad,
         nullptr, delay(kProgramLine, 5000), Phase::ProgramWrite},
        {"program write: device vanishes and comes back", "phase", When::AfterLoad, nullptr, vanish(kProgramLine),
         Phase::ProgramWrite, 1000},
        {"program read: listing dropped", "phase", When::AfterLoad, nullptr, drop(kProgramList), Phase::ProgramRead},
        {"program read: device vanishes and comes back", "phase", When::AfterLoad, nullptr, vanish(kProgramList),
         Phase::ProgramRead, 1000},
        {"parameter transfer: a row's reply dropped", "phase", When::AfterLoad, nullptr, drop(kTransferRow),
         Phase::Transfer},
        {"parameter transfer: a row answered past the transfer watchdog (no progress over a 10 s tick)", "phase",
         When::AfterLoad, nullptr, delay(kTransferRow, 21000), Phase::Transfer},
        {"parameter transfer: device vanishes and comes back", "phase", When::AfterLoad, nullptr, vanish(kTransferRow),
         Phase::Transfer, 1000},
        {"encoder set-up: a step's reply dropped", "phase", When::AfterLoad, nullptr, drop(kEncoderStep),
         Phase::Encoder},
        {"encoder set-up: a step answered past its guard (10 s)", "phase", When::AfterLoad, nullptr,
         delay(kEncoderStep, 11000), Phase::Encoder},
        {"encoder set-up: device vanishes and comes back", "phase", When::AfterLoad, nullptr, vanish(kEncoderStep),
         Phase::Encoder, 1000},
    };
    return all;
}

int gridRow(TForm1& f, const QString& name) {
    auto* t = f.ui->StringGrid2;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1) && t->item(r, 1)->text() == name) return r;
    return -1;
}

// Starts the phase as the user would.
void startPhase(Phase phase, MainWindowFixture& fx, TForm1& f) {
    switch (phase) {
    case Phase::None: break;
    case Phase::EditorWrite: {
        f.BitBtn2Click();  // the full view: every parameter has a row
        const int row = gridRow(f, "P1010");
        QVERIFY(row >= 0);
        f.Editor->editor().rowClicked(3, row + 1);  // the grid counts its heading row
        QVERIFY(f.Editor->editor().isOpen());
        f.ui->Edit1->setText("2000");
        f.Editor->editor().confirm();
        break;
    }
    case Phase::ProgramWrite: f.Program->Control.DRIX_Programm_Speichern(); break;
    case Phase::ProgramRead: f.Program->DRIXffnen1Click(); break;
    case Phase::Transfer:
        QVERIFY(f.Files->Sets.loadFrom(fx.dir.filePath("drive.par")));
        f.ui->Button8->click();
        break;
    case Phase::Encoder:
        f.ui->EncoderAutoset1->trigger();
        QVERIFY(f.S.EncoderSetupActive);
        break;
    }
}

// The phase is over: done, or given up with the failure shown.
bool phaseOver(Phase phase, TForm1& f) {
    switch (phase) {
    case Phase::None: return true;
    case Phase::EditorWrite: return !f.Editor->editor().isOpen();
    case Phase::ProgramWrite: return !f.Program->Control.downloadRunning();
    case Phase::ProgramRead: return !f.S.ProgramReadActive;
    case Phase::Transfer: return !f.Files->Sets.TransferActive;
    case Phase::Encoder: return !f.S.EncoderSetupActive;
    }
    return true;
}

// The link's state in words, for a row that does not settle.
QString state(MainWindowFixture& fx, TForm1& f) {
    const Command* head = f.Queue.head();
    return QStringLiteral("connected %1, enabled %2, polling %3, probe %4, queue %5 (head %6), armed %7, port %8, "
                          "message box %9, messages: %10")
        .arg(f.S.Connected)
        .arg(f.isEnabled())
        .arg(f.S.PollingActive)
        .arg(f.link.reconnectProbe.isActive())
        .arg(f.Queue.size())
        .arg(head ? QString::fromLatin1(head->text.toPercentEncoding()) : QString())
        .arg(fx.sim->armedFaultsPending())
        .arg(InprocPort::find("a") != nullptr)
        .arg(f.OKBottomDlg->isVisible())
        .arg(f.ShownMessages.join(" / "));
}

QString outcome(TForm1& f, const QStringList& messages) {
    QString said;
    if (!messages.isEmpty()) said = QStringLiteral("; said \"%1\"").arg(messages.join(" / ").simplified());
    if (loaded(f)) return QStringLiteral("connected, list loaded") + said;
    if (f.link.reconnectProbe.isActive())
        return QStringLiteral("reconnect probe running; shows \"%1\"").arg(f.ui->Label2->text()) + said;
    if (!said.isEmpty()) return QStringLiteral("reported") + said;
    return QStringLiteral("stopped; shows \"%1\"").arg(f.ui->Label2->text());
}

}

class TestFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void fault_data() {
        QTest::addColumn<int>("row");
        const QByteArray group = qgetenv("DRIX_FAULT_GROUP");
        for (int i = 0; i < faults().size(); ++i)
            if (group.isEmpty() || group == faults()[i].group) QTest::newRow(faults()[i].name) << i;
    }

    void fault() {
        QFETCH(int, row);
        const Fault& fault = faults()[row];
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.writeFile("drive.par", kParameterFile);
        SimBusOptions o;
        if (fault.options) fault.options(o);
        fx.attachSim(o);
        fx.sim->onVanish = [&fx, back = fault.returnAfterMs] {
            InprocPort::find("a")->vanish();
            if (back > 0) QTimer::singleShot(back, [&fx] { comeBack(fx); });
        };
        if (fault.when == When::AtStart && fault.inject) fault.inject(fx, nullptr);
        TForm1& f = fx.create();
        const QString settings = fx.dir.filePath("DRIX.ini");
        Peaks peaks(f);

        QElapsedTimer clock;
        clock.start();
        double cpu = processCpuSeconds();
        QString editorBefore;
        QStringList messages;
        double phaseEndedAt = -1;
        if (fault.when == When::AfterLoad) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(f), kSettleMs);
            if (fault.phase == Phase::ProgramWrite) f.Program->setEditorText(kProgram);
            if (fault.phase == Phase::ProgramRead) {
                SimDrive* drive = fx.sim->drive(1);
                drive->execute("new");
                for (const QString& line : kProgram.split('\n', Qt::SkipEmptyParts)) drive->execute(line);
                drive->execute("quit");
            }
            editorBefore = f.Program->editorText();
            f.ShownMessages.clear();
            clock.restart();
            cpu = processCpuSeconds();
            fault.inject(fx, &f);
            startPhase(fault.phase, fx, f);
            // The phase ends or gives up, confirming what the controller says.
            QElapsedTimer phaseClock;
            phaseClock.start();
            while (!phaseOver(fault.phase, f) && phaseClock.elapsed() < kSettleMs) {
                if (f.OKBottomDlg->isVisible()) f.OKBottomDlg->OKBtnClick();
                QTest::qWait(20);
            }
            QVERIFY2(phaseOver(fault.phase, f), qPrintable("the phase never ended: " + state(fx, f)));
            phaseEndedAt = clock.elapsed() / 1000.0;
            messages = f.ShownMessages;
            if (f.Form4->isVisible()) messages << f.Form4->ui->Label1->text();  // the encoder set-up's result
            // The fault is noticed, or was harmless: either way the poll runs
            // on, answered, and the link is connected and idle in the end.
            // A query as the poll would send it, with the connection
            // watchdog the poll keeps running.
            QTRY_VERIFY2_WITH_TIMEOUT(!fx.sim->armedFaultsPending() && InprocPort::find("a") &&
                                          !f.link.reconnectProbe.isActive() && f.Queue.empty(),
                                      qPrintable(state(fx, f)), kSettleMs);
            const int before = fx.sim->commandCount();
            f.link.send("#1P1010?\r", rkStatus);
            f.restartConnectionWatchdog();
            QTRY_VERIFY_WITH_TIMEOUT(fx.sim->commandCount() > before && f.Queue.empty() && loaded(f), kSettleMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(settled(f), kSettleMs);
            messages = f.ShownMessages;
        }
        const double wall = clock.elapsed() / 1000.0;
        const double ratio = wall > 0 ? (processCpuSeconds() - cpu) / wall : 0;
        if (!InprocPort::find("a")) comeBack(fx);
        if (f.link.reconnectProbe.isActive())
            QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), kSettleMs);

        QVERIFY2(peaks.rxText <= 256 * 1024, qPrintable(QString::number(peaks.rxText)));
        QVERIFY2(peaks.queue < 100, qPrintable(QString::number(peaks.queue)));
        QVERIFY(settingsWhole(settings, kAutoscan));
        QCOMPARE(fileBytes(fx.dir.filePath("drive.par")), kParameterFile);
        // The program editor keeps what the user wrote through a failed
        // write; a read that fails leaves no half listing in it.
        if (fault.phase == Phase::ProgramWrite) QCOMPARE(f.Program->editorText(), editorBefore);
        if (fault.phase == Phase::ProgramRead)
            QVERIFY2(f.Program->editorText().isEmpty() || f.Program->editorText() == kProgram,
                     qPrintable(f.Program->editorText()));
        // A busy loop while the fault lasts would keep a core at 100 %.
        if (wall > 1.0) QVERIFY2(ratio < 0.9, qPrintable(QStringLiteral("CPU %1 of wall time").arg(ratio)));
        const QString phaseEnd = phaseEndedAt >= 0 && fault.phase != Phase::None
                                     ? QStringLiteral(" (task over after %1 s)").arg(phaseEndedAt, 0, 'f', 1)
                                     : QString();
        qInfo("| %s | %s%s | %.1f s | %.2f |", fault.name, qPrintable(outcome(f, messages)), qPrintable(phaseEnd), wall,
              ratio);
    }
};

QTEST_MAIN(TestFaultMatrix)
#include "test_fault_matrix.moc"
