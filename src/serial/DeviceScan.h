#pragma once
// Finding serial devices on the system and telling why one cannot be used.
// The device and sysfs folders are parameters, so tests can supply their own.
#include "serial/PortProblem.h"

#include <QString>
#include <QStringList>

// Serial devices in `devDir` that have hardware behind them (a sysfs "device"
// link; for ttyS* also a UART type other than 0), in the stable order ttyS*
// by index, ttyUSB*, ttyACM*, then the others by name. Full paths.
QStringList FindSerialDevices(const QString& devDir, const QString& sysDir);

// The path leads to a terminal device: a pseudo-terminal, or a character
// device that sysfs files under "tty" (for ttyS*: with a UART behind it).
// Without sysfs every character device counts.
bool IsSerialDevicePresent(const QString& path, const QString& sysDir);

// Why `path` cannot be opened as a serial port, judged before opening:
// missing, not a serial device, or no permission for the effective user
// (with the device's group). PortFault::None when nothing speaks against it.
PortProblem DeviceAccessProblem(const QString& path, const QString& sysDir);
