/*
 * Commands enter at the back and leave from the front, and the front one is written once, when it
 * becomes the head or when a hold ends. headWritten_ records which of the two is still to come,
 * and PendingCount counts only the records behind the head.
 */
#include "link/SendQueue.h"

#include <algorithm>

Command& SendQueue::append(const QByteArray& text, ReplyKind kind, bool asked) {
    const bool wasEmpty = records_.empty();
    records_.push_back({text, kind, asked});
    if (!wasEmpty) {
        ++PendingCount;
        if (pendingChanged) pendingChanged(PendingCount);
    } else {
        ++Sent;
        headWritten_ = false;
        if (!held_) writeHead();
    }
    return records_.back();
}

const Command* SendQueue::advance() {
    if (records_.empty()) return nullptr;
    records_.pop_front();
    if (records_.empty()) return nullptr;
    const Command& next = records_.front();
    ++Sent;
    headWritten_ = false;
    --PendingCount;
    if (!held_) writeHead();
    return &next;
}

void SendQueue::writeHead() {
    // Set before the callback runs, so a release() called from inside it does not write the head
    // twice.
    headWritten_ = true;
    if (write) write(records_.front().text);
}

void SendQueue::release() {
    held_ = false;
    if (!records_.empty() && !headWritten_) writeHead();
}

void SendQueue::clear() {
    // A hold stays in force here, so the next command appended still waits for release().
    records_.clear();
    headWritten_ = false;
    PendingCount = 0;
}

std::deque<Command> SendQueue::takeAll() {
    std::deque<Command> all;
    all.swap(records_);
    clear();
    return all;
}

int SendQueue::dropWaiting(const std::function<bool(const Command&)>& which) {
    if (records_.empty()) return 0;
    // A head held back from the line has not been written either.
    const bool headToo = !headWritten_;
    const auto first = records_.begin() + (headToo ? 0 : 1);
    const auto from = std::stable_partition(first, records_.end(), [&](const Command& r) { return !which(r); });
    const int n = int(records_.end() - from);
    records_.erase(from, records_.end());
    // The head is not part of PendingCount, hence the floor: dropping a held head and the two
    // behind it gives 2 - 3, kept at 0.
    PendingCount = std::max(0, PendingCount - n);
    if (n && pendingChanged) pendingChanged(PendingCount);
    return n;
}
