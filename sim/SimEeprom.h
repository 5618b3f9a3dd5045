#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Contents of a drive's EEPROM file: the parameters stored by "psave" and the program.
//
//   DRIX-SIM-EEPROM 1
//   [parameters]
//   P1010=1000
//   W=0
//   [program]
//   ON
//   L1 W=100 E
struct SimEepromImage {
    QList<QPair<QString, QString>> parameters;
    QStringList program;
};

// Reads the file's structure; the values are checked by the drive that loads it.
bool readSimEeprom(const QString& path, SimEepromImage* image, QString* error);
bool writeSimEeprom(const QString& path, const SimEepromImage& image, QString* error);
