#pragma once
// What a status reply gives the live plot: the position of a "P51" reply,
// the inputs of a "P1300" reply, an output's state. Called with each reply
// the status poll reads, stamped with the time it arrived.
#include "manual/StatusReply.h"
#include "plot/PlotModel.h"

#include <optional>

// The position text as a number ("12345", "-200", "1.5"); nullopt when it is none.
std::optional<double> plotPosition(const QString& text);
// Adds what `d` holds to `model` at `ms`; false when it held nothing for the plot.
bool feedStatus(PlotModel& model, qint64 ms, const manual::StatusDisplay& d);
