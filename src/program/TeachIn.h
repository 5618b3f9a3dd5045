#pragma once
// Teach-in (teachIn): the drive position shown in Label5
// becomes a new positioning line "W=" + number at the caret's line.
//
// Wiring: const TeachIn t = teachIn(Memo2->toPlainText(), caretLine, Label5->text());
//         Memo2: insert t.line + '\n' at the start of the caret line (the
//         caret line and all after it move down), or setPlainText(t.editorText).
#include <QString>

namespace program {

// The longest beginning of the text made only of "0"-"9", "-" and ".":
// "1234" -> "1234", "-12.5 mm" -> "-12.5", " " -> "".
QString teachInNumber(const QString& label5);

// "W=" + teachInNumber(label5).
QString teachInLine(const QString& label5);

struct TeachIn {
    QString line;        // the inserted line
    QString editorText;  // the editor text with the line inserted
    int lineStart = 0;   // offset where the new line begins
};

// Inserts the line at caret line caretLine (0-based, taken as the last line
// when past it): that line and all after it move down by one.
TeachIn teachIn(const QString& editorText, int caretLine, const QString& label5);

}
