#pragma once
// Keeps the installation's access value off everything the tool shows or
// logs: the controller echoes it, and rejects it with a message that quotes
// it. Every occurrence becomes stars of the same length.
#include <QByteArray>

// text with each occurrence of secret masked; an empty secret masks nothing.
QByteArray maskSecret(QByteArray text, const QByteArray& secret);

// The same for text that arrives in pieces: a piece's end that may be the
// start of the secret is held back until the next piece tells.
class SecretMask {
public:
    QByteArray pass(const QByteArray& piece, const QByteArray& secret);

private:
    QByteArray held_;
};
