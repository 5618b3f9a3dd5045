#pragma once
// Debian's ser2net in front of a terminal device (drix-sim's), on a free
// loopback port: Telnet with the COM port option (over TLS too), or a raw
// socket at a fixed rate. The configuration lives in `dir`; the process ends
// with the object.
#include <QProcess>
#include <QString>

struct Ser2NetProcess {
    enum Kind { Rfc2217, RawTcp, Rfc2217Tls };
    // rawBaud: the device's rate, fixed for RawTcp; where an RFC 2217 client
    // has not set one yet. Rfc2217Tls: the server's key and certificate files.
    Ser2NetProcess(const QString& dir, const QString& device, Kind kind, int rawBaud = 9600, const QString& tlsKey = {},
                   const QString& tlsCert = {});
    ~Ser2NetProcess();
    // Starts it (again, on the same port); true once it accepts connections.
    bool start();
    // Kills it, as a crashed or switched-off server.
    void kill();
    // The address for a port table entry or --port.
    QString url() const;

    QProcess process;
    quint16 port = 0;

private:
    QString m_config;
    Kind m_kind;
    int m_baud;
};

// Whether a ser2net executable is installed (scripts/deps.sh installs it).
bool ser2netInstalled();
