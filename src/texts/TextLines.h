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

struct Decimal {
    int value = 0;           // leading digits; 0 when there are none
    bool wellFormed = false; // digits and nothing else after the leading blanks
};

// Reads a decimal number: leading blanks (space, tab) skipped, the digits up to
// the first other character count, a text without digits counts as 0. A number
// too large for 32 bits reads as INT_MAX and is not well-formed.
Decimal readDecimal(const QByteArray& text);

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
