/*
 * Keeps masked traffic in a deque and renders filtered parts of it. record masks the piece
 * according to its direction, stamps it, lets the oldest entry go when the list is full and then
 * calls onEntry. Received and noise entries carry the address of the last command sent that named
 * one.
 */
#include "traffic/TrafficLog.h"

#include "traffic/TrafficFormat.h"

bool TrafficFilter::matches(const TrafficEntry& e) const {
    if (!address.isEmpty() && e.address != address) return false;
    // Searches the visible form, so "<cr>" finds entries holding a CR byte.
    return text.isEmpty() || visibleBytes(e.bytes).contains(text, Qt::CaseInsensitive);
}

// At least 1, since record calls pop_front once the size reaches the capacity, which an empty
// deque does not allow.
TrafficLog::TrafficLog(int capacity) : capacity_(std::max(capacity, 1)) {
    clock_.start();
}

void TrafficLog::record(TrafficDirection dir, const QByteArray& bytes, const QByteArray& secret) {
    if (bytes.isEmpty()) return;
    TrafficEntry e;
    if (dir == TrafficDirection::Sent) {
        e.bytes = sentMask_.pass(bytes, secret);
        if (const QByteArray a = commandAddress(bytes); !a.isEmpty()) lastAddress_ = a;
    } else if (dir == TrafficDirection::Noise) {
        // Whole as the link set it aside, not a piece of a stream.
        e.bytes = maskSecret(bytes, secret);
    } else {
        e.bytes = receivedMask_.pass(bytes, secret);
    }
    // All of it may be held back as the possible start of the value; it
    // comes with the next piece.
    if (e.bytes.isEmpty()) return;
    // Numbered only once something is kept, so held-back pieces leave no gap in seq.
    e.seq = nextSeq_++;
    e.ms = clock_.elapsed();
    e.dir = dir;
    e.address = lastAddress_;
    if (int(entries_.size()) >= capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
    entries_.push_back(std::move(e));
    if (onEntry) onEntry(entries_.back());
}

// Numbering, clock and mask states run on, so later entries do not reuse a seq.
void TrafficLog::clear() {
    entries_.clear();
    dropped_ = 0;
}

QString TrafficLog::toText(const TrafficFilter& filter) const {
    QString out;
    for (const TrafficEntry& e : entries_)
        if (filter.matches(e)) out += entryText(e) + QLatin1Char('\n');
    return out;
}

QString TrafficLog::toCsv(const TrafficFilter& filter) const {
    QString out = csvHeader() + QStringLiteral("\r\n");
    for (const TrafficEntry& e : entries_)
        if (filter.matches(e)) out += entryCsv(e) + QStringLiteral("\r\n");
    return out;
}
