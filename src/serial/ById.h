#pragma once
// The stable name udev gives a serial adapter (/dev/serial/by-id/...).
#include <QString>

// The by-id link that leads to `devicePath`; empty when there is none.
QString serialByIdName(const QString& devicePath, const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));
