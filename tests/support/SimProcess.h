#pragma once
// The drix-sim executable on a pseudo-terminal: its end for the tool is the
// link `dir`/sim; the process ends with the object.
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
