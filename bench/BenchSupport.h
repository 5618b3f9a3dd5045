#pragma once
// What the benchmarks share: drix-sim on a pseudo-terminal as COM1, the
// tool's core on it as drix-cli runs it (link, poll, serial layer, no
// window), waiting in the event loop, the report of a time against the
// wire-time limit, and the account of where a round trip's time goes.
#include "cli/CliLine.h"
#include "serial/COMManager.h"
#include "texts/Catalogue.h"
#include "texts/Descriptions.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

// The monotonic clock in microseconds, the one drix-sim's trace uses.
inline qint64 monotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// CPU time of this process, all threads.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// One read from or write to the line, by the tool or by drix-sim.
struct TraceEvent {
    qint64 us = 0;
    qint64 bytes = 0;
};

struct Sim {
    QProcess process;
    QString link;
    QString tracePath;
    bool start(int baud, const QString& dir) {
        link = dir + QStringLiteral("/sim%1").arg(baud);
        tracePath = link + QStringLiteral(".trace");
        process.start(QStringLiteral(DRIX_SIM_EXE), {"--baud", QString::number(baud), "--drives", "1", "--pace",
                                                     "--ack-gap", "0", "--link", link, "--trace", tracePath});
        if (!process.waitForStarted(5000)) return false;
        return process.waitForReadyRead(5000);
    }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(3000);
    }
    // What drix-sim read ('r') or wrote ('w'), once it has ended.
    std::vector<TraceEvent> traced(char what) const {
        std::vector<TraceEvent> out;
        QFile f(tracePath);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[0].size() == 1 && parts[0][0] == what)
                out.push_back({parts[1].toLongLong(), parts[2].toLongLong()});
        }
        return out;
    }
    ~Sim() { stop(); }
};

// Only the ports named here, none of the machine's own devices.
inline void usePorts(const QString& ports, const QString& dir) {
    TCOMManagerConfig config;
    config.PortsVariable = ports;
    config.Watch = false;
    config.DeviceDir = dir + "/nodev";
    COMManager().Reset(config);
}

// Starts drix-sim at `baud` and makes it COM1.
inline bool startSim(Sim& sim, int baud, const QString& dir) {
    if (!sim.start(baud, dir)) {
        std::printf("drix-sim did not start\n");
        return false;
    }
    usePorts("COM1=" + sim.link, dir);
    return true;
}

// Runs the event loop, sleeping as the tool's own does, until `done` holds:
// looked at each time the loop has handled what came and is about to sleep,
// so that the time measured ends when the work did.
inline bool waitFor(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop loop;
    const QMetaObject::Connection check =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (done()) loop.quit();
        });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(check);
    return done();
}

inline double wireSeconds(quint64 bytes, int baud) {
    return double(bytes) * 10.0 / baud;
}

// The limit counts the bytes of both directions one after the other, as a
// command and its answer take turns on the line.
inline void report(const char* what, int baud, const QString& load, quint64 sent, quint64 received, double seconds,
                   bool ok) {
    const double limit = wireSeconds(sent + received, baud);
    std::printf("%-8s %6d baud: %s, %llu bytes sent + %llu received, %.3f s; wire-time limit %.3f s, ratio %.2f%s\n",
                what, baud, qPrintable(load), static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(received), seconds, limit, seconds / limit,
                ok ? "" : "  DID NOT FINISH");
}

// The texts and descriptions the window reads at start, from the working directory.
inline void loadTexts(Shared& s) {
    loadCatalogueFile(QDir::current().filePath(QString::fromLatin1(kCatalogueFileName)), s);
    reloadDescriptionFiles(QDir::currentPath(), s);
}

// The line on COM1 at `baud`, connected to drive 1.
inline bool prepare(CliLine& line, int baud) {
    QString error;
    if (!line.open(1, baud, false, &error)) {
        std::printf("COM1: %s\n", qPrintable(error));
        return false;
    }
    line.readConnectionAnswers(false);
    line.S.DriveAddress = "1";
    line.S.DriveCount = 1;
    line.S.DriveAddresses[1] = 1;
    line.S.Connected = true;
    return true;
}

// The tool's side of the line, as the link's tap sees it: each write, and
// each piece read (after the event loop handed it over).
struct ToolTrace {
    std::vector<TraceEvent> writes, reads;
    void attach(CliLine& line) {
        line.link.setTap([this](bool sent, const QByteArray& bytes) {
            (sent ? writes : reads).push_back({monotonicUs(), bytes.size()});
        });
    }
};

// Where the time of a run of commands, each written once the answer to the
// one before is in, goes. Per command: from the tool's write to drix-sim's
// read (the terminal); from there to drix-sim's write of the last byte of
// the answer, beyond the wire time of the command and the answer (drix-sim;
// negative when the next command crossed while the last acknowledgement was
// still on its way, as the line is full duplex); from that write to the
// tool's reader having the bytes (the terminal and the event loop); and from
// there to the tool's next write (the tool). Printed as parts of the wire
// time of both directions, so that the ratio is 1 plus their sum.
inline void printBreakdown(const char* what, int baud, const ToolTrace& tool, const Sim& sim) {
    const std::vector<TraceEvent> simReads = sim.traced('r'), simWrites = sim.traced('w');
    const double byteUs = std::ceil(10e6 / baud);  // as drix-sim paces
    double toSim = 0, simLate = 0, toTool = 0, turn = 0, wire = 0;
    int n = 0;
    std::size_t r = 0, w = 0, tr = 0;
    for (std::size_t i = 0; i + 1 < tool.writes.size(); ++i) {
        const qint64 written = tool.writes[i].us, next = tool.writes[i + 1].us;
        while (r < simReads.size() && simReads[r].us < written) ++r;
        if (r >= simReads.size() || simReads[r].us >= next) continue;
        const qint64 simRead = simReads[r].us;
        while (w < simWrites.size() && simWrites[w].us < simRead) ++w;
        qint64 lastWrite = -1, replyBytes = 0;
        for (std::size_t k = w; k < simWrites.size() && simWrites[k].us < next; ++k) {
            lastWrite = simWrites[k].us;
            replyBytes += simWrites[k].bytes;
        }
        while (tr < tool.reads.size() && tool.reads[tr].us < lastWrite) ++tr;
        qint64 lastRead = -1;
        for (std::size_t k = tr; k < tool.reads.size() && tool.reads[k].us <= next; ++k) lastRead = tool.reads[k].us;
        if (lastWrite < 0 || lastRead < 0) continue;
        const double commandWire = byteUs * double(tool.writes[i].bytes);
        const double replyWire = byteUs * double(replyBytes);
        toSim += double(simRead - written);
        simLate += double(lastWrite - simRead) - commandWire - replyWire;
        toTool += double(lastRead - lastWrite);
        turn += double(next - lastRead);
        wire += commandWire + replyWire;
        ++n;
    }
    if (n == 0 || wire <= 0) {
        std::printf("  %s: no round trips traced\n", what);
        return;
    }
    std::printf("  %s %d baud, %d round trips, beyond the wire time of both directions (%.0f us each): terminal "
                "to drix-sim %+.3f, drix-sim beyond its pacing %+.3f, terminal and event loop to the tool's reader "
                "%+.3f, tool to its next write %+.3f (parts of the wire time; %.0f, %.0f, %.0f, %.0f us each)\n",
                what, baud, n, wire / n, toSim / wire, simLate / wire, toTool / wire, turn / wire, toSim / n,
                simLate / n, toTool / n, turn / n);
}

}
