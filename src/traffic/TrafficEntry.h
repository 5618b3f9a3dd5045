#pragma once
#include <QByteArray>
#include <QtGlobal>

// Noise: received text the link set aside as line noise (it held "**" but
// was no controller message); the bytes are also in the Received entries.
enum class TrafficDirection { Sent, Received, Noise };

// One write to the line or one piece read from it, access value masked.
struct TrafficEntry {
    quint64 seq = 0;  // counts every entry since the log began
    qint64 ms = 0;    // since the log began
    TrafficDirection dir = TrafficDirection::Sent;
    QByteArray address;  // the drive: named by a command, else the last one named
    QByteArray bytes;
};
