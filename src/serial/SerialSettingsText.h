#pragma once
// The 95-character settings text: "RRS1", the fields in decimal at fixed
// widths, and a check value (exclusive-or of the first 92 characters).
#include "serial/Serial.h"

constexpr int kSettingsTextLength = 95;

// Empty for a record whose valid flag is 0.
QString EncodeSerialSettings(const TSerialSettings& s);
// Reads the fields into `s` as they pass the checks; sets s.Valid only when
// all pass. Characters beyond the 95th are ignored.
void DecodeSerialSettings(const QString& text, TSerialSettings& s);
