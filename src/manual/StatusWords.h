#pragma once
// The controller's error word (P11), warning word (P12) and inputs (P1300)
// as the manual window shows them.
#include "core/Shared.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace manual {

// A catalogue text, or the received value itself when no text fits.
struct StatusText {
    int text = 0;  // catalogue entry, 0 for `value`
    QByteArray value;
    // What the label shows, in the current language.
    QString shown(const TextsShared& t) const;
    bool operator==(const StatusText&) const = default;
};

// A status word read as a decimal integer; anything that is not one gives 0,
// so that no bit is taken as set.
int statusNumber(const QByteArray& value);

// Text for the error word: "0" means no error; otherwise the text of the
// first set bit in a fixed order, or the value itself when none has a text.
StatusText errorText(const QByteArray& value);

// Text for the warning word, chosen the same way. "Not homed" (0x0010) is
// tested last, so that any other warning shows before it.
StatusText warningText(const QByteArray& value);

// I1..I8: bit 0 of the inputs word is I1.
std::array<bool, 8> inputStates(const QByteArray& value);

}
