#pragma once
// What the benchmarks share: drix-sim on a pseudo-terminal as COM1, waiting
// in the event loop, and the report of a time against the wire-time limit.
#include "app/Unit1.h"
#include "serial/COMManager.h"
#include "serial/Serial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <functional>

namespace bench {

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
    ~Sim() {
        process.terminate();
        process.waitForFinished(3000);
    }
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

inline bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

inline double wireSeconds(quint64 bytes, int baud) {
    return double(bytes) * 10.0 / baud;
}

// The limit counts the bytes of both directions one after the other, as a
// command and its answer take turns on the line. On a pseudo-terminal only
// the simulator paces its output; the tool's own bytes cost no wire time, so
// the ratio to the received bytes alone is printed as well.
inline void report(const char* what, int baud, const QString& load, quint64 sent, quint64 received, double seconds,
                   bool ok) {
    const double limit = wireSeconds(sent + received, baud);
    std::printf("%-8s %6d baud: %s, %llu bytes sent + %llu received, %.3f s; wire-time limit %.3f s, ratio %.2f%s\n",
                what, baud, qPrintable(load), static_cast<unsigned long long>(sent),
                static_cast<unsigned long long>(received), seconds, limit, seconds / limit,
                ok ? "" : "  DID NOT FINISH");
}

// The main window on COM1 at `baud`, connected to drive 1.
inline void prepare(TForm1& f, int baud) {
    f.Serial1->setCOMPort(1);
    f.Serial1->setBaudrate(baud);
    f.Serial1->setActive(true);
    f.S.DriveAddress = "1";
    f.S.DriveCount = 1;
    f.S.Connected = true;
}

}
