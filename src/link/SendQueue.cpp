#include "link/SendQueue.h"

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
