#pragma once
// The only reader of the serial line: collects received text, recognises the
// answer to the command in flight and hands it to the part that asked.
#include "core/Shared.h"
#include <QByteArray>
#include <functional>

class TForm1;

class ReplyDispatcher {
public:
    explicit ReplyDispatcher(TForm1& form);

    // Reads what arrived on Serial1 and handles it.
    void Serial1EventChar();
    // Handles one received piece (what one read returned).
    void handlePiece(QByteArray piece);

    // A value reader took its line before the acknowledgement arrived; the
    // "ok" that follows belongs to that command and must not be taken for
    // the answer to the next one.
    bool AckOwed = false;
    // A value reader has taken its line, which ends at lineEnd in RxText:
    // RxText is emptied, and what followed decides whether the line's
    // acknowledgement is still owed.
    void takeValueLine(int lineEnd);

    // Receivers built by the program, status, trace and encoder subsystems.
    // Each is called at its place in the rule order; unset, the text waits.
    std::function<void()> onProgramList;       // rkProgramList
    std::function<void()> onStatus;            // rkStatus, value line complete
    std::function<void()> onOutputQuery;       // rkOutputQuery, value line complete
    std::function<void()> onTraceList;         // rkTraceList with "ok"
    std::function<void()> onEncoderQuery;      // rkEncoderQuery
    std::function<void()> onRejectedLine;      // message during a download or transfer

private:
    TForm1& f;
    void appendToTerminal(const QByteArray& piece, int clearAbove, bool onlyIfVisible);
    void dropOwedAck();
    void applyRules(const QByteArray& head, ReplyKind kind);
    void acknowledged(ReplyKind kind);
    void settingQuery();
    void controllerMessage();
    void searchAnswers();
};
