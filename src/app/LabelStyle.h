#pragma once
// How the windows colour and size their notice labels.
class QLabel;
class QString;

// The label's background by colour name ("aqua", "red", …; empty: the
// window's), keeping the label's own font.
void setLabelColour(QLabel* label, const QString& colour);
// Gives the label the width of its text, at most `room`, in the largest
// point size up to `pointSize` at which the text fits.
void fitLabel(QLabel* label, int room, int pointSize);
