/*
 * Copies the text in one pass, replacing control characters by readable marks that cannot be told
 * from the same marks typed literally.
 */
#include "util/VisibleText.h"

QString visibleText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Units from 0x80 up pass unchanged, so surrogate pairs stay whole; a tab (9) is padded to
        // "<09>", an escape (27) gives "<1B>".
        if (u >= 0x20 && u != 0x7F)
            out += c;
        else if (u == '\r')
            out += QStringLiteral("<CR>");
        else if (u == '\n')
            out += QStringLiteral("<LF>");
        else
            out += QStringLiteral("<%1>").arg(QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }
    return out;
}
