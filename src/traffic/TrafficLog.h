#pragma once
// The traffic of the line as a bounded list: each write and each piece read,
// stamped with the time since the log began, the access value masked before
// anything is kept. When the list is full the oldest entries go first.
#include "traffic/TrafficEntry.h"
#include "util/SecretMask.h"

#include <QElapsedTimer>
#include <QString>
#include <deque>
#include <functional>

// Which entries a view shows: one drive ("" for all) and a text the
// visible bytes must contain (case-insensitive; "" for all).
struct TrafficFilter {
    QByteArray address;
    QString text;
    bool matches(const TrafficEntry& e) const;
};

class TrafficLog {
public:
    explicit TrafficLog(int capacity = 20000);

    // The link's tap: a write to the line, a piece read from it.
    void sent(const QByteArray& bytes) { record(TrafficDirection::Sent, bytes); }
    void received(const QByteArray& bytes) { record(TrafficDirection::Received, bytes); }
    // secret: the access value when the caller knows it, masked wherever it
    // appears; whatever follows "p1716=" is masked either way.
    void record(TrafficDirection dir, const QByteArray& bytes, const QByteArray& secret = {});

    const std::deque<TrafficEntry>& entries() const { return entries_; }
    int capacity() const { return capacity_; }
    // Entries that were let go to keep within the capacity.
    quint64 dropped() const { return dropped_; }
    // seq of the next entry; entries with seq below it have been recorded.
    quint64 nextSeq() const { return nextSeq_; }
    void clear();

    // Each new entry, as soon as it is kept (a file that follows the log).
    std::function<void(const TrafficEntry&)> onEntry;

    // The entries `filter` lets through, as text lines or as CSV with header.
    QString toText(const TrafficFilter& filter = {}) const;
    QString toCsv(const TrafficFilter& filter = {}) const;

private:
    int capacity_;
    std::deque<TrafficEntry> entries_;
    quint64 dropped_ = 0;
    quint64 nextSeq_ = 0;
    QElapsedTimer clock_;
    SecretMask sentMask_, receivedMask_;
    QByteArray lastAddress_;
};
