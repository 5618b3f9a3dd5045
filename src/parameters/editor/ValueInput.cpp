/*
 * Checks a typed value against the numeric entry rule and words a refusal. The check reads the
 * text once, left to right, and the first offending character decides both verdict and position;
 * what concerns the text as a whole is judged after the loop.
 */
#include "parameters/editor/ValueInput.h"

namespace valueinput {

namespace {
// QChar::isDigit would also take the digits of other scripts, which the entry rule refuses.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isSign(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('+');
}
}

Check checkNumericEntry(const QString& text) {
    if (text.isEmpty()) return {Verdict::Empty, -1};
    bool digit = false;
    bool point = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            digit = true;
        } else if (c == QLatin1Char('.')) {
            if (point) return {Verdict::SecondPoint, i};
            point = true;
        } else if (isSign(c)) {
            // "5-3" stops here with position 1, while "1e-5" never gets this far: its "e" is
            // refused first.
            if (i != 0) return {Verdict::MisplacedSign, i};
        } else {
            return {Verdict::InvalidCharacter, i};
        }
    }
    // "-", "." and "+." pass the loop and end here.
    if (!digit) return {Verdict::NoDigit, -1};
    // Checked last, so that a long text with a bad character names the character.
    if (text.size() > kMaxLength) return {Verdict::TooLong, -1};
    // The defaults of Check mean Accepted with position -1.
    return {};
}

QString reasonText(Verdict verdict, int language) {
    const bool german = language == 1;
    switch (verdict) {
    case Verdict::Accepted: return {};
    case Verdict::Empty:
        return german ? QStringLiteral("Bitte einen Wert eingeben") : QStringLiteral("Please enter a value");
    case Verdict::NoDigit:
        return german ? QStringLiteral("Der Wert enthält keine Ziffer") : QStringLiteral("The value has no digit");
    case Verdict::InvalidCharacter:
        return german ? QStringLiteral("Nur Ziffern, ein Vorzeichen und ein Dezimalpunkt sind erlaubt")
                      : QStringLiteral("Only digits, a sign and one decimal point are allowed");
    case Verdict::MisplacedSign:
        return german ? QStringLiteral("Das Vorzeichen muss am Anfang stehen")
                      : QStringLiteral("The sign must come first");
    case Verdict::SecondPoint:
        return german ? QStringLiteral("Nur ein Dezimalpunkt ist erlaubt")
                      : QStringLiteral("Only one decimal point is allowed");
    case Verdict::TooLong:
        return german ? QStringLiteral("Der Wert ist zu lang") : QStringLiteral("The value is too long");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn about a verdict without a text.
    return {};
}

}
