/*
 * Turns a command body into the bytes for one drive, tagged with its reply kind.
 */
#include "parameters/files/ParameterAssignment.h"

#include "util/Cp1252.h"

namespace params {

Command framedCommand(const QByteArray& driveAddress, const QString& body, ReplyKind kind) {
    return Command{"#" + driveAddress + cp1252::encode(body) + "\r", kind};
}
}
