// Status poll benchmark: the main window's poll through the real queue, the
// link's reader, a pseudo-terminal and drix-sim pacing both directions at the
// wire rate. Prints one poll cycle's time as a ratio to its wire-time limit
// at 115200 and 9600 baud, the tool's CPU share while it polls one drive at
// 115200 baud (60 s unless a number of seconds is given), and its resident
// memory.
#include "BenchSupport.h"
#include "app/ManualDisplay.h"
#include "app/Unit1.h"
#include "connection/RateTables.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
using namespace bench;

void preparePoll(TForm1& f, int baud) {
    prepare(f, baud);
    f.S.FirmwareVersion = 400;  // with the analogue input: 12 queries
    f.setEnabled(true);
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Cycles sent one after the other (the poll timer itself held), each as soon
// as the one before has ended.
void cycleBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    preparePoll(f, baud);
    f.Poll.hold();
    const int n = 20;
    const quint64 w0 = f.link.BytesWritten, r0 = f.link.BytesRead;
    QElapsedTimer t;
    t.start();
    int done = 0;
    for (; done < n; ++done) {
        f.Timer3Timer();
        if (!waitFor([&] { return f.Queue.empty(); }, 20000)) break;
        f.Poll.hold();
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    const quint64 sent = f.link.BytesWritten - w0, received = f.link.BytesRead - r0;
    // Both directions take turns on a real line; on a pseudo-terminal only
    // the simulator's bytes cost wire time, so that ratio is printed as well.
    const double limit = wireSeconds(sent + received, baud);
    const double receivedLimit = wireSeconds(received, baud);
    std::printf("poll cycle %6d baud: %d cycles of 12 queries, %llu bytes sent + %llu received, %.3f s "
                "(%.1f ms a cycle); wire-time limit %.3f s, ratio %.2f (to the received bytes alone %.2f)%s\n",
                baud, done, static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received), seconds,
                done ? seconds * 1000 / done : 0.0, limit, limit > 0 ? seconds / limit : 0.0,
                receivedLimit > 0 ? seconds / receivedLimit : 0.0, done == n ? "" : "  DID NOT FINISH");
}

// The poll as it runs after a connection, at the poll period of the rate.
void cpuBench(int baud, int seconds, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    preparePoll(f, baud);
    f.Poll.cycleTimer.setInterval(searchRateTimers(baud).timer3Base);
    const quint64 r0 = f.link.BytesRead;
    int cycles = 0;
    // Connected after the poll's own handler: a tick that sent a cycle left it in flight.
    QObject::connect(&f.Poll.cycleTimer, &QTimer::timeout, [&] { cycles += f.Status->Polling.cycleInFlight(); });
    f.Poll.resume();
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    // An idle event loop, as the tool's own: nothing here spins.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    f.Poll.hold();
    std::printf("polling  %6d baud for %.1f s (Timer3 %d ms): %d cycles, %llu bytes received; "
                "CPU %.3f s, %.2f %% of one core (aim: under 1 %%)\n",
                baud, wall, f.Poll.cycleTimer.interval(), cycles,
                static_cast<unsigned long long>(f.link.BytesRead - r0), cpu, 100.0 * cpu / wall);
}
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));
    for (int baud : {115200, 9600}) cycleBench(baud, dir.path());
    cpuBench(115200, seconds, dir.path());
    std::printf("resident memory: %ld kB now, %ld kB at most\n", statusKb("VmRSS:"), statusKb("VmHWM:"));
    return 0;
}
