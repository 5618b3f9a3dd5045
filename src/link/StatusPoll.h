#pragma once
// Holds and resumes the status poll: its timer (Timer3) and PollingActive
// always change together.
#include "core/Shared.h"

#include <QTimer>

class StatusPoll {
public:
    explicit StatusPoll(ManualShared& s) : s_(s) { Timer3.setInterval(250); }

    QTimer Timer3;

    // Stops the poll while a command sequence holds the line.
    void hold() {
        Timer3.stop();
        s_.PollingActive = false;
    }
    // Lets it run again; a running timer keeps its countdown.
    void resume() {
        if (!Timer3.isActive()) Timer3.start();
        s_.PollingActive = true;
    }
    bool active() const { return s_.PollingActive; }

private:
    ManualShared& s_;
};
