#include "app/LabelStyle.h"

#include "app/Colours.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

void setLabelColour(QLabel* label, const QString& colour) {
    if (!label) return;
    // A style sheet would give the label the application's font instead of
    // the window's, and its text would no longer fit its place.
    const QFont font = label->font();
    label->setStyleSheet(colourStyle(colour));
    label->setFont(font);
    label->setProperty("colourName", colour);
}

void fitLabel(QLabel* label, int room, int pointSize) {
    QFont font = label->font();
    font.setPointSize(pointSize);
    while (font.pointSize() > 8 && QFontMetrics(font).horizontalAdvance(label->text()) + 8 > room)
        font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    const int width = std::min(room, QFontMetrics(font).horizontalAdvance(label->text()) + 8);
    label->setGeometry(label->x(), label->y(), width, label->height());
}
