#pragma once
// Run control and trace, the widget-free part: the commands, the
// step's classification of the current command (delay, jump, call, return,
// motion) and where the highlight goes after the controller has listed its
// next command. Offsets are editor offsets as described in ProgramText.h.
//
// Wiring in the main window:
//   toggleTraceMode, switching on:  queue traceOnCommands(addr); trace.start();
//                                 caret to 0 (TraceCaret is 0) ...
//   toggleTraceMode, switching off: queue traceOffCommands(addr) ...
//   trace stop sequence:          queue traceStopCommands(addr, S.TraceMode) ...
//   traceStep:                const TraceStep st = trace.step(Label12->text(), Memo2->toPlainText(), addr);
//                                 if (st.delayMs) { Button12 on; Button14 off; traceStepTimer interval *st.delayMs; start }
//                                 queue st.commands;
//                                 if (st.returned) Memo2 selection start := S.TraceCaret;
//                                 if (st.motion) { Button12 on; Button14 off }
//                                 focus Memo2; start traceStepTimer; Button14 off
//   rkTraceList, Reply::Answer (the text holds "ok" CR):
//                                 const TraceHighlight h = trace.listed(reply.text, Memo2->toPlainText());
//                                 Label12 := h.command; select h.selectionStart/Length
//                                 (TraceCaret already set; S.TraceEnded set at program end);
//                                 Done (RxText emptied, queue advanced); start traceStepTimer
//   in-position report of the status poll: if (trace.inPosition()) { Button12, Button14 on; show and focus Memo2 }
#include "core/ReplyKind.h"
#include "core/Shared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace program {

// "run" (Button1), "s" (Button2).
Command runCommand(const QByteArray& driveAddress);
Command stopCommand(const QByteArray& driveAddress);
// A stop of the program or the motion ("s", "S"): sent ahead of the queue.
bool stopsMotion(const Command& c);
// Switching trace mode on: "TRON", "RUN" (rkPlain), "List." (rkTraceList).
QList<Command> traceOnCommands(const QByteArray& driveAddress);
// Switching it off: "S", "TROFF".
QList<Command> traceOffCommands(const QByteArray& driveAddress);
// The trace stop sequence: "TROFF", and "s" while trace mode is on.
QList<Command> traceStopCommands(const QByteArray& driveAddress, bool traceMode);
// Button4: the caret line as it is when it begins with "#", else "#" + line
// (no address), followed by CR; rkPlain.
Command executeLineCommand(const QString& line);

// The step timer's interval for a delay command: when the command contains
// "D=", its first two characters are dropped and the rest read as a decimal
// number v; d, the nearest integer to v × 100, is the interval in ms when the
// rest converts completely and d is a non-negative 32-bit number. Otherwise
// nothing. "D=0" gives 0: a Qt timer of interval 0 fires at once, so the step
// button comes back without a wait.
std::optional<int> traceDelay(const QString& current);

// What traceStep does besides the widgets.
struct TraceStep {
    QList<Command> commands;     // "TR" (rkPlain), "List." (rkTraceList)
    std::optional<int> delayMs;  // a delay: traceStepTimer's interval; Button12 on, Button14 off
    bool jump = false;           // a jump or call: the next listing looks for the label
    bool call = false;           // a call; its return position was pushed if a level was free
    bool returned = false;       // a return: the caret is to go to TraceCaret
    bool motion = false;         // a motion command: MotionDone cleared; Button12 on, Button14 off
};

// Where the highlight goes after a listing.
struct TraceHighlight {
    QString command;          // Label12's text: the listed command (empty at program end)
    bool programEnd = false;  // no command listed: TraceEnded is set, caret to 0
    int selectionStart = 0;   // TraceCaret is set to it
    int selectionLength = 0;  // the command's length
};

// The trace state beyond ProgramShared (TraceColumn, JumpLabel, the return
// positions) and the rules that move it. The flags that start-up and the rest
// of the window also set (TraceCaret, TraceEnded, JumpPending, ReturnPending,
// the return levels' used flags, MotionDone) are kept in ProgramShared.
//
// Decisions, each so that the trace does not lose its place:
//  - The highlight's place is TraceCaret, not the editor's caret (which arrow
//    keys may move in trace mode).
//  - Commands are found in the editor regardless of case, a whole word (with
//    blanks or line ends around it) before a bare occurrence.
//  - After a jump or a return, TraceColumn is the column of the command then
//    highlighted, not 0, so a command that occurs again later in
//    the same line is found at its next occurrence.
//  - A jump target is the label at the start of a line ("L5 ON": the command
//    after the blanks; "L5" alone: the start of the next line), the target
//    being the word after "GT"/"GOTO"/"GS"/"GOSUB" ("GT 5" and "GT5" both go
//    to "L5"). A label not in the editor is followed as if the program went
//    on in order.
//  - Switching trace mode on clears a jump or return still pending and the
//    return levels: the program starts afresh.
class TraceLocator {
public:
    explicit TraceLocator(ProgramShared& s) : s_(s) {}

    // toggleTraceMode switching trace mode on: TraceColumn and TraceCaret := 0.
    void start();

    // traceStep: classifies current (Label12's text) and moves the state.
    TraceStep step(const QString& current, const QString& editorText, const QByteArray& driveAddress);

    // The listing step: rxText is the received reply to "List." (holding "ok"
    // CR), editorText the editor's text.
    TraceHighlight listed(const QByteArray& rxText, const QString& editorText);

    // The in-position report: true when the trace was waiting for it
    // (MotionDone was clear and is now set): enable Button12 and Button14.
    bool inPosition();

    int traceColumn() const { return traceColumn_; }
    const QString& jumpLabel() const { return jumpLabel_; }
    // Return levels 1..4.
    bool returnLevelUsed(int level) const { return s_.ReturnStackUsed.at(level - 1); }
    int returnPosition(int level) const { return returnPositions_.at(level - 1); }

    // The command listed in a reply to "List.", empty when none (program end).
    static QString listedCommand(const QByteArray& rxText, bool* programEnd = nullptr);

private:
    ProgramShared& s_;
    int traceColumn_ = 0;
    QString jumpLabel_;
    std::array<int, 4> returnPositions_{};

    TraceHighlight inOrder(const QString& command, const QString& editorText);
};

}
