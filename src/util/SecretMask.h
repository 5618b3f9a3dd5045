#pragma once
// Keeps the installation's access value off everything the tool shows or
// logs. Two rules, since neither covers all: every occurrence of the value
// becomes stars of its length (a controller message may quote it anywhere),
// and whatever follows "p1716=" up to the line's end becomes stars too (a
// value typed that is not the configured one, or a reader that does not know
// the value, such as a log of the line).
#include <QByteArray>

// text with the access value masked; an empty secret leaves only the second rule.
QByteArray maskSecret(const QByteArray& text, const QByteArray& secret);

// The same for text that arrives in pieces: a piece's end that may be the
// start of the secret is held back until the next piece tells, and a key
// cut between pieces still masks what follows it.
class SecretMask {
public:
    QByteArray pass(const QByteArray& piece, const QByteArray& secret);
    // What is held back, at the end of the stream (never the whole secret).
    QByteArray flush();

private:
    void maskAfterKey(QByteArray& bytes);

    QByteArray held_;
    int keyMatched_ = 0;    // bytes of "p1716=" seen so far
    bool inValue_ = false;  // past the key, before the line's end
};
