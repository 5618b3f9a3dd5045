#pragma once
// A serial port on a device server across the network: "rfc2217://" speaks
// Telnet with the COM port option, so the line settings go to the server's
// port; "tcp://" is a raw socket at the server's fixed rate. The tool only
// ever connects out; it never listens.
//
// A port is opened twice, for the line (TSerial) and for its modem lines
// (TSerPort). A server takes one connection per port, so the modem-line
// opening connects nowhere: it hands DTR, RTS and break to the line's
// connection to the same address, as SET-CONTROL, best effort.
#include "serial/RemoteAddress.h"
#include "serial/SerialBackend.h"
#include "serial/TelnetCodec.h"

#include <QPointer>
#include <QTcpSocket>
#include <memory>

class NetworkBackend : public SerialBackend {
    Q_OBJECT
public:
    explicit NetworkBackend(const QString& path);
    ~NetworkBackend() override;

    // How long an open waits for the connection and for the server to take
    // the line speed.
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kSettingsTimeoutMs = 2000;
    // After a lost connection, how long each try to open the port again
    // waits; the connect itself goes on between the tries, up to the
    // connect time-out, so a server that does not answer never holds the
    // window longer than this.
    static constexpr int kReconnectWaitMs = 50;
    // Added to the link's reply time-outs on a network port: the round trip
    // and the server's own buffering.
    static constexpr int kLatencyAllowanceMs = 1000;
    // The file of certificate authorities that rfc2217+tls:// servers are
    // checked against (DRIX_TLS_CA); empty: the system's.
    static QString caFile();

    bool open(const SerialLineSettings& settings) override;
    void close() override;
    qint64 read(char* data, qint64 max) override;
    QByteArray peek() override;
    qint64 write(const char* data, qint64 count) override;
    void waitForInput(int count, int timeoutMs) override;
    int inQueue() override { return int(m_input.size()); }
    int outQueue() override;
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool readModemLines(ModemLines&) override { return false; }
    bool startModemWatch(ModemCallback, TThreadPriority) override { return false; }
    void stopModemWatch() override {}

    // The line speed the server's port keeps, 0 when it can be changed.
    int fixedBaud() const { return m_address.fixedBaud; }

private:
    bool connectSocket();
    // The connection to a port that was lost, when it is there by now.
    bool takeReconnection();
    bool negotiate(const SerialLineSettings& s);
    bool control(unsigned char value);
    void onSocketData();
    void onDisconnected();
    void onBytesWritten();
    void connectionLost();
    NetworkBackend* lineConnection() const;

    QString m_path;
    RemoteAddress m_address;
    std::unique_ptr<QTcpSocket> m_socket;
    TelnetCodec m_telnet;
    QByteArray m_input;
    bool m_modemLinesOnly = false;
    bool m_closing = false;
    bool m_baudAnswered = false;
};
