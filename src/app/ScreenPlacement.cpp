#include "app/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect placeInside(const QRect& room, QPoint wanted, QSize size, QSize margins) {
    const int width = std::min(size.width() + margins.width(), room.width());
    const int height = std::min(size.height() + margins.height(), room.height());
    const int left = std::clamp(wanted.x(), room.left(), room.left() + room.width() - width);
    const int top = std::clamp(wanted.y(), room.top(), room.top() + room.height() - height);
    return {left, top, width, height};
}

void keepInsideScreen(QWidget* w, QPoint wanted, const QWidget* near) {
    const QScreen* screen = near && near->screen() ? near->screen() : w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Before the window is first shown its frame is not known: allow for a
    // usual title bar and border.
    QSize margins = w->frameGeometry().size() - w->size();
    if (!w->isVisible() || margins.isEmpty()) margins = QSize(8, 36);
    const QRect frame = placeInside(screen->availableGeometry(), wanted, w->size(), margins);
    w->resize(frame.size() - margins);
    w->move(frame.topLeft());  // a window's position is its frame's
}
