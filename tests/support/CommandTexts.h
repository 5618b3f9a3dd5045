#pragma once
// The texts of a list of commands, in order, to compare with what should go on the line.
#include "core/ReplyKind.h"

#include <QByteArrayList>
#include <QList>

inline QByteArrayList texts(const QList<Command>& commands) {
    QByteArrayList out;
    for (const Command& c : commands) out << c.text;
    return out;
}
