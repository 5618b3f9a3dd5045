#pragma once
// What the benchmarks share: drix-sim on a pseudo-terminal as COM1, the
// tool's core on it as drix-cli runs it (link, poll, serial layer, no
// window), waiting in the event loop, and the report of a time against the
// wire-time limit.
#include "cli/CliLine.h"
#include "link/ReplyRules.h"
#include "serial/COMManager.h"
#include "service/VersionReader.h"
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
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

// CPU time of this process, all threads.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Sim {
    QProcess process;
    QString link;
    bool start(int baud, const QString& dir) {
        link = dir + QStringLiteral("/sim%1").arg(baud);
        process.start(QStringLiteral(DRIX_SIM_EXE),
                      {"--baud", QString::number(baud), "--drives", "1", "--pace", "--ack-gap", "0", "--link", link});
        if (!process.waitForStarted(5000)) return false;
        return process.waitForReadyRead(5000);
    }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(3000);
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

// The answers the window reads on every connection: the drive's language
// and listing format, and its firmware version.
inline void readConnectionAnswers(CliLine& line) {
    Shared& s = line.S;
    line.link.setHandler(rkSettingQuery, [&s](const Reply& r) {
        const QByteArray value = replyrules::valueOfLine(r.text);
        if (r.text.contains("P265"))
            s.Language = value == "0" ? 1 : 2;
        else
            s.P1017Is2 = value == "2";
        return ReplyUse::Done;
    });
    line.link.setHandler(rkVersion, [&s](const Reply& r) {
        const VersionAnswer v = readVersionAnswer(r.text, s.RS485Mode);
        if (!v.complete) return ReplyUse::Wait;
        s.FirmwareVersion = v.FirmwareVersion;
        s.P1028Text = v.P1028Text;
        s.ExtendedFirmware = v.ExtendedFirmware;
        return ReplyUse::Done;
    });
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
    readConnectionAnswers(line);
    line.S.DriveAddress = "1";
    line.S.DriveCount = 1;
    line.S.DriveAddresses[1] = 1;
    line.S.Connected = true;
    return true;
}

}
