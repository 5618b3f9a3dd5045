#pragma once
// Asks where to save, as the traffic log and the live plot do: a file
// dialog with one filter; the suffix is added when the name has none.
#include <QString>

class QWidget;

// Empty when the user cancelled.
QString chooseSavePath(QWidget* parent, const QString& title, const QString& filter, const QString& suffix);
