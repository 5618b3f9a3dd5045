/*
 * Masks in two ways: maskAfterKey hides what follows the key, maskValue hides a known secret
 * anywhere. pass does both on a stream and holds back an end that may begin the secret; flush
 * hands that out when no more comes.
 */
#include "util/SecretMask.h"

#include <algorithm>

namespace {
constexpr char kKey[] = "p1716=";
constexpr int kKeyLength = sizeof(kKey) - 1;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

QByteArray maskValue(QByteArray text, const QByteArray& secret) {
    if (secret.isEmpty()) return text;
    const QByteArray stars(secret.size(), '*');
    // The search goes on after the stars, so a secret made of '*' cannot loop for ever.
    for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at + secret.size()))
        text.replace(at, secret.size(), stars);
    return text;
}
}

QByteArray maskSecret(const QByteArray& text, const QByteArray& secret) {
    SecretMask mask;
    return mask.pass(text, secret) + mask.flush();
}

void SecretMask::maskAfterKey(QByteArray& bytes) {
    for (char& c : bytes) {
        if (inValue_) {
            if (c == '\r' || c == '\n') {
                inValue_ = false;
                keyMatched_ = 0;
            } else {
                c = '*';
            }
            continue;
        }
        const char l = lower(c);
        if (l == kKey[keyMatched_]) {
            if (++keyMatched_ == kKeyLength) inValue_ = true;
        } else {
            keyMatched_ = l == kKey[0] ? 1 : 0;
        }
    }
}

QByteArray SecretMask::pass(const QByteArray& piece, const QByteArray& secret) {
    QByteArray fresh = piece;
    maskAfterKey(fresh);
    // held_ already went through maskAfterKey, so only the fresh bytes do; a split secret shows
    // only in the joined text.
    QByteArray text = maskValue(held_ + fresh, secret);
    held_.clear();
    // The longest end of the text that the secret begins with, shorter than it.
    for (qsizetype n = std::min(text.size(), secret.size() - 1); n > 0; --n) {
        // With secret "4711", the piece "ab47" returns "ab" and holds "47"; a next piece "11" then
        // gives "****".
        if (secret.startsWith(QByteArrayView(text).last(n))) {
            held_ = text.right(n);
            text.chop(n);
            break;
        }
    }
    return text;
}

QByteArray SecretMask::flush() {
    QByteArray rest;
    rest.swap(held_);
    return rest;
}
