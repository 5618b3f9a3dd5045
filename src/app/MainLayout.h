#pragma once
// Where the main window's crowded controls go, from the room their texts
// need: geometry in, geometry out, so that the rules can be tested without
// the window.
#include <QList>
#include <QRect>

namespace mainlayout {

// The top line right of the view buttons: the progress bar and its
// percentage from the left, the running-program notice right-aligned before
// the port text. The progress bar gives up width for them, down to a usable
// minimum; the notice never stands left of the percentage.
struct TopLine {
    QRect progress;
    QRect percent;
    QRect running;
};
TopLine topLine(int viewButtonsRight, int portLeft, int height, int progressWidth, int percentWidth, int runningWidth);

// Controls of the given widths side by side from `left`, `gap` apart.
QList<QRect> row(int left, int top, int height, const QList<int>& widths, int gap);

// The left edge of the live position display: at its own place, clear of
// the parameter grid and, while it is open, of the terminal beside it.
int positionLeft(int ownLeft, int gridRight, int terminalRight);
// The left edge of the drive pictures, which share the terminal's height:
// at their own place, or clear of an open terminal.
int picturesLeft(int ownLeft, int terminalRight);

}  // namespace mainlayout
