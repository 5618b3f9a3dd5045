#pragma once
// The drix-sim executable on a pseudo-terminal: its end for the tool is the
// link `dir`/sim; the process ends with the object.
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QStringList>

struct SimProcess {
    QProcess process;
    QString link;
    // options: drix-sim's own (--baud, --drives, timings); --link is added.
    SimProcess(const QString& dir, const QStringList& options);
    ~SimProcess();
};

// What drive `address` keeps in its EEPROM file in drix-sim's folder `dir`:
// the whole text, and the sequence program's lines.
QByteArray eeprom(const QString& dir, int address);
QByteArrayList eepromProgram(const QString& dir, int address);
