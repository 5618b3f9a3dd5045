#pragma once
// The single first-in-first-out queue through which every command leaves.
// The head is the command in flight; it is written when it becomes the head.
#include "core/Shared.h"
#include <QByteArray>
#include <deque>
#include <functional>

class SendQueue {
public:
    // Writes a command to the port; returns false when the port is closed
    // (the command is dropped by the port but still becomes the head).
    std::function<void(const QByteArray&)> write;
    // Called after an append with the new PendingCount (Label14).
    std::function<void(int)> pendingChanged;

    // Appends a framed command; writes it at once if the queue was empty.
    Command& append(const QByteArray& text, ReplyKind kind = rkPlain, bool asked = true);
    // The head's reply is complete: drop it and write the next command.
    // Returns the new head, or nullptr when the queue became empty.
    const Command* advance();
    // Releases every record (watchdogs, reset, shutdown, master mode).
    void clear();
    // The same, handing the records over, head first.
    std::deque<Command> takeAll();
    // The reconnect probe forgets the tail so that its probe is written at
    // once. The records behind it are released too rather than orphaned, so
    // PendingCount (records behind the head) is 0 again.
    void forgetTail() { clear(); }
    // Releases the records not yet written that `which` picks (a download
    // that ended early, motion overtaken by a Stop); returns how many. The
    // head is among them only while it is held back from the line.
    int dropWaiting(const std::function<bool(const Command&)>& which);

    // While held, a command that becomes the head is not written until the
    // hold is released (a reply that cannot yet be told from another's).
    void hold() { held_ = true; }
    void release();
    bool held() const { return held_; }
    // The head is on the line (false while held, or on an empty queue).
    bool headWritten() const { return !records_.empty() && headWritten_; }

    bool empty() const { return records_.empty(); }
    const Command* head() const { return records_.empty() ? nullptr : &records_.front(); }
    Command* lastCreated() { return records_.empty() ? nullptr : &records_.back(); }
    int size() const { return static_cast<int>(records_.size()); }
    int PendingCount = 0;
    // Commands that became the head so far: tells whether the head changed.
    quint64 Sent = 0;

private:
    std::deque<Command> records_;
    bool held_ = false;
    bool headWritten_ = false;
    void writeHead();
};
