/*
 * Renders log entries as aligned text lines or CSV rows, both showing the bytes through
 * visibleBytes, and extracts the address from a command.
 */
#include "traffic/TrafficFormat.h"

#include "util/Cp1252.h"
#include "util/VisibleText.h"

QString visibleBytes(const QByteArray& bytes) {
    return visibleText(cp1252::decode(bytes));
}

QByteArray commandAddress(const QByteArray& command) {
    if (!command.startsWith('#')) return {};
    if (command.size() > 1 && command[1] == '*') return "*";
    // Stops at the first non-digit: "#12P1010?" leaves end at 3 and gives two bytes, "#P1010?"
    // leaves it at 1 and gives none.
    int end = 1;
    while (end < command.size() && command[end] >= '0' && command[end] <= '9') ++end;
    return command.mid(1, end - 1);
}

QString directionText(TrafficDirection d) {
    switch (d) {
    case TrafficDirection::Sent: return QStringLiteral("TX");
    case TrafficDirection::Received: return QStringLiteral("RX");
    case TrafficDirection::Noise: return QStringLiteral("NOISE");
    }
    return {};
}

QString entryText(const TrafficEntry& e) {
    // The bytes go in last, so a "%1" among them is not taken for a placeholder.
    return QStringLiteral("%1 ms  %2  %3  %4")
        .arg(e.ms, 8)
        .arg(directionText(e.dir))
        .arg(e.address.isEmpty() ? QStringLiteral("-") : QString::fromLatin1("#" + e.address), -4)
        .arg(visibleBytes(e.bytes));
}

QString csvHeader() {
    return QStringLiteral("time_ms,direction,address,bytes");
}

QString entryCsv(const TrafficEntry& e) {
    QString bytes = visibleBytes(e.bytes);
    bytes.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // One arg call fills the last three places, so percent signs in the bytes stay as they are.
    return QStringLiteral("%1,%2,%3,\"%4\"").arg(e.ms).arg(directionText(e.dir), QString::fromLatin1(e.address), bytes);
}
