#pragma once
// drix-cli status [--watch]: one cycle of the status poll, printed as
// name=value lines or as a JSON object; with --watch one cycle after the
// other until the program is interrupted.
#include "cli/CliVerbs.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The values of one cycle, in the order they are printed.
using StatusValues = QList<QPair<QString, QString>>;

// What one status reply adds to the values of its cycle.
void addStatusReply(StatusValues& values, const QByteArray& reply, const Shared& s);

// name=value lines, or one JSON object on one line.
QString formatStatus(const StatusValues& values, bool json);

// status [--watch]: connects as `params` does, then polls; returns the exit code.
int statusVerb(Options& o);
