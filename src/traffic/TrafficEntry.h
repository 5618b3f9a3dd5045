#pragma once
#include <QByteArray>
#include <QtGlobal>

enum class TrafficDirection { Sent, Received };

// One write to the line or one piece read from it, access value masked.
struct TrafficEntry {
    quint64 seq = 0;        // counts every entry since the log began
    qint64 ms = 0;          // since the log began
    TrafficDirection dir = TrafficDirection::Sent;
    QByteArray address;     // the drive: named by a command, else the last one named
    QByteArray bytes;
};
