/*
 * Computes control positions from plain pixel measurements and keeps no state, so a result depends
 * on nothing but its arguments. Widths are fitted first, and each left edge then follows from what
 * stands before it.
 */
#include "app/MainLayout.h"

#include <algorithm>

namespace mainlayout {

namespace {
constexpr int kGap = 6;
constexpr int kMinProgressWidth = 40;
}

// With viewButtonsRight 300, portLeft 700 and widths 200, 40 and 150, the bar starts at 310 and
// shrinks to 182, the percentage stands at 498 and the notice at 544.
TopLine topLine(int viewButtonsRight, int portLeft, int height, int progressWidth, int percentWidth, int runningWidth) {
    TopLine t;
    const int left = viewButtonsRight + 10;
    const int runningLeft = portLeft - kGap - runningWidth;
    // What is left for the bar once the percentage and the notice stand.
    const int room = runningLeft - kGap - percentWidth - kGap - left;
    const int bar = std::max(kMinProgressWidth, std::min(room, progressWidth));
    t.progress = QRect(left, 1, bar, std::max(1, height - 2));
    // QRect's right() is the last pixel inside, hence the added 1.
    t.percent = QRect(t.progress.right() + 1 + kGap, 0, percentWidth, height);
    t.running = QRect(std::max(runningLeft, t.percent.right() + 1 + kGap), 0, runningWidth, height);
    return t;
}

QList<QRect> row(int left, int top, int height, const QList<int>& widths, int gap) {
    QList<QRect> out;
    for (int w : widths) {
        out << QRect(left, top, w, height);
        left += w + gap;
    }
    return out;
}

int positionLeft(int ownLeft, int gridRight, int terminalRight) {
    return std::max({ownLeft, gridRight + 16, terminalRight + 16});
}

int picturesLeft(int ownLeft, int terminalRight) {
    return std::max(ownLeft, terminalRight + 8);
}

}  // namespace mainlayout
