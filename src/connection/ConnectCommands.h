#pragma once
// The commands that open a connection to the drive at `address`: end a
// running program, ask its language, listing format and version, set the
// listing style, stop its status messages, and write the access value when
// one is configured (an empty assignment would only earn a message).
#include "core/ReplyKind.h"

#include <QList>

QList<Command> directConnectionCommands(const QByteArray& address, const QByteArray& p1028Text,
                                        const QByteArray& accessValue);
