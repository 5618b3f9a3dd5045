/*
 * Passes the parts of one status reply that the plot can show on to the model: position, inputs
 * and one output's state.
 */
#include "plot/PlotFeed.h"

#include <cmath>

std::optional<double> plotPosition(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool feedStatus(PlotModel& model, qint64 ms, const manual::StatusDisplay& d) {
    bool used = false;
    if (d.position) {
        if (const auto p = plotPosition(*d.position)) {
            model.addPosition(ms, *p);
            used = true;
        }
    }
    if (d.inputs) {
        for (int i = 0; i < kPlotInputs; ++i) model.setLane(i, ms, (*d.inputs)[i]);
        used = true;
    }
    if (d.output && d.output->number >= 1 && d.output->number <= kPlotOutputs) {
        // Output lanes follow the eight inputs: O1 goes to lane 8, O4 to lane 11.
        model.setLane(kPlotInputs + d.output->number - 1, ms, d.output->on);
        used = true;
    }
    return used;
}
