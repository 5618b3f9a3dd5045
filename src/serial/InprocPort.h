#pragma once
// In-process serial endpoints. A port table entry "COMn=inproc:NAME" makes
// the tool talk to the endpoint NAME instead of a device: the controller side
// (a test, the simulator library) sees what the tool wrote and the line
// settings it chose, delivers bytes, sets modem lines and can pull the plug.
#include "serial/SerialBackend.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class InprocBackend;

class InprocPort {
public:
    // The endpoint NAME; an existing one is returned, a vanished one replaced.
    static InprocPort* create(const QString& name);
    static InprocPort* find(const QString& name);  // nullptr when absent or vanished
    static void remove(const QString& name);       // like vanish(), then forgotten
    static constexpr const char* kPrefix = "inproc:";

    QString name() const { return m_name; }
    bool isOpen() const;
    bool present() const { return m_present; }

    // Line settings of the last open, and the output lines as the tool set them.
    SerialLineSettings settings() const { return m_settings; }
    int baud() const { return m_settings.Baudrate; }
    TDataBits dataBits() const { return m_settings.DataBits; }
    TParityBit parity() const { return m_settings.Parity; }
    TStopBits stopBits() const { return m_settings.StopBits; }
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    bool breakOn() const { return m_break; }

    // Bytes from the controller side. The tool hears of them later, from its
    // event loop; while the port is closed they are lost, as on a real line.
    void deliver(const QByteArray& bytes);
    // Bytes the tool wrote, called inside its write.
    std::function<void(const QByteArray&)> onWrite;
    // Modem input lines as the controller side drives them.
    void setModemLines(const ModemLines& lines);
    ModemLines modemLines() const { return m_lines; }
    // Acts like an unplugged device.
    void vanish();

    // Told when endpoints come and go (the port manager's device watch).
    static void setChangeHook(std::function<void()> hook);

    explicit InprocPort(const QString& name) : m_name(name) {}

private:
    friend class InprocBackend;
    static std::shared_ptr<InprocPort> findShared(const QString& name);
    static void notifyChange();

    QString m_name;
    bool m_present = true;
    SerialLineSettings m_settings;
    bool m_dtr = false, m_rts = false, m_break = false;
    ModemLines m_lines;
    mutable QMutex m_mutex;  // guards m_input and m_backend for deliveries from other threads
    QByteArray m_input;
    QPointer<InprocBackend> m_backend;
};

class InprocBackend : public SerialBackend {
    Q_OBJECT
public:
    explicit InprocBackend(const QString& name) : m_name(name) {}
    ~InprocBackend() override;
    bool open(const SerialLineSettings& settings) override;
    void close() override;
    qint64 read(char* data, qint64 max) override;
    qint64 write(const char* data, qint64 count) override;
    QByteArray peek() override;
    void waitForInput(int, int) override {}
    int inQueue() override;
    int outQueue() override { return 0; }
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool readModemLines(ModemLines& lines) override;
    bool startModemWatch(ModemCallback callback, TThreadPriority) override;
    void stopModemWatch() override;

private:
    friend class InprocPort;
    void inputArrived();
    void endpointGone();

    QString m_name;
    std::shared_ptr<InprocPort> m_port;
    SerialLineSettings m_settings;
    ModemCallback m_watch;
};
