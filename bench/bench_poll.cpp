// Status poll benchmark: the window's poll, without the window, through the real queue, the
// link's reader, a pseudo-terminal and drix-sim pacing both directions at the
// wire rate. Prints one poll cycle's time as a ratio to its wire-time limit
// at 115200 and 9600 baud, the tool's CPU share while it polls one drive at
// 115200 baud (60 s unless a number of seconds is given), and its resident
// memory.
#include "BenchSupport.h"
#include "connection/RateTables.h"
#include "manual/StatusPolling.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

// The poll of a connected line, with its readers of the answers; no view,
// so it sends as while the main window takes input.
bool preparePoll(CliLine& line, manual::StatusPolling& polling, int baud) {
    loadTexts(line.S);
    if (!prepare(line, baud)) return false;
    line.S.FirmwareVersion = 400;  // with the analogue input: 12 queries
    polling.registerHandlers();
    return true;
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
    CliLine line;
    manual::StatusPolling polling(line.S, line.link, line.Poll);
    if (!preparePoll(line, polling, baud)) return;
    line.Poll.hold();
    const int n = 20;
    const quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
    QElapsedTimer t;
    t.start();
    int done = 0;
    for (; done < n; ++done) {
        polling.Timer3Timer();
        if (!waitFor([&] { return line.link.Queue.empty(); }, 20000)) break;
        line.Poll.hold();
    }
    const double seconds = t.nsecsElapsed() / 1e9;
    const quint64 sent = line.link.BytesWritten - w0, received = line.link.BytesRead - r0;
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
    CliLine line;
    manual::StatusPolling polling(line.S, line.link, line.Poll);
    if (!preparePoll(line, polling, baud)) return;
    QTimer& timer3 = line.Poll.cycleTimer;
    timer3.setInterval(searchRateTimers(baud).timer3Base);
    QObject::connect(&timer3, &QTimer::timeout, [&polling] { polling.Timer3Timer(); });
    const quint64 r0 = line.link.BytesRead;
    int cycles = 0;
    // Connected after the poll's own handler: a tick that sent a cycle left it in flight.
    QObject::connect(&timer3, &QTimer::timeout, [&] { cycles += polling.cycleInFlight(); });
    line.Poll.resume();
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    // An idle event loop, as the tool's own: nothing here spins.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    line.Poll.hold();
    std::printf("polling  %6d baud for %.1f s (Timer3 %d ms): %d cycles, %llu bytes received; "
                "CPU %.3f s, %.2f %% of one core (aim: under 1 %%)\n",
                baud, wall, timer3.interval(), cycles, static_cast<unsigned long long>(line.link.BytesRead - r0), cpu,
                100.0 * cpu / wall);
}
}

int main(int argc, char* argv[]) {
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QCoreApplication app(argc, argv);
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
