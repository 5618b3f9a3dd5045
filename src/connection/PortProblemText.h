#pragma once
// The words for what went wrong with a port, in the chosen language
// (1 German, 2 English): why it could not be opened, that a drive did not
// answer on it, that its device went away while connected.
#include "serial/PortProblem.h"

#include <QList>
#include <QString>

// "COM1 (/dev/ttyUSB0)", or "COM1" when no path is known.
QString portLabel(int port, const QString& path);

// Why the port could not be opened, with what the user can do about it.
// Empty for PortFault::None.
QString portProblemText(const PortProblem& problem, int language);

// The same in a few words after the port, for the status bar:
// "COM1 (/dev/ttyUSB0): belegt"; a long path by its last part.
QString portProblemSummary(const PortProblem& problem, int language);

// Several ports' problems, one paragraph each.
QString portProblemsText(const QList<PortProblem>& problems, int language);

// The port opened, but no drive answered at that rate.
QString noAnswerText(int port, const QString& path, int baud, int language);

// The device of an open connection went away; the tool waits for it.
QString deviceGoneText(int port, const QString& path, int language);
QString deviceGoneSummary(int port, const QString& path, int language);
