#pragma once
// One connection to the drives, as both front ends hold it: the state the
// subsystems share, the status poll, the link, and the serial line the link
// reads from and writes to. What arrives on the line goes straight to the
// link's reader; no window sits in between.
#include "core/Shared.h"
#include "link/Link.h"
#include "link/SerialLinkPort.h"
#include "link/StatusPoll.h"
#include "serial/Serial.h"

class DriveSession {
public:
    DriveSession();
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    Shared S;
    StatusPoll Poll{S};
    Link link{S, Poll};
    // The data line and the modem lines of the one port, opened together.
    TSerial Serial1;
    TSerPort SerPort1;

    // Before a search from the menu: the link and each subsystem forget
    // the last connection, each by its own rule.
    void resetForSearch();

private:
    SerialLinkPort port_{&Serial1, &SerPort1};
};
