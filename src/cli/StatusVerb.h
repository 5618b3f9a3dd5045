#pragma once
// drix-cli status [--watch]: one cycle of the status poll, printed as
// name=value lines or as a JSON object; with --watch one cycle after the
// other until the program is interrupted.
#include "cli/CliVerbs.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

// One value of a cycle: as the text output shows it, and typed for JSON
// (numbers as numbers, flags as booleans).
struct StatusValue {
    QString name;
    QString text;
    QJsonValue json;
};
// The values of one cycle, in the order they are printed.
using StatusValues = QList<StatusValue>;

// What one status reply adds to the values of its cycle.
void addStatusReply(StatusValues& values, const QByteArray& reply, const Shared& s);

// name=value lines, or one JSON object on one line. A `time` (ISO 8601)
// comes first as time=..., or as the object's "time".
QString formatStatus(const StatusValues& values, bool json, const QString& time = {});

// status [--watch]: connects as `params` does, then polls; returns the exit code.
int statusVerb(Options& o);
