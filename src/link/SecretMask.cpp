/*
 * Replaces a secret in text with stars, either in one whole string or across the pieces of a
 * stream.
 */
#include "link/SecretMask.h"

#include <algorithm>

QByteArray maskSecret(QByteArray text, const QByteArray& secret)
{
    if (secret.isEmpty()) return text;
    const QByteArray stars(secret.size(), '*');
    // Searching resumes behind the stars just written, so even a secret made of stars cannot loop
    // forever.
    for (qsizetype at = text.indexOf(secret); at >= 0; at = text.indexOf(secret, at + secret.size()))
        text.replace(at, secret.size(), stars);
    return text;
}

QByteArray SecretMask::pass(const QByteArray& piece, const QByteArray& secret)
{
    QByteArray text = maskSecret(held_ + piece, secret);
    // With secret "abc", the piece "xab" returns "x" and holds "ab"; a following "cd" then returns
    // "***d". An empty secret makes the loop's limit -1, so nothing is held.
    held_.clear();
    // The longest end of the text that the secret begins with, shorter than it.
    for (qsizetype n = std::min(text.size(), secret.size() - 1); n > 0; --n) {
        if (secret.startsWith(QByteArrayView(text).last(n))) {
            held_ = text.right(n);
            text.chop(n);
            break;
        }
    }
    return text;
}
