#pragma once
// The samples of the live plot and the view onto them: the position as
// polled, the speed between two polls, the inputs I1..I8 and the outputs
// O1..O4 as on/off lanes. The view follows the newest sample over a chosen
// span unless frozen.
#include <QString>
#include <array>
#include <deque>
#include <optional>
#include <vector>

struct PlotPoint {
    qint64 ms = 0;
    double value = 0;
};

// One lane's changes: the state from each change's time on.
struct LaneChange {
    qint64 ms = 0;
    bool on = false;
};

constexpr int kPlotInputs = 8;
constexpr int kPlotOutputs = 4;
constexpr int kPlotLanes = kPlotInputs + kPlotOutputs;  // I1..I8, then O1..O4

class PlotModel {
public:
    // Samples older than keepMs behind the newest are let go.
    explicit PlotModel(qint64 keepMs = 30 * 60 * 1000);

    void addPosition(qint64 ms, double position);
    // lane 0..7: I1..I8, 8..11: O1..O4. Only changes are kept.
    void setLane(int lane, qint64 ms, bool on);
    void clear();

    const std::deque<PlotPoint>& positions() const { return positions_; }
    // Units per second at each sample in [from, to]: from the newest sample
    // at least kSpeedBaseMs before it (none where there is no such sample).
    static constexpr qint64 kSpeedBaseMs = 100;
    std::vector<PlotPoint> speeds(qint64 from, qint64 to) const;
    const std::deque<LaneChange>& lane(int n) const { return lanes_.at(n); }
    // A lane's state at `ms`; nullopt before its first sample.
    std::optional<bool> laneAt(int n, qint64 ms) const;
    qint64 newestMs() const { return newest_; }

    // The time window shown: [viewEnd() - span(), viewEnd()].
    qint64 span() const { return span_; }
    // Kept within 1 s and keepMs.
    void setSpan(qint64 ms);
    void setFrozen(bool on);
    bool frozen() const { return frozen_; }
    qint64 viewEnd() const { return frozen_ ? frozenEnd_ : newest_; }
    qint64 viewStart() const { return viewEnd() - span_; }
    // Smallest and largest position in [from, to], nullopt when none there.
    std::optional<std::pair<double, double>> positionRange(qint64 from, qint64 to) const;

    // All samples kept: time_ms;position;speed;I1..I8;O1..O4 (lanes as 0/1,
    // empty before their first sample).
    QString toCsv() const;

private:
    qint64 keepMs_;
    qint64 newest_ = 0;
    qint64 span_ = 60 * 1000;
    bool frozen_ = false;
    qint64 frozenEnd_ = 0;
    std::deque<PlotPoint> positions_;
    std::array<std::deque<LaneChange>, kPlotLanes> lanes_;
    void forgetOld();
    std::optional<double> speedAt(size_t i) const;
};
