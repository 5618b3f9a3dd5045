#pragma once
// A serial device through QSerialPort (termios, custom rates, exclusive open
// with TIOCEXCL and a lock file), with the device's own queue counts and a
// hang-up check that QSerialPort does not make itself.
#include "serial/SerialBackend.h"

#include <QSerialPort>
#include <memory>

class ModemWatch;

class QtSerialBackend : public SerialBackend {
    Q_OBJECT
public:
    QtSerialBackend(const QString& path, const QString& sysDir);
    ~QtSerialBackend() override;
    bool open(const SerialLineSettings& settings) override;
    void close() override;
    qint64 read(char* data, qint64 max) override;
    QByteArray peek() override;
    qint64 write(const char* data, qint64 count) override;
    void waitForInput(int count, int timeoutMs) override;
    int inQueue() override;
    int outQueue() override;
    void clearError() override { m_port.clearError(); }
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool readModemLines(ModemLines& lines) override;
    bool startModemWatch(ModemCallback callback, TThreadPriority priority) override;
    void stopModemWatch() override;

private:
    bool applySettings(const SerialLineSettings& s);
    void onError(QSerialPort::SerialPortError error);
    void onBytesWritten();
    void onReadyRead();
    bool hungUp() const;
    void pullKernelInput();

    QString m_path;
    QString m_sysDir;
    QSerialPort m_port;
    bool m_discardInput = false;
    std::unique_ptr<ModemWatch> m_watch;
};
