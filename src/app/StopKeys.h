#pragma once
// F12 is Stop: in the main window the program's Stop, in the manual window
// its own Stop, in the controller-message box the program's Stop as well
// (the windows behind it are disabled while it is shown). F12 has no other
// use in the tool; Escape would be nearer to hand, but the parameter editor
// and the port list take it for Cancel. The shortcut works wherever the
// focus is in that window: grid, editor, terminal, a field.
#include <QKeySequence>
#include <QString>

inline const QKeySequence kStopKey{Qt::Key_F12};

// A hint followed by the key, in the language given.
QString withStopKey(const QString& hint, int language);
