#pragma once
// One tick of the status poll (StatusPoll::cycleTimer): whether a cycle of status queries
// goes out, the queries themselves, and what happens to the connection
// watchdog (Link::connectionWatchdog). The timers themselves belong to the caller.
#include "core/Shared.h"

#include <QByteArray>
#include <QList>

namespace manual {

// Interval the connection watchdog gets when a cycle goes out: long enough
// for all replies of a cycle at the slowest rate.
constexpr int kPollWatchdogInterval = 10000;
// No cycle while this many commands or more wait behind the head.
constexpr int kMaxPendingForPoll = 10;

// Firmware above 300 has an analogue input: it is polled and shown.
inline bool hasAnalogueInput(int FirmwareVersion) {
    return FirmwareVersion > 300;
}

// The queries of one cycle, in the order the replies are read: 11 without
// the analogue input, 12 with it. All are rkStatus; only the first carries
// the drive address, the others go out as "#" + body.
QList<Command> pollQueries(const QByteArray& DriveAddress, int FirmwareVersion);

// What the line looks like at the tick; the rest comes from the shared state.
struct PollLine {
    int TxCount = 0;       // bytes still in the port's transmit queue
    int PendingCount = 0;  // commands waiting behind the head
    bool mainWindowEnabled = true;
    // Queries of the last cycle are still queued: from sending them until the
    // inputs reply ends the cycle or the queue is cleared. Other parts start
    // the poll timer freely, so the timer alone does not keep cycles apart.
    bool cycleInFlight = false;
};

enum class WatchdogStep {
    Leave,             // a cycle is out; its own watchdog supervises it
    RestartCountdown,  // stop and start again with the current interval
    Stop,              // stop; the line is held by the user or a program read
    Arm,               // stop, set kPollWatchdogInterval, start
};

struct PollTick {
    bool sendCycle = false;  // stop the poll timer, then queue `queries` in order
    WatchdogStep watchdog = WatchdogStep::Leave;
    QList<Command> queries;
};

// Timer3Timer: a cycle goes out only when none is in flight, the transmit
// queue is empty, a drive is connected, the main window is enabled and fewer
// than kMaxPendingForPoll commands wait. A refused tick restarts the
// watchdog's countdown and leaves the poll timer running to try again.
PollTick Timer3Timer(const Shared& s, const PollLine& line);

}
