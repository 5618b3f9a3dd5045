#pragma once
// Commands that set the motor moving or start the program. A Stop takes
// those still waiting in the queue with it, so that nothing queued before
// it starts the drive again after it.
#include <QByteArray>
#include <QByteArrayView>

inline bool startsMotion(const QByteArray& command) {
    if (!command.startsWith('#')) return false;
    qsizetype n = 1;
    while (n < command.size() && ((command.at(n) >= '0' && command.at(n) <= '9') || command.at(n) == '*')) ++n;
    QByteArray body = command.mid(n);
    if (body.endsWith('\r')) body.chop(1);
    body = body.toLower();
    for (const char* start : {"ls", "rs", "lf", "rf", "h", "e", "run", "tr", "tron"})
        if (body == start) return true;
    return false;
}
