#include "link/SendQueue.h"

#include <algorithm>

Senden_Zeichenliste& SendQueue::append(const QByteArray& text, ReplyKind kind) {
    const bool wasEmpty = records_.empty();
    records_.push_back({text, kind});
    if (!wasEmpty) {
        ++PendingCount;
        if (pendingChanged) pendingChanged(PendingCount);
    } else {
        ++Sent;
        if (write) write(text);
    }
    return records_.back();
}

const Senden_Zeichenliste* SendQueue::advance() {
    if (records_.empty()) return nullptr;
    records_.pop_front();
    if (records_.empty()) return nullptr;
    const Senden_Zeichenliste& next = records_.front();
    ++Sent;
    if (write) write(next.Text);
    --PendingCount;
    return &next;
}

void SendQueue::clear() {
    records_.clear();
    PendingCount = 0;
}

int SendQueue::dropWaiting(const std::function<bool(const Senden_Zeichenliste&)>& which) {
    if (records_.size() < 2) return 0;
    const auto from = std::remove_if(records_.begin() + 1, records_.end(), which);
    const int n = int(records_.end() - from);
    records_.erase(from, records_.end());
    PendingCount -= n;
    if (n && pendingChanged) pendingChanged(PendingCount);
    return n;
}
