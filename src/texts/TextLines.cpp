#include "texts/TextLines.h"

#include <climits>

namespace textfile {

QString notATextFile(const QByteArray& bytes, const QString& fileName) {
    if (!bytes.contains('\0')) return {};
    return QStringLiteral("%1 ist keine Textdatei (beschädigt?); ihre Texte fehlen. / "
                          "%1 is not a text file (damaged?); its texts are missing.").arg(fileName);
}

QString cutShort(const QString& fileName) {
    return QStringLiteral("%1 bricht mitten in einer Zeile ab (unvollständig kopiert?); Texte können fehlen. / "
                          "%1 breaks off in the middle of a line (copied incompletely?); texts may be missing.")
        .arg(fileName);
}

QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            lines.append(bytes.mid(start));
            break;
        }
        qsizetype end = lf;
        if (end > start && bytes.at(end - 1) == '\r') --end;
        lines.append(bytes.mid(start, end - start));
        start = lf + 1;
    }
    return lines;
}

QByteArray LineReader::read() {
    if (read_ < INT_MAX) ++read_;
    if (atEnd()) return {};
    const qsizetype lf = bytes_.indexOf('\n', at_);
    if (lf < 0) {
        const QByteArray last = bytes_.mid(at_);
        at_ = bytes_.size();
        return last;
    }
    qsizetype end = lf;
    if (end > at_ && bytes_.at(end - 1) == '\r') --end;
    const QByteArray line = bytes_.mid(at_, end - at_);
    at_ = lf + 1;
    return line;
}

Decimal readDecimal(const QByteArray& text) {
    Decimal d;
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t')) ++i;
    const qsizetype firstDigit = i;
    long long v = 0;
    bool overflow = false;
    while (i < text.size() && text.at(i) >= '0' && text.at(i) <= '9') {
        if (!overflow) {
            v = v * 10 + (text.at(i) - '0');
            if (v > INT_MAX) overflow = true;
        }
        ++i;
    }
    d.value = overflow ? INT_MAX : static_cast<int>(v);
    d.wellFormed = i > firstDigit && i == text.size() && !overflow;
    return d;
}

}
