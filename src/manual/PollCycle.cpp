/*
 * Decides what one poll tick does without touching timers or the link: it reads the shared state
 * and the line's condition and returns the queries and the watchdog step for the caller to carry
 * out.
 */
#include "manual/PollCycle.h"

namespace manual {

QList<Command> pollQueries(const QByteArray& DriveAddress, int FirmwareVersion) {
    QList<Command> queries{{"#" + DriveAddress + "P51?\r", rkStatus}};
    auto add = [&queries](const char* body) { queries.append({QByteArray("#") + body + '\r', rkStatus}); };
    for (const char* body : {"P336?", "P11?", "P12?", "O1?", "O2?", "O3?", "O4?"}) add(body);
    if (hasAnalogueInput(FirmwareVersion)) add("ADC?");
    // The inputs come last: their reply ends the cycle.
    for (const char* body : {"P134?", "P0?", "P1300?"}) add(body);
    return queries;
}

PollTick Timer3Timer(const Shared& s, const PollLine& line) {
    PollTick tick;
    // The default step Leave lets the watchdog that was armed with the running cycle count on.
    if (line.cycleInFlight) return tick;
    const bool lineFree =
        line.TxCount == 0 && s.Connected && line.mainWindowEnabled && line.PendingCount < kMaxPendingForPoll;
    if (!lineFree) {
        tick.watchdog = WatchdogStep::RestartCountdown;
        return tick;
    }
    tick.sendCycle = true;
    // A held line still gets its cycle; only the watchdog is left stopped.
    const bool lineHeld = s.ProgramReadActive || s.TerminalTyping || s.PollingStopped;
    tick.watchdog = lineHeld ? WatchdogStep::Stop : WatchdogStep::Arm;
    tick.queries = pollQueries(s.DriveAddress, s.FirmwareVersion);
    return tick;
}

}
