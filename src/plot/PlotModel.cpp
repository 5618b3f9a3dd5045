/*
 * Stores polled positions and lane changes in time-ordered deques, so that a window is found by
 * binary search. Both adding methods move newest_ forward, which sets what forgetOld drops and
 * where an unfrozen view ends. Speeds are not stored but worked out from the positions when asked
 * for.
 */
#include "plot/PlotModel.h"

#include <algorithm>

namespace {
constexpr qint64 kMinSpanMs = 1000;

// First sample at or after `ms`.
template <class Container>
auto firstFrom(const Container& c, qint64 ms) {
    return std::lower_bound(c.begin(), c.end(), ms, [](const auto& p, qint64 t) { return p.ms < t; });
}
}

// keepMs is raised to at least 1 s, since setSpan's std::clamp needs its lower bound not to exceed
// the upper one.
PlotModel::PlotModel(qint64 keepMs) : keepMs_(std::max(keepMs, kMinSpanMs)) {
    span_ = std::min(span_, keepMs_);
}

void PlotModel::addPosition(qint64 ms, double position) {
    // A clock that went back (a new connection's time base) starts afresh.
    if (!positions_.empty() && ms < positions_.back().ms) clear();
    positions_.push_back({ms, position});
    newest_ = std::max(newest_, ms);
    forgetOld();
}

void PlotModel::setLane(int lane, qint64 ms, bool on) {
    if (lane < 0 || lane >= kPlotLanes) return;
    auto& l = lanes_[lane];
    newest_ = std::max(newest_, ms);
    if (!l.empty() && l.back().on == on) return;
    // A change stamped before the last one takes that one's time, because laneAt's binary search
    // needs the times in order.
    if (!l.empty() && ms < l.back().ms) ms = l.back().ms;
    l.push_back({ms, on});
    forgetOld();
}

void PlotModel::clear() {
    positions_.clear();
    for (auto& l : lanes_) l.clear();
    newest_ = 0;
    frozenEnd_ = 0;
}

void PlotModel::forgetOld() {
    // With keepMs 1000 and newest 1600, oldest is 600: of lane changes at 0 and 500 only the one
    // at 500 stays.
    const qint64 oldest = newest_ - keepMs_;
    while (!positions_.empty() && positions_.front().ms < oldest) positions_.pop_front();
    // A lane keeps the change before the window: it gives the state at its start.
    for (auto& l : lanes_)
        while (l.size() > 1 && l[1].ms <= oldest) l.pop_front();
}

std::optional<double> PlotModel::speedAt(size_t i) const {
    const PlotPoint& p = positions_[i];
    // The newest sample at least kSpeedBaseMs older: polls that come close
    // together would turn the counter's steps into spikes.
    size_t j = i;
    while (j > 0 && p.ms - positions_[j].ms < kSpeedBaseMs) --j;
    // With samples at 0, 60 and 120 ms, the last is measured against the one at 0; a rise of 12
    // gives 12 * 1000 / 120 = 100 per second.
    const qint64 dt = p.ms - positions_[j].ms;
    if (dt < kSpeedBaseMs) return std::nullopt;
    return (p.value - positions_[j].value) * 1000.0 / double(dt);
}

std::vector<PlotPoint> PlotModel::speeds(qint64 from, qint64 to) const {
    std::vector<PlotPoint> out;
    // Only the samples themselves are limited to the window; speedAt may measure against one
    // before `from`.
    for (auto it = firstFrom(positions_, from); it != positions_.end() && it->ms <= to; ++it)
        if (const auto v = speedAt(size_t(it - positions_.begin()))) out.push_back({it->ms, *v});
    return out;
}

std::optional<bool> PlotModel::laneAt(int n, qint64 ms) const {
    const auto& l = lanes_.at(n);
    // Finds the first change later than `ms`, so the one before it is in force; a change exactly
    // at `ms` already counts.
    auto it = std::upper_bound(l.begin(), l.end(), ms, [](qint64 t, const LaneChange& c) { return t < c.ms; });
    if (it == l.begin()) return std::nullopt;
    return std::prev(it)->on;
}

void PlotModel::setSpan(qint64 ms) {
    span_ = std::clamp(ms, kMinSpanMs, keepMs_);
}

void PlotModel::setFrozen(bool on) {
    // Freezing again while frozen keeps the old end, so the picture does not jump.
    if (on && !frozen_) frozenEnd_ = newest_;
    frozen_ = on;
}

std::optional<std::pair<double, double>> PlotModel::positionRange(qint64 from, qint64 to) const {
    std::optional<std::pair<double, double>> r;
    for (auto it = firstFrom(positions_, from); it != positions_.end() && it->ms <= to; ++it) {
        if (!r) r = std::pair{it->value, it->value};
        r->first = std::min(r->first, it->value);
        r->second = std::max(r->second, it->value);
    }
    return r;
}

QString PlotModel::toCsv() const {
    QString out = QStringLiteral("time_ms;position;speed");
    for (int i = 1; i <= kPlotInputs; ++i) out += QStringLiteral(";I%1").arg(i);
    for (int i = 1; i <= kPlotOutputs; ++i) out += QStringLiteral(";O%1").arg(i);
    out += QStringLiteral("\r\n");
    for (size_t i = 0; i < positions_.size(); ++i) {
        const PlotPoint& p = positions_[i];
        const std::optional<double> v = speedAt(i);
        // A sample without an old enough predecessor leaves its speed field empty rather than 0.
        const QString speed = v ? QString::number(*v, 'g', 10) : QString();
        out += QStringLiteral("%1;%2;%3").arg(p.ms).arg(QString::number(p.value, 'g', 15), speed);
        for (int n = 0; n < kPlotLanes; ++n) {
            const std::optional<bool> on = laneAt(n, p.ms);
            out += QLatin1Char(';') + (on ? QString(*on ? QLatin1Char('1') : QLatin1Char('0')) : QString());
        }
        out += QStringLiteral("\r\n");
    }
    return out;
}
