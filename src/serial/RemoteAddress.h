#pragma once
// A port that is a serial device server on the network rather than a device
// file: "rfc2217://host:port" (Telnet with the COM port option: the line
// settings go to the server's port), "rfc2217+tls://host:port" (the same over
// TLS, the server's certificate checked), or "tcp://host:port?baud=N" (a raw
// socket; the server's line speed is fixed, so it is given here).
#include <QString>

struct RemoteAddress {
    enum Kind { None, Rfc2217, Rfc2217Tls, RawTcp };
    Kind kind = None;
    QString host;
    quint16 port = 0;
    int fixedBaud = 0;  // RawTcp: the server's line speed
    QString error;      // a malformed address: what is wrong, in words

    bool valid() const { return kind != None && error.isEmpty(); }
    bool telnet() const { return kind == Rfc2217 || kind == Rfc2217Tls; }
    // "10.0.0.5:4001" (IPv6 hosts in brackets).
    QString hostAndPort() const;
};

// True for anything that names a network port ("rfc2217://", "rfc2217+tls://",
// "tcp://"), well-formed or not.
bool IsRemotePortPath(const QString& path);
// Reads a network port's address; kind None for a device path.
RemoteAddress ParseRemoteAddress(const QString& path);
// The line speed a port cannot leave (tcp://...?baud=N), 0 for any other.
int FixedBaudOfPort(const QString& path);
