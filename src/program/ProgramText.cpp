/*
 * Splits editor text into lines, joins lines back into text, and converts between caret lines and
 * offsets. Two ways of counting stand side by side: editorLines() drops the empty piece after a
 * final line break, while the functions that take a line number count it. A valid caret line can
 * therefore lie one past the end of editorLines().
 */
#include "program/ProgramText.h"

#include <algorithm>

namespace program {

QStringList editorLines(const QString& editorText) {
    if (editorText.isEmpty()) return {};
    QStringList lines = editorText.split(QLatin1Char('\n'));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString editorText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

int lineStart(const QString& editorText, int line) {
    int start = 0;
    for (int n = 0; n < line; ++n) {
        const int lf = editorText.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) return editorText.size();
        start = lf + 1;
    }
    return start;
}

QString withLineReplaced(const QString& editorText, int line, const QString& text) {
    QStringList lines = editorText.split('\n');
    if (line >= 0 && line < lines.size()) lines[line] = text;
    return lines.join('\n');
}

QString withLineInserted(const QString& editorText, int line, const QString& text) {
    QStringList lines = editorText.split('\n');
    lines.insert(std::clamp(line, 0, int(lines.size())), text);
    return lines.join('\n');
}

QString lineAt(const QString& editorText, int line) {
    if (line < 0) return {};
    int start = 0;
    for (int n = 0; n < line; ++n) {
        const int lf = editorText.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) return {};
        start = lf + 1;
    }
    const int end = editorText.indexOf(QLatin1Char('\n'), start);
    return editorText.mid(start, end < 0 ? -1 : end - start);
}

CaretPosition caretPosition(const QString& editorText, int offset) {
    offset = std::clamp(offset, 0, int(editorText.size()));
    CaretPosition p;
    int start = 0;
    for (;;) {
        const int lf = editorText.indexOf(QLatin1Char('\n'), start);
        if (lf < 0 || lf >= offset) break;
        ++p.line;
        start = lf + 1;
    }
    p.column = offset - start;
    return p;
}

}
