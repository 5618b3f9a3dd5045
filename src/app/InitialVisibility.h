#pragma once
// A window's controls that its form lists as hidden or disabled at start
// (the "hiddenAtStart" and "disabledAtStart" properties of its top widget).
class QWidget;

void applyInitialVisibility(QWidget* top);
