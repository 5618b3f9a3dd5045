#pragma once
// The numeric entry rule, in one place: what a typed value must look like
// before it may be sent as "P" + number + "=" + value. Used by the parameter
// editor's numeric field, and meant for the manual window's nine parameter
// fields and the command-line `set` verb.
//
// Accepted: an optional sign ("+" or "-") first, then digits and at most one
// decimal point, with at least one digit ("5", "-12", "+0.5", ".5", "5.").
// Refused, and so never sent: empty text, a lone sign or point, any other
// character (CR, LF, "#", letters, blanks, a comma, an exponent), a sign
// that is not first, a second point, and text longer than the parameter
// tables keep (50 characters), so that what is sent is what is stored.
#include <QString>

namespace valueinput {

// Why an entry is refused. The text catalogue has no entry for these, so
// the view chooses what to show (reasonText() offers a short default).
enum class Verdict {
    Accepted,
    Empty,             // nothing typed
    NoDigit,           // only a sign and/or a point
    InvalidCharacter,  // a character that is not a sign, a digit or a point
    MisplacedSign,     // a sign after the first character
    SecondPoint,       // more than one decimal point
    TooLong,           // longer than kMaxLength characters
};

// Longest entry accepted: the length of a value field of the parameter tables.
constexpr int kMaxLength = 50;

struct Check {
    Verdict verdict = Verdict::Accepted;
    // 0-based position of the first offending character, -1 when the
    // verdict concerns the whole text (Accepted, Empty, NoDigit, TooLong).
    int position = -1;
    bool ok() const { return verdict == Verdict::Accepted; }
    bool operator==(const Check&) const = default;
};

// The rule. The text is taken exactly as typed: nothing is trimmed.
Check checkNumericEntry(const QString& text);
inline bool isNumericEntry(const QString& text) {
    return checkNumericEntry(text).ok();
}

// A short default text for a verdict, in German (language 1) or English
// (any other language); empty for Accepted. Fixed in the program because
// the text catalogue lacks such entries.
QString reasonText(Verdict verdict, int language);

}
