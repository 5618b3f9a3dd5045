#pragma once
// A parameter written to the controller: "#" + address + name "=" value + CR.
// Names and values may come from a file the user loaded: the transfer's
// rules (ParameterTransfer.h) decide what may stand in a command.
#include "core/ReplyKind.h"

#include <QByteArray>
#include <QString>

namespace params {

// "#" + address + body + CR, the body in Windows-1252.
Command framedCommand(const QByteArray& driveAddress, const QString& body, ReplyKind kind = rkPlain);
}
