#pragma once
// The encoder set-up's arithmetic and command texts, free of timers and
// windows: the controller moves the motor by 360 units, P51 then holds the
// encoder counts; their ratio snaps to a known encoder resolution, whose
// factor goes to P1054.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace encoder {

// The commanded move, in units.
inline constexpr double kTestMove = 360.0;

struct FactorWindow {
    double lower;
    double upper;
    double factor;
};
// The known resolutions. Both bounds are exclusive: a ratio equal to a bound
// matches no window.
const QList<FactorWindow>& factorTable();

// The factor of the first window with lower < x < upper.
std::optional<double> tableFactor(double x);

// r with 5 decimals, at least 3 characters wide: 0.25000, -0.50000.
QString factorText(double r);

// 50 / |r| (0 when r is 0), rounded and right-aligned in 5 characters.
QString incrementsText(double r);

struct EncoderResult {
    double ratio = 0;        // |v| / 360
    double factor = 0;       // signed like v
    QString factorText;      // what P1054 is set to
    bool noEncoder = false;  // the encoder did not count
    QString message;         // EncoderResultText
};

// The result for a position v read back after the test move; language 1
// German, else English. Without a matching window the factor is 360 / |v|.
EncoderResult encoderResult(double position, int language);

// The values the set-up changes and gives back afterwards.
struct EncoderSavedValues {
    QString P44;
    QString P76;
    QString P160;
    QString position;  // P51 before the test move
    QString V;         // speed and travel, which the test move sets
    QString W;
};

struct RestoreList {
    QStringList bodies;   // command bodies, without address and CR
    QStringList leftOut;  // names not given back: value empty or unfit for a command
};

// EncoderAutoset_Strings: the test state, in the order sent.
QStringList testStateBodies();

// "P44=a" "P76=b" "P160=c" as one command with nothing between them, then
// "V=v W=w", then "P51=" + the position. An empty value, or one holding CR,
// LF or "#", is left out rather than sent.
RestoreList restoreList(const EncoderSavedValues& saved);

// The factor back to 1 and the encoder inputs off.
QStringList noEncoderBodies();

// Everything sent once P51 has been read: the factor, the restore list, and
// noEncoderBodies when the encoder did not count.
RestoreList resultBodies(const EncoderResult& result, const EncoderSavedValues& saved);

// The number at the head of a value text (blanks first, sign, digits, an
// optional fraction), so "1440 " and "1440" both read 1440. None when there
// are no digits or the number is not finite.
std::optional<double> leadingNumber(const QString& text);

}
