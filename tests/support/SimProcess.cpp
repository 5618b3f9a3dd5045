#include "SimProcess.h"

SimProcess::SimProcess(const QString& dir, const QStringList& options) {
    link = dir + "/sim";
    process.start(QStringLiteral(DRIX_SIM_EXE), QStringList{"--link", link} + options);
    process.waitForStarted(5000);
    process.waitForReadyRead(5000);
}

SimProcess::~SimProcess() {
    process.terminate();
    process.waitForFinished(5000);
}
