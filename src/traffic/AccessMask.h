#pragma once
// Hides the access value on its way into the log: whatever follows
// "p1716=" up to the end of the line becomes '*', one for each byte. It reads
// the line as a stream, so a value split across pieces (or an echo of it) is
// masked as well as one that comes whole.
#include <QByteArray>

class AccessMask {
public:
    // `bytes` with the access value masked; remembers where it stopped.
    QByteArray apply(const QByteArray& bytes);
    void reset() { matched_ = 0; masking_ = false; }

private:
    int matched_ = 0;       // bytes of "p1716=" seen so far
    bool masking_ = false;  // inside the value
};
