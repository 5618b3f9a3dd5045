#pragma once
// The program editor's text as the sequence-program logic sees it.
//
// Editor text is what the window's editor (Memo2) holds and hands over: lines
// separated by a single '\n', the way QPlainTextEdit::toPlainText() gives it.
// Offsets into it are QTextCursor positions: a line break counts one
// character in every offset rule of the program logic, so that an offset is
// always a place the editor's cursor can reach.
//
// Text loaded from a file or a listing has a line break after every line,
// the last included: lines "ON", "OFF" are the text "ON\nOFF\n". An empty
// last line is therefore not a line of its own.
#include <QString>
#include <QStringList>

namespace program {

// The editor's lines: the text split at '\n'; a text that ends with a line
// break (or is empty) has no extra empty last line. "" -> {}, "ON" -> {"ON"},
// "ON\n" -> {"ON"}, "ON\n\n" -> {"ON", ""}.
QStringList editorLines(const QString& editorText);

// The editor text for lines: each line followed by '\n'. {} -> "".
QString editorText(const QStringList& lines);

// The text of caret line n (0-based), counted the way the editor's caret
// counts lines: every '\n' starts a new one, so "ON\n" has lines 0 and 1.
// Empty past the end.
QString lineAt(const QString& editorText, int line);

// The text with caret line n replaced by `text` (unchanged past the end), or
// with `text` inserted as line n (at the end past it): what a view without a
// window does for replaceEditorLine and insertEditorLine.
QString withLineReplaced(const QString& editorText, int line, const QString& text);
QString withLineInserted(const QString& editorText, int line, const QString& text);

// Offset of the start of line n (caret lines as above); past the last line,
// the end of the text.
int lineStart(const QString& editorText, int line);

// Caret line and column (both 0-based) of an offset; offsets outside the
// text are taken as its start or end.
struct CaretPosition {
    int line = 0;
    int column = 0;
};
CaretPosition caretPosition(const QString& editorText, int offset);

}
