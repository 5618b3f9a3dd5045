/*
 * State kept between apply calls carries a half-read key or value into the next piece; CR or LF
 * ends the value and passes unmasked.
 */
#include "traffic/AccessMask.h"

namespace {
constexpr char kKey[] = "p1716=";
constexpr int kKeyLength = sizeof(kKey) - 1;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}

QByteArray AccessMask::apply(const QByteArray& bytes) {
    QByteArray out = bytes;
    for (char& c : out) {
        if (masking_) {
            if (c == '\r' || c == '\n') {
                masking_ = false;
                matched_ = 0;
            } else {
                c = '*';
            }
            continue;
        }
        const char l = lower(c);
        if (l == kKey[matched_]) {
            if (++matched_ == kKeyLength) masking_ = true;
        } else {
            // 'p' occurs only at the key's start, so a mismatch restarts at 1 or 0: "pp1716="
            // still matches.
            matched_ = l == kKey[0] ? 1 : 0;
        }
    }
    return out;
}
