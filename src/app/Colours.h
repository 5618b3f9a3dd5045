#pragma once
// Colour names of the windows' label backgrounds as style sheets.
#include <QString>

inline QString colourStyle(const QString& name) {
    if (name.isEmpty()) return QString();  // the window colour
    if (name == "aqua") return QStringLiteral("background-color: #00FFFF; color: black;");
    if (name == "blue") return QStringLiteral("background-color: #0000FF; color: white;");
    if (name == "red") return QStringLiteral("background-color: #FF0000; color: white;");
    // The menu colour, as the window's background.
    if (name == "menu") return QStringLiteral("background-color: palette(window); color: black;");
    if (name == "lime") return QStringLiteral("background-color: #00FF00; color: black;");
    return QStringLiteral("background-color: %1;").arg(name);
}
