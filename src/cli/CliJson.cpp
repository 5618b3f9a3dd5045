/*
 * Turns the drive's textual values into JSON values, and JSON objects into single lines of output.
 */
#include "cli/CliJson.h"

#include <QJsonDocument>
#include <QRegularExpression>

QJsonValue typedValue(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    // Exponents and units do not match, so "1e3" and "1000 mA" come back as the untouched text.
    if (!number.match(t).hasMatch()) return text;
    bool ok = false;
    if (!t.contains('.')) {
        // Integers stay exact as far as a JSON reader keeps them (2^53).
        const qint64 n = t.toLongLong(&ok);
        // An integer beyond 2^53, or one toLongLong cannot hold, becomes a double below:
        // 9007199254740993 turns into 9007199254740992.
        if (ok && n <= (qint64(1) << 53) && n >= -(qint64(1) << 53)) return n;
    }
    const double d = t.toDouble(&ok);
    return ok ? QJsonValue(d) : QJsonValue(text);
}

ValueWithUnit splitUnit(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(' ');
    if (blank < 0) return {t, {}};
    return {t.left(blank), t.mid(blank + 1).trimmed()};
}

QString jsonLine(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + '\n';
}
