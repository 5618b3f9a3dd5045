#pragma once
// Helpers for the serial tests: a manager set up from a port string, and a
// pseudo-terminal whose master side plays the controller.
#include "serial/Serial.h"
#include "serial/InprocPort.h"

#include <QCoreApplication>
#include <QString>

// Rebuilds the global port manager from `ports` (DRIX_PORTS syntax), with no
// ports.ini and no automatic devices unless a device folder is given.
inline void ResetPorts(const QString& ports, bool watch = false,
                       const QString& deviceDir = QStringLiteral("/nonexistent-devices"),
                       const QString& sysDir = QStringLiteral("/sys"), const QString& portsFile = QString()) {
    TCOMManagerConfig c;
    c.PortsVariable = ports;
    c.PortsFile = portsFile;
    c.DeviceDir = deviceDir;
    c.SysDir = sysDir;
    c.UdevControl = QStringLiteral("/nonexistent-udev-control");
    c.Watch = watch;
    c.QuietTimeMs = 20;
    COMManager().Reset(c);
}

// Counts the manager's calls of DoCOMRemoved.
class CountingSerial : public TSerial {
public:
    int removedCalls = 0;
    void DoCOMRemoved() override {
        ++removedCalls;
        TSerial::DoCOMRemoved();
    }
};

// A failed open, for a test's failure message: the fault's number and detail.
inline QByteArray problemOf(const TCustomSerial& s) {
    const PortProblem p = s.LastProblem();
    return "fault " + QByteArray::number(int(p.Fault)) + " " + p.Path.toUtf8() + " " + p.Detail.toUtf8();
}

// Runs every queued call and posted event, including the ones they post.
// The main window's Serial1, as set up in its layout.
inline void setUpLikeSerial1(TSerial& s) {
    s.setThreadPriority(tpTimeCritical);
    s.setBufSizeTrm(4096);
    s.setBufSizeRec(4096);
    s.setXOffLimit(1600);
    s.setXOnLimit(400);
    s.setAbortOnError(true);
    s.setSyncEventHandling(true);
}

inline void DrainPostedEvents() {
    for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
}

// The master side of a pseudo-terminal; the slave path is what the tool opens.
class Pty {
public:
    Pty();
    ~Pty();
    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slave; }
    int master() const { return m_master; }
    qsizetype write(const QByteArray& bytes);  // bytes written
    QByteArray readAvailable();                // what the tool wrote, without blocking
    void closeMaster();
    // Line speed the slave side was set to, read through the master.
    int slaveSpeed() const;

private:
    int m_master = -1;
    QString m_slave;
};
