/*
 * Checks text files for damage, words the findings and cuts bytes into lines and numbers. The
 * damage search walks the bytes once and returns the first finding with its place; the check
 * before saving looks for characters without a Windows-1252 form first, then runs the same search
 * on the encoded text. damageText turns either finding into a bilingual message. LineReader and
 * splitLines cut lines by the same rule, one at a time or all at once.
 */
#include "texts/TextLines.h"

#include "util/Cp1252.h"

#include <climits>

namespace textfile {

// A single zero byte anywhere marks the file as not being text; an empty result means the check
// passed.
QString notATextFile(const QByteArray& bytes, const QString& fileName) {
    if (!bytes.contains('\0')) return {};
    return QStringLiteral("%1 ist keine Textdatei (beschädigt?); ihre Texte fehlen. / "
                          "%1 is not a text file (damaged?); its texts are missing.")
        .arg(fileName);
}

QString cutShort(const QString& fileName) {
    return QStringLiteral("%1 bricht mitten in einer Zeile ab (unvollständig kopiert?); Texte können fehlen. / "
                          "%1 breaks off in the middle of a line (copied incompletely?); texts may be missing.")
        .arg(fileName);
}

// The first damage found is returned, with line and column counted from 1. An empty file has none.
TextDamage findDamage(const QByteArray& bytes, bool loneCrEndsLine) {
    using K = TextDamage::Kind;
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) return {K::Utf16, 1};
    if (bytes.startsWith("\xef\xbb\xbf")) return {K::Utf8, 1};
    int line = 1;
    qsizetype lineStart = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        // char may be signed: without the cast, letters from 0x80 up would be negative and count
        // as control characters below.
        const auto b = static_cast<unsigned char>(bytes.at(i));
        const bool lf = b == '\n';
        // A CR that meets none of these conditions falls through to the branch below and is
        // reported as a control byte.
        const bool crEnd = b == '\r' && (i + 1 == n || bytes.at(i + 1) == '\n' || loneCrEndsLine);
        if (lf || crEnd) {
            // The length leaves out the line end, and a line of exactly kMaxLineLength bytes still
            // passes.
            if (i - lineStart > kMaxLineLength) return {K::LongLine, line};
            if (b == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') ++i;
            ++line;
            lineStart = i + 1;
        } else if ((b < 0x20 && b != '\t') || b == 0x7f) {
            return {K::ControlByte, line, int(i - lineStart) + 1, char32_t(b)};
        }
    }
    if (n - lineStart > kMaxLineLength) return {K::LongLine, line};
    // Bytes left after the last line end mean that the final line has none.
    if (lineStart < n) return {K::CutShort, line};
    return {};
}

TextDamage findDamageBeforeSaving(const QString& text, bool loneCrEndsLine) {
    // Characters are checked before encoding, while their code and place in the text are still
    // known.
    if (const qsizetype at = cp1252::firstUnencodable(text); at >= 0) {
        const qsizetype start = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        char32_t code = text.at(at).unicode();
        // A character above U+FFFF takes two UTF-16 units; they are joined so that the message
        // shows its full code. A lone surrogate keeps its own value.
        if (QChar::isHighSurrogate(code) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        return {TextDamage::Unencodable, int(text.left(at).count(QLatin1Char('\n'))) + 1, int(at - start) + 1, code};
    }
    return findDamage(cp1252::encode(text), loneCrEndsLine);
}

QString damageText(const TextDamage& d, const QString& fileName, bool saving) {
    QString german, english;
    // Padded to the usual width: 0x7 becomes "07", and U+416 becomes "0416". Longer codes are not
    // shortened.
    const QString code = QString::number(d.code, 16)
                             .toUpper()
                             .rightJustified(d.kind == TextDamage::Unencodable ? 4 : 2, QLatin1Char('0'));
    const QString column = QString::number(d.column);
    switch (d.kind) {
    case TextDamage::None: return {};
    case TextDamage::ControlByte:
        german = QStringLiteral("Steuerzeichen 0x%1 in Spalte %2").arg(code, column);
        english = QStringLiteral("control character 0x%1 in column %2").arg(code, column);
        if (!saving) {
            german += QStringLiteral(", keine Textdatei (binär, beschädigt oder UTF-16?)");
            english += QStringLiteral(", not a text file (binary, damaged or UTF-16?)");
        }
        break;
    case TextDamage::Utf16:
    case TextDamage::Utf8: {
        const QString form = d.kind == TextDamage::Utf16 ? QStringLiteral("UTF-16") : QStringLiteral("UTF-8");
        german = QStringLiteral("%1-Text, bitte als Windows-1252 (ANSI) speichern").arg(form);
        english = QStringLiteral("%1 text, please save it as Windows-1252 (ANSI)").arg(form);
        break;
    }
    case TextDamage::LongLine:
        german = QStringLiteral("länger als %1 Zeichen").arg(kMaxLineLength);
        english = QStringLiteral("longer than %1 characters").arg(kMaxLineLength);
        break;
    case TextDamage::CutShort:
        german = QStringLiteral("bricht ohne Zeilenende ab (unvollständig kopiert?)");
        english = QStringLiteral("breaks off without its line end (copied incompletely?)");
        break;
    case TextDamage::Unencodable: {
        const QString character = QString::fromUcs4(&d.code, 1);
        german = QStringLiteral("das Zeichen \u201E%1\u201C (U+%2) in Spalte %3 gibt es in Windows-1252 nicht")
                     .arg(character, code, column);
        english = QStringLiteral("the character \u201C%1\u201D (U+%2) in column %3 has no Windows-1252 form")
                      .arg(character, code, column);
        break;
    }
    }
    const QString line = QString::number(d.line);
    return saving ? QStringLiteral("%1 wird nicht gespeichert: Zeile %2: %3 / %1 is not saved: line %2: %4")
                        .arg(fileName, line, german, english)
                  : QStringLiteral("%1, Zeile %2: %3; nicht geladen / %1, line %2: %4; not loaded")
                        .arg(fileName, line, german, english);
}

// An LF at the very end adds no empty last line: "a\r\n\nb\n" gives "a", "" and "b".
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
    // Counts reads past the end too, and stops at INT_MAX because a signed overflow would be
    // undefined.
    if (read_ < INT_MAX) ++read_;
    // An empty line also gives an empty array; callers that must tell the two apart ask atEnd().
    if (atEnd()) return {};
    const qsizetype lf = bytes_.indexOf('\n', at_);
    if (lf < 0) {
        const QByteArray last = bytes_.mid(at_);
        at_ = bytes_.size();
        return last;
    }
    qsizetype end = lf;
    // The comparison keeps an empty line from looking at the byte before its start, which at the
    // beginning of the file would be index -1.
    if (end > at_ && bytes_.at(end - 1) == '\r') --end;
    const QByteArray line = bytes_.mid(at_, end - at_);
    at_ = lf + 1;
    return line;
}

// Reads leading digits after blanks or tabs: "12x" gives 12 but is not well formed, and empty text
// gives 0, also not well formed. A sign is not accepted.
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
            // Tested after each digit, so v stays far below the limit of long long. Later digits
            // are still passed over, so "2147483648" ends as INT_MAX and not well formed.
            if (v > INT_MAX) overflow = true;
        }
        ++i;
    }
    d.value = overflow ? INT_MAX : static_cast<int>(v);
    d.wellFormed = i > firstDigit && i == text.size() && !overflow;
    return d;
}

}
