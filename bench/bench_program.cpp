// Program transfer benchmark: a 999-line program written to drix-sim and read
// back, through the real queue, the link's reader, a pseudo-terminal and the
// simulator pacing both directions at the wire rate. Prints each time as a
// ratio to the wire-time limit (bytes sent and received x 10 bit / baud).
#include "BenchSupport.h"
#include "app/ProgramDisplay.h"
#include "program/ProgramText.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <ctime>

namespace {
using namespace bench;

// CPU time of the tool's process, all threads: its own share of a transfer,
// apart from the waiting on the line and on the simulator's clock.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Waits in the event loop without spinning, so that the CPU time measured
// is the tool's work.
bool waitSleeping(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

void reportCpu(double cpu, quint64 sent, quint64 received, int baud) {
    std::printf("         tool CPU %.3f s, %.2f of the wire-time limit\n", cpu,
                cpu / wireSeconds(sent + received, baud));
}

QString programText() {
    QStringList lines{"L1 ON"};
    for (int i = 1; i < 997; ++i) {
        switch (i % 4) {
        case 0: lines << QStringLiteral("W=%1 E").arg(i * 10); break;
        case 1: lines << QStringLiteral("O1=1 D=0.%1").arg(i % 10); break;
        case 2: lines << QStringLiteral("L%1 X=%2").arg(i + 1).arg(i); break;
        default: lines << QStringLiteral("IF X=%1 GS 3").arg(i); break;
        }
    }
    lines << "L3 RT"
          << "GT 1";
    return program::editorText(lines);
}

void transferBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    prepare(f, baud);
    program::ProgramControl& c = f.Program->Control;
    const QString text = programText();
    f.Program->setEditorText(text);
    const int timeout = int(wireSeconds(200000, baud) * 1000) + 10000;

    quint64 w0 = f.link.BytesWritten, r0 = f.link.BytesRead;
    QElapsedTimer t;
    t.start();
    double cpu0 = cpuSeconds();
    c.DRIX_Programm_Speichern();
    bool ok = waitSleeping([&] { return !c.downloadRunning() && f.Queue.empty(); }, timeout) && c.rejectedLines() == 0;
    report("write", baud, QStringLiteral("999 lines"), f.link.BytesWritten - w0, f.link.BytesRead - r0,
           t.nsecsElapsed() / 1e9, ok);
    reportCpu(cpuSeconds() - cpu0, f.link.BytesWritten - w0, f.link.BytesRead - r0, baud);

    f.Program->setEditorText(QString());
    w0 = f.link.BytesWritten;
    r0 = f.link.BytesRead;
    t.restart();
    cpu0 = cpuSeconds();
    c.DRIXffnen1Click();
    ok = waitSleeping([&] { return !f.S.ProgramReadActive && f.Queue.empty(); }, timeout);
    const bool same = f.Program->editorText() == text;
    report("read", baud, same ? QStringLiteral("999 lines, as written") : QStringLiteral("999 lines, DIFFERENT"),
           f.link.BytesWritten - w0, f.link.BytesRead - r0, t.nsecsElapsed() / 1e9, ok && same);
    reportCpu(cpuSeconds() - cpu0, f.link.BytesWritten - w0, f.link.BytesRead - r0, baud);
}
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (int baud : {115200, 9600}) transferBench(baud, dir.path());
    return 0;
}
