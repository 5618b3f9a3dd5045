/*
 * Runs the simulator for the lifetime of an object and reads back the EEPROM text files it keeps
 * for its drives.
 */
#include "SimProcess.h"

#include "TestFiles.h"

SimProcess::SimProcess(const QString& dir, const QStringList& options) {
    link = dir + "/sim";
    process.start(QStringLiteral(DRIX_SIM_EXE), QStringList{"--link", link} + options);
    process.waitForStarted(5000);
    // Waits for the first output as the sign that the simulator is up; a timeout is not reported
    // here.
    process.waitForReadyRead(5000);
}

SimProcess::~SimProcess() {
    process.terminate();
    process.waitForFinished(5000);
}

QByteArray eeprom(const QString& dir, int address) {
    return readAll(QStringLiteral("%1/drive%2.eeprom").arg(dir).arg(address));
}

QByteArrayList eepromProgram(const QString& dir, int address) {
    const QByteArray file = eeprom(dir, address);
    const qsizetype at = file.indexOf("[program]\n");
    if (at < 0) return {};
    // The marker with its line end is 10 characters long, so the program starts right behind it.
    // The empty pieces that the final line end leaves are dropped below.
    QByteArrayList lines = file.mid(at + 10).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
