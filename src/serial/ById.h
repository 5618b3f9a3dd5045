#pragma once
// The stable name udev gives a serial adapter (/dev/serial/by-id/...).
#include <QString>

inline constexpr char kSerialByIdDir[] = "/dev/serial/by-id";

// The by-id link that leads to `devicePath`; empty when there is none.
QString serialByIdName(const QString& devicePath, const QString& byIdDir = QString::fromLatin1(kSerialByIdDir));

// What a port table path stands for: the device it leads to, and the
// adapter's stable name. A path that is itself a link (a by-id path, or a
// name of its own such as /dev/drix/...) is the stable name, and its target
// the device; a device path gets the by-id link that leads to it, if any.
struct PortDeviceNames {
    QString device;  // empty when the path leads nowhere now
    QString stable;  // file name of the stable link; empty when there is none
};
PortDeviceNames portDeviceNames(const QString& path, const QString& byIdDir = QString::fromLatin1(kSerialByIdDir));

// One entry of the port chooser: "COM1   /dev/ttyUSB0   (usb-FTDI_…-port0)".
QString portChoiceText(const QString& portName, const QString& path,
                       const QString& byIdDir = QString::fromLatin1(kSerialByIdDir));
