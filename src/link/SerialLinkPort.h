#pragma once
// The link's port over the serial components: TSerial carries the line,
// TSerPort the modem lines, both opened and closed together.
#include "link/LinkPort.h"

class TSerial;
class TSerPort;

class Link;

// The line settings every connection to the controllers starts from.
void setUpLinePort(TSerial& serial, TSerPort& serPort);

// What the port receives goes straight to the link's reader.
void receiveInto(TSerial& serial, Link& link);

class SerialLinkPort : public LinkPort {
public:
    SerialLinkPort(TSerial* serial, TSerPort* serPort) : serial_(serial), serPort_(serPort) {}
    qint64 write(const QByteArray& bytes) override;
    QByteArray read() override;
    void reopenIfVanished() override;
    int txCount() override;
    int latencyAllowanceMs() override;

private:
    TSerial* serial_;
    TSerPort* serPort_;
};
