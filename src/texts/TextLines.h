#pragma once
// Line and number reading shared by the text catalogue, the description files
// and the settings file. All of them are read line by line from Windows-1252
// bytes; the helpers work on bytes so that positions match the file.
#include <QByteArray>
#include <QString>
#include <QList>

namespace textfile {

// Splits file contents into lines. LF and CR LF both end a line; a final line
// end adds no empty line, so "a\r\nb\r\n" gives two lines.
QList<QByteArray> splitLines(const QByteArray& bytes);

// The reason why `bytes` cannot be a text file of this tool (bytes 0 in it,
// as in a binary file or a damaged copy), named for the user; empty if none.
QString notATextFile(const QByteArray& bytes, const QString& fileName);
// Said of a file whose last line breaks off without its line end.
QString cutShort(const QString& fileName);

// Parameter and program files, which go to a controller: the most a file and
// a line of one may hold. Files of the tool stay far below either.
inline constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxLineLength = 4096;

// Where a parameter or program file stops being text that may go to a
// controller, and the line (1-based) where it does.
struct TextDamage {
    enum Kind {
        None,
        ControlByte,  // a NUL or another control byte (not tab): binary, damaged, or UTF-16 without its mark
        Utf16,        // UTF-16's byte-order mark
        Utf8,         // UTF-8's byte-order mark: the file is not Windows-1252
        LongLine,     // a line longer than kMaxLineLength bytes
        CutShort,     // the last line breaks off without its line end
        Unencodable,  // (in text to save) a character Windows-1252 has not
    };
    Kind kind = None;
    int line = 0;
    int column = 0;     // ControlByte, Unencodable: 1-based
    char32_t code = 0;  // ControlByte: the byte; Unencodable: the character
    explicit operator bool() const { return kind != None; }
    bool operator==(const TextDamage&) const = default;
};

// The first damage in a file's bytes. Lines end at LF or CR LF, and also at a
// lone CR when loneCrEndsLine (program files); otherwise a lone CR is a
// control byte. A file ending in CR is not cut short.
TextDamage findDamage(const QByteArray& bytes, bool loneCrEndsLine);

// The first damage in text about to be saved with CR LF line ends: a character
// without a Windows-1252 form, or whatever findDamage finds in its bytes.
TextDamage findDamageBeforeSaving(const QString& text, bool loneCrEndsLine);

// The damage for the user, both languages on one line, naming the file and
// the line: "<file>, Zeile n: ... / <file>, line n: ...". Loading says the
// file is not loaded, saving that it is not saved.
QString damageText(const TextDamage& damage, const QString& fileName, bool saving = false);

struct Decimal {
    int value = 0;            // leading digits; 0 when there are none
    bool wellFormed = false;  // digits and nothing else after the leading blanks
};

// Reads a decimal number: leading blanks (space, tab) skipped, the digits up to
// the first other character count, a text without digits counts as 0. A number
// too large for 32 bits reads as INT_MAX and is not well-formed.
Decimal readDecimal(const QByteArray& text);

// The bytes strictly between the marks at `open` and `close` (as indexOf gives
// them). A missing opening mark (-1) reads from the start of the line; a
// missing closing mark, or one not after the opening one, gives nothing.
inline QByteArray textBetween(const QByteArray& line, qsizetype open, qsizetype close) {
    if (close <= open + 1) return {};
    return line.sliced(open + 1, close - open - 1);
}

// Steps through lines the way a text file is read: past the end it yields
// empty lines and atEnd() is true. Lines are cut out only as they are read,
// so a reader that stops early holds no more than the file's bytes.
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    // The next line, or an empty one past the end.
    QByteArray read();
    // 1-based number of the line read last.
    int lineNumber() const { return read_; }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
    int read_ = 0;
};

}
