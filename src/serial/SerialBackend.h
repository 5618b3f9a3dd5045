#pragma once
// What the port components need from a device: open with line settings,
// close, read, write, queue counts, modem lines and line events. A real
// device goes through QSerialPort; "inproc:NAME" paths reach an in-process
// endpoint (InprocPort), so the whole tool can run without a terminal device.
#include "serial/PortProblem.h"
#include "serial/Serial.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct SerialLineSettings {
    int Baudrate = 9600;
    TDataBits DataBits = db_8;
    TParityBit Parity = none;
    TStopBits StopBits = sb_1;
    bool ParityCheck = false;
    bool RtsCts = false;
    bool DtrDsr = false;
    bool XOnXOff = false;
    bool RTSActive = false;
    bool DTRActive = false;
    char XOnChar = 17;
    char XOffChar = 19;
    bool DiscardInput = false;  // modem-line port: received bytes are thrown away
};

// Modem input lines, true = line on.
struct ModemLines {
    bool Cts = false, Dsr = false, Ri = false, Dcd = false;
};

enum ModemChange : unsigned { mcCts = 1, mcDsr = 2, mcRing = 4, mcDcd = 8 };

// Called with the lines after a change and which of them changed (0 for the
// first reading). Runs on the watching thread.
using ModemCallback = std::function<void(const ModemLines& lines, unsigned changes)>;

class SerialBackend : public QObject {
    Q_OBJECT
public:
    // Backend for a device path: "inproc:NAME", a network port
    // ("rfc2217://host:port", "tcp://host:port?baud=N") or a device file;
    // sysDir is where sysfs is mounted.
    static std::unique_ptr<SerialBackend> create(const QString& path, const QString& sysDir);

    ~SerialBackend() override = default;

    // false with problem() saying why.
    virtual bool open(const SerialLineSettings& settings) = 0;
    virtual void close() = 0;
    virtual qint64 read(char* data, qint64 max) = 0;
    // The queued bytes, left in the queue.
    virtual QByteArray peek() = 0;
    virtual qint64 write(const char* data, qint64 count) = 0;
    // Waits (at most timeoutMs) until `count` bytes are queued.
    virtual void waitForInput(int count, int timeoutMs) = 0;
    virtual int inQueue() = 0;
    virtual int outQueue() = 0;
    virtual void clearError() {}
    // Modem-line operations; false where the device has no such line.
    virtual bool setDtr(bool on) = 0;
    virtual bool setRts(bool on) = 0;
    virtual bool setBreak(bool on) = 0;
    virtual bool readModemLines(ModemLines& lines) = 0;
    // Watches the modem input lines; false when the device cannot report changes.
    virtual bool startModemWatch(ModemCallback callback, TThreadPriority priority) = 0;
    virtual void stopModemWatch() = 0;

    PortProblem problem() const { return m_problem; }
    bool lost() const { return m_lost; }

signals:
    void readyRead();   // new bytes in the input queue
    void txEmpty();     // everything handed over has been written
    void lineError();   // a read or write failed, the device is still there
    void deviceLost();  // the device hung up or vanished; sent once

protected:
    void markLost() {
        if (m_lost) return;
        m_lost = true;
        emit deviceLost();
    }
    void fail(PortFault fault, const QString& detail = QString()) {
        m_problem = PortProblem{};
        m_problem.Fault = fault;
        m_problem.Detail = detail;
    }
    PortProblem m_problem;

private:
    bool m_lost = false;
};
