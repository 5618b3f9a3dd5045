#pragma once
// The encoder auto set-up as a state machine: armed by the menu, it puts the
// controller into a test state on the next input status answer, moves the
// motor, reads P12 and P51, writes the factor and gives back what it changed
// (P44, P76, P160, V, W and the position). A guard timer ends a set-up that
// gets no answer: it gives back the changed parameters, reports, and lets
// the link watchdog run again, so the tool never stays in the set-up.
//
// Wiring: the handler of rkEncoderQuery is encoderReply; every status answer
// (rkStatus) goes to statusAnswer, which also keeps the last position read.
#include "core/Shared.h"
#include "link/Reply.h"
#include "parameters/ParamGrid.h"
#include "parameters/encoder/EncoderFactor.h"

#include <QTimer>
#include <functional>

// What the set-up needs from the windows and the link.
class EncoderSetupView {
public:
    virtual ~EncoderSetupView() = default;
    virtual void openTerminal() = 0;                   // Terminal1Click
    virtual void closeTerminal() = 0;                  // Button13Click
    virtual void showResult(const QString& text) = 0;  // TForm4: Label1 := text, start its Timer1
    virtual void gridChanged() = 0;                    // mirror the ParamGrid into StringGrid2
    virtual void holdLinkWatchdog() = 0;               // connection watchdog off, its interval 10000 ms
    virtual void resumeLink() = 0;                     // poll on; connection watchdog on with 10000 ms
    // For the guard: an unanswered query at the head of SendQueue is dropped.
    virtual bool headIsEncoderQuery() const = 0;
    virtual void releaseQueueHead() = 0;  // RxText emptied, Link::advanceQueue
    // Commands still wait in SendQueue: on a slow line the test state and
    // the motion may not have reached the drive yet.
    virtual bool commandsWaiting() const = 0;
};

class EncoderAutoSetup {
public:
    using Send = std::function<void(const Command&)>;
    EncoderAutoSetup(Shared& shared, ParamGrid& grid, EncoderSetupView& view, Send send);

    // Longest wait for the first input status answer: one poll period at the
    // slowest rate with a full bus can take this long.
    int ArmTimeoutMs = 120000;
    // Longest wait for each answer after that.
    int StepTimeoutMs = 10000;

    bool EncoderStarted = false;
    int EncoderStep = 0;  // 0: queryTimer asks "P12?", 1: "P51?"
    QString SavedP44;
    QString SavedP76;
    QString SavedP160;
    QString SavedPosition;
    QString SavedV;
    QString SavedW;
    // The position of the last status answer (what Label5 shows), without blanks.
    QString LastPosition;
    QString EncoderResultText;
    QTimer queryTimer;  // one-shot: the next query
    // The motion's second counts from when the test state and the motion
    // were acknowledged; until then queryTimer looks again this often.
    static constexpr int kQueueCheckMs = 50;
    static constexpr int kMotionWaitMs = 1000;
    QTimer GuardTimer;  // one-shot: the set-up got no answer

    // Menu "Encoder Auto Setup". Ignored while a set-up runs. The values to
    // give back are taken from the list as last read, loaded or edited, so
    // that the basic view, which does not show them all, loses none. The
    // position and the inputs are asked for at once, so that the set-up
    // starts even while the status poll is stopped.
    void EncoderAutoset1Click();
    // The dispatcher got an input status answer ("P1300"): queues the test
    // state once, when armed.
    void EncoderAutoset_Strings();
    // A status answer, read as the poll reads it.
    void statusAnswer(const QByteArray& reply);
    void sendNextQuery();
    // A receive event while the head of SendQueue has rkEncoderQuery; Done
    // once its value line is complete.
    ReplyUse encoderReply(const QByteArray& rxText);
    void GuardTimerTimer();
    // TForm4's Timer1 closed the pop-up.
    void popupClosed() { EncoderStarted = false; }

private:
    void readP12(const QString& value);
    void readP51(const QString& value);
    void sendAll(const QStringList& bodies);
    void finish();
    QString withLeftOut(const QString& text, const QStringList& leftOut) const;
    encoder::EncoderSavedValues savedValues() const;
    // The value of a parameter (its name as sent) in the stored list.
    QString listValue(const QString& name) const;

    Shared& s_;
    ParamGrid& grid_;
    EncoderSetupView& view_;
    Send send_;
    bool motionQueued_ = false;  // the test state waits in the queue
};
