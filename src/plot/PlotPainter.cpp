/*
 * Lays out the plot from the bottom up and draws it for the model's current time window. The lanes
 * and the time axis have fixed heights, and the two graphs share what is left. Graphs, lanes and
 * time axis map time to x in the same way, so one moment stands at the same x in all of them.
 * Nothing is kept between calls: value scales and grid steps are worked out anew from the samples
 * in view.
 */
#include "plot/PlotPainter.h"

#include <QList>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A round step for about `wanted` grid lines over `range`.
double niceStep(double range, int wanted) {
    // log10 below needs a positive number.
    if (range <= 0) return 1;
    const double raw = range / wanted;
    // The power of ten at or below the raw step. A range of 50 with 4 lines wanted gives raw 12.5
    // and mag 10; 1 * 10 is too small, so the step is 20.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

QString axisNumber(double v) {
    return QString::number(v, 'g', 8);
}

// One graph: value axis on the left, the points joined by lines.
void drawGraph(QPainter& p, const QRect& box, qint64 t0, qint64 t1, const std::vector<PlotPoint>& points,
               const QString& title, const QColor& colour) {
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(box);
    p.setPen(Qt::black);
    p.drawText(box.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
    if (points.empty()) return;
    double lo = points.front().value, hi = lo;
    for (const PlotPoint& pt : points) {
        lo = std::min(lo, pt.value);
        hi = std::max(hi, pt.value);
    }
    // A flat line has no height to scale by, and y() would divide by zero. A constant 100 becomes
    // 99 to 101, and with the padding 98.84 to 101.16.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
    const auto x = [&](qint64 t) {
        // The lower limit of 1 ms keeps an empty window from dividing by zero.
        return box.left() + double(t - t0) * box.width() / double(std::max<qint64>(t1 - t0, 1));
    };
    const auto y = [&](double v) { return box.bottom() - (v - lo) * box.height() / (hi - lo); };
    const double step = niceStep(hi - lo, 4);
    // Starts at the first multiple of the step not below lo, so that the labels are round: from
    // 98.84 with step 1 the lines are 99, 100 and 101.
    for (double v = std::ceil(lo / step) * step; v <= hi; v += step) {
        p.setPen(QColor(0xE4, 0xE4, 0xE4));
        p.drawLine(QPointF(box.left(), y(v)), QPointF(box.right(), y(v)));
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(0, y(v) - 8, box.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter, axisNumber(v));
    }
    // Per pixel column only its first, lowest, highest and last value: the
    // same picture, and a redraw that costs the same for ten minutes as for ten seconds.
    QList<QPointF> line;
    // Up to four points for each of the width + 1 columns in the box, and four more for the sample
    // that may lie left of it.
    line.reserve(4 * box.width() + 8);
    int column = std::numeric_limits<int>::min();
    double first = 0, low = 0, high = 0, last = 0;
    const auto flush = [&] {
        // The smallest int means that no column has been started, so the first call adds nothing.
        if (column == std::numeric_limits<int>::min()) return;
        // A value equal to the point just added is skipped. Screen values 50, 80, 20, 40 in one
        // column give the points 50, 80, 20, 40; a single sample gives one point.
        line << QPointF(column, first);
        if (low != first) line << QPointF(column, low);
        if (high != low) line << QPointF(column, high);
        if (last != high) line << QPointF(column, last);
    };
    for (const PlotPoint& pt : points) {
        const int c = int(std::lround(x(pt.ms)));
        const double v = y(pt.value);
        if (c != column) {
            flush();
            column = c;
            first = low = high = last = v;
        } else {
            low = std::max(low, v);  // screen y grows downwards
            high = std::min(high, v);
            last = v;
        }
    }
    flush();
    p.save();
    // The sample before the window has an x left of the box, and its line must not run across the
    // axis labels.
    p.setClipRect(box);
    p.setPen(QPen(colour, 0));  // cosmetic: the raster engine's fast path
    p.drawPolyline(line.constData(), int(line.size()));
    p.restore();
}
}

void paintPlot(QPainter& p, QSize size, const PlotModel& model, bool english) {
    const int width = size.width(), height = size.height();
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const qint64 t1 = model.viewEnd(), t0 = model.viewStart();
    const int left = 80, right = width - 10;
    const int laneHeight = 14;
    // 24 pixels stay free under the lanes for ticks and labels. At height 600 the lanes start at
    // 408, the position box is 227 high from 8, and the speed box is 153 high from 246.
    const int lanesTop = height - 24 - kPlotLanes * laneHeight;
    const int graphs = lanesTop - 16;
    const QRect posBox(left, 8, right - left, graphs * 3 / 5 - 8);
    const QRect speedBox(left, posBox.bottom() + 12, right - left, graphs - posBox.height() - 12);

    std::vector<PlotPoint> positions;
    const auto& all = model.positions();
    auto it = std::lower_bound(all.begin(), all.end(), t0, [](const PlotPoint& a, qint64 t) { return a.ms < t; });
    if (it != all.begin()) --it;  // the line enters the window from the left
    for (; it != all.end() && it->ms <= t1; ++it) positions.push_back(*it);
    drawGraph(p, posBox, t0, t1, positions, english ? QStringLiteral("Position") : QStringLiteral("Position"),
              QColor(0x1F, 0x5F, 0xBF));
    drawGraph(p, speedBox, t0, t1, model.speeds(t0, t1),
              english ? QStringLiteral("Speed (per second)") : QStringLiteral("Geschwindigkeit (pro Sekunde)"),
              QColor(0xD0, 0x60, 0x10));

    // Lanes: a bar where the input or output is on.
    const auto x = [&](qint64 t) {
        // Must stay the same mapping as in drawGraph, or the bars would no longer line up with the
        // curves.
        return left + double(t - t0) * (right - left) / double(std::max<qint64>(t1 - t0, 1));
    };
    for (int n = 0; n < kPlotLanes; ++n) {
        const int top = lanesTop + n * laneHeight;
        const QRectF laneBox(left, top + 2, right - left, laneHeight - 4);
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(0, top, left - 4, laneHeight), Qt::AlignRight | Qt::AlignVCenter,
                   n < kPlotInputs ? QStringLiteral("I%1").arg(n + 1) : QStringLiteral("O%1").arg(n - kPlotInputs + 1));
        p.fillRect(laneBox, QColor(0xF2, 0xF2, 0xF2));
        const auto& changes = model.lane(n);
        const QColor on = n < kPlotInputs ? QColor(0x2E, 0x9E, 0x4E) : QColor(0xC8, 0x3C, 0x3C);
        // From the change in force at t0; bars that meet on a pixel are drawn as one.
        auto i = size_t(std::upper_bound(changes.begin(), changes.end(), t0,
                                         [](qint64 t, const LaneChange& c) { return t < c.ms; }) -
                        changes.begin());
        // With i at 0 no change precedes the window, so the lane stays blank until its first
        // change: its state there is unknown.
        if (i > 0) --i;
        // The bar being gathered, in pixels; a barStart of -1 means none yet.
        int barStart = -1, barEnd = -1;
        const auto drawBar = [&] {
            if (barStart >= 0)
                p.fillRect(QRect(barStart, int(laneBox.top()), std::max(1, barEnd - barStart), int(laneBox.height())),
                           on);
        };
        for (; i < changes.size() && changes[i].ms <= t1; ++i) {
            if (!changes[i].on) continue;
            const qint64 from = std::max(changes[i].ms, t0);
            // A state lasts until the next change, the last one until the newest sample, and
            // neither is drawn past the window's end.
            const qint64 to = std::min(i + 1 < changes.size() ? changes[i + 1].ms : model.newestMs(), t1);
            if (to < from) continue;
            const int a = int(x(from)), b = int(std::ceil(x(to)));
            // A bar from 100 to 103 followed by one from 103 to 105 becomes a single bar from 100
            // to 105.
            if (barStart >= 0 && a <= barEnd) {
                barEnd = std::max(barEnd, b);
                continue;
            }
            drawBar();
            barStart = a;
            barEnd = b;
        }
        // The loop draws a bar only when the next separate one begins, so the last is still
        // waiting here.
        drawBar();
    }
    // Time axis: seconds before the newest sample shown.
    p.setPen(Qt::darkGray);
    const double spanS = double(t1 - t0) / 1000.0;
    // A span of 60 s gives a step of 10 and labels from 0 s to -60 s; the 1e-9 below keeps the
    // last label when the sum of steps is rounded slightly up.
    const double step = niceStep(spanS, 6);
    for (double s = 0; s <= spanS + 1e-9; s += step) {
        const double px = x(t1 - qint64(s * 1000));
        p.drawLine(QPointF(px, lanesTop + kPlotLanes * laneHeight),
                   QPointF(px, lanesTop + kPlotLanes * laneHeight + 4));
        // The newest label ends at the right edge, the others are centred.
        const QRectF label = s == 0 ? QRectF(px - 80, height - 18, 80, 16) : QRectF(px - 40, height - 18, 80, 16);
        p.drawText(label, s == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter,
                   s == 0 ? (model.frozen() ? (english ? QStringLiteral("frozen") : QStringLiteral("angehalten"))
                                            : QStringLiteral("0 s"))
                          : QStringLiteral("-%1 s").arg(axisNumber(s)));
    }
}
