#pragma once
// What a program line may hold on its way to the controller. The controller
// starts a new command at every "#" (another drive's, or all drives' with
// "#*"), and control bytes are no part of its language; a character that
// Windows-1252 has not would arrive as "?". A line "quit" ends program entry,
// so the lines after it would run as commands at once. A digit first would
// run into the drive address framed before it: "#1" + "0 ON" reaches drive 10. A line holding any
// of them goes nowhere, and the user is told which line and why.
#include <QList>
#include <QString>

namespace program {

struct LineCheck {
    enum Fault { None, Hash, ControlCharacter, NotWindows1252, EndsProgramEntry, JoinsAddress };
    Fault fault = None;
    int position = -1;  // 0-based offset of the character
    bool ok() const { return fault == None; }
    bool operator==(const LineCheck&) const = default;
};

// A line as it is sent, after the leading-address rule: no "#" at all, no
// digit first, and not "quit" (in any case, blanks around it).
LineCheck checkProgramLine(const QString& line);

// The caret line that Button4 sends: a leading "#" (its address) may stand,
// any further one may not; without it, no digit first.
LineCheck checkExecutedLine(const QString& line);

struct RefusedLine {
    int index = 0;  // 0-based caret line
    QString text;   // as the editor holds it
    LineCheck check;
    bool operator==(const RefusedLine&) const = default;
};

// "Zeile 3 ("W=5 #7P1010=2222"): ..." for each line, in the language given
// (2 English, else German); at most `shown` lines, then how many more.
QString refusedLinesText(const QList<RefusedLine>& refused, int language, int shown = 10);

}
