#pragma once
// What the link needs of the serial port.
#include <QByteArray>

class LinkPort {
public:
    virtual ~LinkPort() = default;
    // Writes at once; returns the bytes written (0 when the port is closed).
    virtual qint64 write(const QByteArray& bytes) = 0;
    // Everything received and not read yet.
    virtual QByteArray read() = 0;
    // Opens the port again when its device vanished while the link was up.
    virtual void reopenIfVanished() = 0;
    // Bytes still waiting in the port's transmit queue.
    virtual int txCount() { return 0; }
    // How much longer than on a cable an answer may take (a port across the
    // network); 0 for a local port.
    virtual int latencyAllowanceMs() { return 0; }
};
