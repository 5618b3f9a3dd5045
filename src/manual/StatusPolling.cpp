/*
 * Runs the status poll between the timers, the link and the view. A timer tick gathers the line's
 * condition, lets manual::Timer3Timer decide, then sets the watchdog and queues the cycle. Replies
 * come back through the handlers, so registerHandlers has to run before they can be shown; the
 * inputs reply ends the cycle and may resume the poll. Output queries take a path of their own and
 * lead to a switching command.
 */
#include "manual/StatusPolling.h"

#include "link/Link.h"
#include "manual/OutputToggle.h"
#include "manual/PollCycle.h"

namespace manual {

// Starting from 0, five calls make one round; the fifth puts the count back to 0 before returning,
// so the next call is frame 1 again.
AnimationStep animationStep(int& MotionFrame) {
    ++MotionFrame;
    switch (MotionFrame) {
    case 1: return {6, 2};
    case 2: return {2, 3};
    case 3:
    case 4: return {4, 5};
    case 5: MotionFrame = 0; return {5, 6};
    default:
        // A frame count from elsewhere (a reset in between) starts again.
        MotionFrame = 0;
        // The empty step has 0 for both pictures, which animatePosition does not pass to the view.
        return {};
    }
}

StatusPolling::StatusPolling(Shared& s, Link& link, StatusPoll& poll) : s_(s), link_(link), poll_(poll) {
    positionAnimation.setInterval(100);
    QObject::connect(&positionAnimation, &QTimer::timeout, [this] { animatePosition(); });
}

// Both handlers capture this object, so it must outlive their use by the link. Events other than
// an answer are finished with Done and change no display.
void StatusPolling::registerHandlers() {
    link_.setHandler(rkStatus, [this](const Reply& r) {
        if (r.event == Reply::Answer) statusReply(r.text);
        return ReplyUse::Done;
    });
    link_.setHandler(rkOutputQuery, [this](const Reply& r) {
        if (r.event == Reply::Answer) outputReply(r.text, r.command);
        return ReplyUse::Done;
    });
}

bool StatusPolling::cycleInFlight() const {
    // The flag stays set when the queue is cleared before the inputs reply; the empty queue is
    // then what lets the next cycle go out.
    return cycleSent_ && !link_.Queue.empty();
}

void StatusPolling::Timer3Timer() {
    // The link is lost and its probe runs: there is no drive address to poll
    // until the probe is answered, which starts the poll again.
    if (link_.reconnectProbe.isActive()) return;
    PollLine line;
    line.TxCount = link_.TxCount();
    line.PendingCount = link_.Queue.PendingCount;
    // With no view set, the main window counts as enabled and polling goes on.
    line.mainWindowEnabled = !view_ || view_->mainWindowEnabled();
    line.cycleInFlight = cycleInFlight();
    const PollTick tick = manual::Timer3Timer(s_, line);
    switch (tick.watchdog) {
    case WatchdogStep::Leave: break;
    case WatchdogStep::RestartCountdown:
        // Not for the same command still in flight: a lost reply must end
        // in the watchdog even when every tick finds the line busy.
        link_.restartConnectionWatchdog();
        break;
    case WatchdogStep::Stop: link_.connectionWatchdog.stop(); break;
    case WatchdogStep::Arm:
        link_.connectionWatchdog.stop();
        link_.connectionWatchdog.setInterval(kPollWatchdogInterval);
        link_.connectionWatchdog.start();
        break;
    }
    if (!tick.sendCycle) return;
    // The timer rests while the cycle runs; statusReply resumes it after the inputs reply.
    poll_.cycleTimer.stop();
    cycleSent_ = true;
    for (const Command& c : tick.queries) link_.send(c.text, c.kind);
}

void StatusPolling::animatePosition() {
    const AnimationStep step = animationStep(s_.MotionFrame);
    if (view_ && (step.hide || step.show)) view_->showAnimationStep(step);
}

void StatusPolling::statusReply(const QByteArray& text) {
    const StatusDisplay d = readStatusReply(text, s_);
    if (d.inPosition) {
        if (*d.inPosition) {
            positionAnimation.stop();
            if (inPositionStep) inPositionStep();
        } else if (!positionAnimation.isActive()) {
            // Started only when idle, because starting a running QTimer begins its 100 ms again
            // and would delay the next frame.
            positionAnimation.start();
        }
    }
    if (view_) view_->showStatus(d);
    if (!d.cycleEnded) return;
    // Cleared before the poll resumes, so that a later tick does not take the ended cycle for one
    // still in flight.
    cycleSent_ = false;
    if (d.restartPoll) poll_.resume();
    if (d.clearTerminal && view_) view_->clearTerminal();
}

void StatusPolling::outputReply(const QByteArray& text, const QByteArray& query) {
    const std::optional<OutputToggle> toggle = Out_Abfrage(text, Command{query, rkOutputQuery});
    if (!toggle) return;
    link_.send(toggle->command.text, toggle->command.kind);
    // The new state is recorded once the command is handed to the link, without waiting for its
    // reply.
    recordOutputState(s_, *toggle);
}

}
