#pragma once
// Reads the controller's answer to "ver": a line holding "Version", one
// character and six date digits, ended by CR.
#include <QByteArray>
#include <QString>

struct VersionAnswer {
    bool complete = false;  // false: wait for more text
    QString labelText;      // the 14 characters shown in Label18
    int FirmwareVersion = 0;
    QByteArray P1028Text;
    bool ExtendedFirmware = false;
};

VersionAnswer readVersionAnswer(const QByteArray& rxText, bool rs485);
