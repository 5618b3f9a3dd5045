#pragma once
// The status poll at work: the poll timer's tick sends a cycle of queries, the link
// hands each reply here, both windows show it through StatusView, and positionAnimation
// animates the drive picture while the drive is not in position. The answer
// to an output button's query switches that output the other way.
#include "core/Shared.h"
#include "manual/StatusReply.h"

#include <QTimer>
#include <functional>

class Link;
class StatusPoll;

namespace manual {

// One step of the drive picture animation: the pictures Image2..Image6 are
// numbered 2..6; 0 means none.
struct AnimationStep {
    int hide = 0;
    int show = 0;
    bool operator==(const AnimationStep&) const = default;
};
// animatePosition's table: MotionFrame counts 1..5 and starts again at 0.
AnimationStep animationStep(int& MotionFrame);

class StatusView {
public:
    virtual ~StatusView() = default;
    // The fields of the rule that matched; unset fields stay as they are.
    // An in-position report also hides Image4..Image6.
    virtual void showStatus(const StatusDisplay& d) = 0;
    virtual void showAnimationStep(const AnimationStep& step) = 0;
    // The poll sends only while the main window takes input.
    virtual bool mainWindowEnabled() const = 0;
    // The terminal's received text (MemoRxD), when a cycle ends while the
    // user types into the terminal or stopped the poll there.
    virtual void clearTerminal() {}
};

class StatusPolling {
public:
    StatusPolling(Shared& s, Link& link, StatusPoll& poll);
    StatusPolling(const StatusPolling&) = delete;
    StatusPolling& operator=(const StatusPolling&) = delete;

    void setView(StatusView* view) { view_ = view; }
    // The readers of rkStatus and rkOutputQuery answers.
    void registerHandlers();

    // The drive picture animation, 100 ms.
    QTimer positionAnimation;

    void Timer3Timer();
    void animatePosition();

    // The trace's in-position step, set by whoever wires the trace. (The
    // encoder set-up watches the status replies itself and takes its next
    // step from the inputs reply.)
    std::function<void()> inPositionStep;

    // A cycle's queries are still queued.
    bool cycleInFlight() const;

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    StatusView* view_ = nullptr;
    bool cycleSent_ = false;

    void statusReply(const QByteArray& text);
    void outputReply(const QByteArray& text, const QByteArray& query);
};

}
