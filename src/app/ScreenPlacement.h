#pragma once
// Where a window of the tool's own opens: inside the screen's free area,
// title bar included, however small the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The frame of a window whose client area is `size`, with `margins` of frame
// around it (left+right, top+bottom), wanted with its top left at `wanted`:
// moved and if need be shrunk into `room`.
QRect placeInside(const QRect& room, QPoint wanted, QSize size, QSize margins);

// Moves (and if need be shrinks) the top-level window `w` so that its frame
// lies inside the free area of the screen of `near` (or its own).
void keepInsideScreen(QWidget* w, QPoint wanted, const QWidget* near = nullptr);
