#pragma once
// How a log entry reads: bytes with CR, LF and the other control bytes made
// visible, the drive a command is addressed to, and one line of text or CSV.
#include "traffic/TrafficEntry.h"

#include <QByteArray>
#include <QString>

// "<CR>", "<LF>", other bytes below 0x20 and 0x7F as "<xx>" (hex), the rest
// as Windows-1252 text.
QString visibleBytes(const QByteArray& bytes);
// The address a command names ("#12P1010?" -> "12", "#*p1035=0" -> "*");
// empty when it names none.
QByteArray commandAddress(const QByteArray& command);
// "TX" for sent, "RX" for received, "NOISE" for text set aside as line noise.
QString directionText(TrafficDirection d);
// "   12345 ms  TX  #1  #1P1010?<CR>"
QString entryText(const TrafficEntry& e);
// One CSV row: time_ms,direction,address,bytes (RFC 4180 quoting).
QString entryCsv(const TrafficEntry& e);
QString csvHeader();
