#pragma once
// Holds and resumes the status poll: its timer (cycleTimer) and PollingActive
// always change together.
#include "core/Shared.h"
#include "util/TimerStart.h"

#include <QTimer>

class StatusPoll {
public:
    explicit StatusPoll(ManualShared& s) : s_(s) { cycleTimer.setInterval(250); }

    // Each tick may send a cycle of status queries (the window's Timer3).
    QTimer cycleTimer;

    // Stops the poll while a command sequence holds the line.
    void hold() {
        cycleTimer.stop();
        s_.PollingActive = false;
    }
    // Lets it run again; a running timer keeps its countdown.
    void resume() {
        startUnlessRunning(cycleTimer);
        s_.PollingActive = true;
    }
    bool active() const { return s_.PollingActive; }

private:
    ManualShared& s_;
};
