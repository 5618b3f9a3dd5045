/*
 * Builds a positioning line from the leading number of a label text and inserts it into a copy of
 * the editor text, returning the offset of the new line as well.
 */
#include "program/TeachIn.h"

#include "program/ProgramText.h"

#include <QStringList>

#include <algorithm>

namespace program {

QString teachInNumber(const QString& label5) {
    qsizetype n = 0;
    while (n < label5.size()) {
        const QChar c = label5.at(n);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')))
            break;
        ++n;
    }
    return label5.left(n);
}

QString teachInLine(const QString& label5) {
    return QStringLiteral("W=") + teachInNumber(label5);
}

TeachIn teachIn(const QString& editorText, int caretLine, const QString& label5) {
    TeachIn t;
    t.line = teachInLine(label5);
    QStringList lines = editorText.split(QLatin1Char('\n'));
    const int at = std::clamp(caretLine, 0, int(lines.size()) - 1);
    lines.insert(at, t.line);
    t.editorText = lines.join(QLatin1Char('\n'));
    t.lineStart = lineStart(t.editorText, at);
    return t;
}

}
