/*
 * Translates the decimal words of the controller into catalogue text numbers and input flags.
 * Error and warning words share chooseText and differ only in their bit table and their text for
 * "0"; the language comes in later, when shown() looks the number up.
 */
#include "manual/StatusWords.h"
#include "util/Cp1252.h"

#include <span>

namespace manual {
namespace {

struct BitText {
    int bit;
    int text;
};

// Error bits in the order they are tested; both encoder bits share a text.
constexpr BitText kErrorBits[] = {
    {0x0002, 53}, {0x0010, 59}, {0x0020, 59}, {0x0080, 54}, {0x0200, 55}, {0x0800, 56}, {0x1000, 57}, {0x2000, 58},
};
constexpr int kNoError = 61;

constexpr BitText kWarningBits[] = {
    {0x0001, 47},  {0x0002, 48},  {0x0004, 49},  {0x0008, 50},  {0x0020, 51}, {0x0040, 161},
    {0x0080, 162}, {0x0100, 239}, {0x0200, 240}, {0x0400, 241}, {0x0010, 52},
};
constexpr int kNoWarning = 60;

// The table's order decides, not the bit's size. The warning "17" (0x0011) has bits 0x0001 and
// 0x0010 set and gives text 47, since 0x0010 stands last. A value that is not a number has no bits
// and is returned as received.
StatusText chooseText(const QByteArray& value, int noneText, std::span<const BitText> bits) {
    if (value == "0") return {noneText, {}};
    const int word = statusNumber(value);
    for (const BitText& b : bits)
        if (word & b.bit) return {b.text, {}};
    return {0, value};
}

}

QString StatusText::shown(const TextsShared& t) const {
    return text > 0 ? t.text(text) : cp1252::decode(value);
}

int statusNumber(const QByteArray& value) {
    bool ok = false;
    // A number too large for int also fails here and gives 0.
    const int n = value.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

StatusText errorText(const QByteArray& value) {
    return chooseText(value, kNoError, kErrorBits);
}

StatusText warningText(const QByteArray& value) {
    return chooseText(value, kNoWarning, kWarningBits);
}

std::array<bool, 8> inputStates(const QByteArray& value) {
    const int word = statusNumber(value);
    std::array<bool, 8> inputs{};
    // The value "5" sets inputs[0] and inputs[2], which are I1 and I3.
    for (int i = 0; i < 8; ++i) inputs[i] = (word >> i) & 1;
    return inputs;
}

}
