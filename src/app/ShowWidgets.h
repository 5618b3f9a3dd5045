// Shows or hides a set of the window's controls at once.
#pragma once
#include <QWidget>
#include <initializer_list>

inline void setShown(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setVisible(on);
}
