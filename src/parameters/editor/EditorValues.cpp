/*
 * Converts between a parameter's value text and the state an editor shows, and builds the command
 * bytes for it. stateForValue parses the text and picks the conversion from the entry's mapping;
 * valueForState goes back from the selection to text, or yields nothing when no value can be
 * formed. The functions at the end wrap such a text, or a fixed body, into an addressed command.
 */
#include "parameters/editor/EditorValues.h"

#include "util/Cp1252.h"

#include <algorithm>

namespace editor {

namespace {

// Positions outside 0..count-1: none below, the last one above.
int clampOption(long long p, int count, bool& exact) {
    // exact is only ever cleared here, so the caller has to start it at true. With a count of 0
    // both branches give -1, no option.
    if (p < 0) {
        exact = false;
        return -1;
    }
    if (p >= count) {
        exact = false;
        return count - 1;
    }
    return int(p);
}

int lowBits(int value, int bits) {
    return value & ((1 << bits) - 1);
}

// Bits beyond the editor's own are not shown and clear exact: with 6 bits, 70 checks boxes 1 and
// 2, since 70 & 63 is 6.
EditorState bitState(const EditorEntry& entry, std::optional<int> v) {
    EditorState s;
    if (!v) {
        s.exact = false;
        return s;
    }
    const int bits = std::clamp(entry.bits, 0, kMaxBits);
    // The low 16 bits, bit 15 included; the editor shows its own.
    for (int k = 0; k < bits; ++k) s.boxes[k] = (*v >> k) & 1;
    s.exact = *v >= 0 && *v == lowBits(*v, bits);
    return s;
}

// Bits 0 and 1 pick one of three boxes, bits 2 and 3 are the last two boxes: 6 is 2 + 4 and checks
// boxes 2 and 3. Both low bits set, as in 3 or 7, name no box and are refused.
EditorState threeWayState(std::optional<int> v) {
    EditorState s;
    if (!v || *v < 0 || *v > 15 || (*v & 3) == 3) {
        // None of the three; the two bit boxes unchecked too: they only
        // qualify one of the three.
        s.exact = false;
        return s;
    }
    const int m = *v & 3;
    s.boxes[m] = true;
    for (int i = 0; i < 3; ++i) s.enabled[i] = i == m;
    s.boxes[3] = *v & 4;
    s.boxes[4] = *v & 8;
    return s;
}

// An unreadable value gives each group -1, which valueForState later refuses; known collects the
// group bits so that any other set bit clears exact.
EditorState stackedState(const EditorEntry& entry, std::optional<int> v) {
    EditorState s;
    int known = 0;
    for (const StackedGroup& g : entry.groups) {
        s.choices << (v ? (*v >> g.bit) & 1 : -1);
        known |= 1 << g.bit;
    }
    s.exact = v && *v >= 0 && (*v & ~known) == 0;
    return s;
}

}

// Surrounding blanks are accepted, but the rest must be a whole decimal number within int, so
// empty text, "1.5" and "12 V" give nullopt.
std::optional<int> readInteger(const QString& valueText) {
    bool ok = false;
    const int v = valueText.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

int optionForValue(const EditorEntry& entry, int v, bool* exactOut) {
    bool exact = true;
    const int count = entry.optionCount();
    int p = -1;
    switch (entry.mapping) {
    case ValueMapping::Position: p = clampOption(v, count, exact); break;
    case ValueMapping::ValueSet: {
        const qsizetype i = entry.values.indexOf(v);
        if (i >= 0)
            p = int(i);
        else
            p = entry.otherPosition == kValueIsPosition ? v : entry.otherPosition;
        p = clampOption(p, count, exact);
        break;
    }
    // Widened before subtracting so that the lowest int cannot overflow. With offset 1, value 1
    // opens position 0 and value 0 falls below the list, so nothing is selected.
    case ValueMapping::Offset: p = clampOption(static_cast<long long>(v) - entry.offset, count, exact); break;
    case ValueMapping::Signed: {
        const int r = entry.hiddenPosition;
        const int lastNegative = count - 1;  // the most negative value is -(count - 1 - r)
        if (v >= 0) {
            p = v;
            if (p > r - 1) {
                p = r - 1;
                exact = false;
            }
        } else if (v < -(lastNegative - r)) {
            p = lastNegative;
            exact = false;
        } else {
            // The branch above has already caught values too far below zero, so this cannot
            // overflow. With R = 8 and 16 options, -3 opens position 11.
            p = r - v;  // r + |v|
        }
        break;
    }
    default: exact = false; break;
    }
    if (exactOut) *exactOut = exact;
    return p;
}

std::optional<QString> valueForOption(const EditorEntry& entry, int p) {
    if (p < 0 || p >= entry.optionCount()) return std::nullopt;
    switch (entry.mapping) {
    case ValueMapping::Position: return QString::number(p);
    case ValueMapping::ValueSet:
        if (p >= entry.values.size()) return std::nullopt;
        return QString::number(entry.values.at(p));
    case ValueMapping::Offset: return QString::number(p + entry.offset);
    case ValueMapping::Signed: {
        const int r = entry.hiddenPosition;
        if (p < r) return QString::number(p);
        // The masked option would otherwise come out as "-0".
        if (p == r) return QStringLiteral("0");
        return QStringLiteral("-") + QString::number(p - r);
    }
    default: return std::nullopt;
    }
}

EditorState stateForValue(const EditorEntry& entry, const QString& valueText) {
    const std::optional<int> v = readInteger(valueText);
    switch (entry.mapping) {
    case ValueMapping::Position:
    case ValueMapping::ValueSet:
    case ValueMapping::Offset:
    case ValueMapping::Signed: {
        EditorState s;
        if (!v) {
            s.exact = false;
            return s;
        }
        s.option = optionForValue(entry, *v, &s.exact);
        return s;
    }
    case ValueMapping::BitSum: return bitState(entry, v);
    case ValueMapping::ThreeWay: return threeWayState(v);
    case ValueMapping::StackedBitSum: return stackedState(entry, v);
    default: {
        EditorState s;
        s.exact = false;
        return s;
    }
    }
}

std::optional<QString> valueForState(const EditorEntry& entry, const EditorState& state) {
    switch (entry.mapping) {
    case ValueMapping::Position:
    case ValueMapping::ValueSet:
    case ValueMapping::Offset:
    case ValueMapping::Signed: return valueForOption(entry, state.option);
    case ValueMapping::BitSum: {
        int sum = 0;
        for (int k = 0; k < std::clamp(entry.bits, 0, kMaxBits); ++k)
            if (state.boxes[k]) sum += 1 << k;
        return QString::number(sum);
    }
    case ValueMapping::ThreeWay: {
        const int m = state.boxes[0] ? 0 : state.boxes[1] ? 1 : state.boxes[2] ? 2 : 0;
        return QString::number(m + 4 * state.boxes[3] + 8 * state.boxes[4]);
    }
    case ValueMapping::StackedBitSum: {
        int sum = 0;
        for (int i = 0; i < entry.groups.size(); ++i) {
            // One undecided group withholds the whole value, as its bit would otherwise be written
            // as clear.
            if (i >= state.choices.size() || state.choices.at(i) < 0) return std::nullopt;
            if (state.choices.at(i) == 1) sum += 1 << entry.groups.at(i).bit;
        }
        return QString::number(sum);
    }
    default: return std::nullopt;
    }
}

QByteArray frame(const QByteArray& address, const QByteArray& body) {
    return "#" + address + body + "\r";
}

QByteArray parameterBody(int parameter, const QString& value) {
    return "P" + QByteArray::number(parameter) + "=" + cp1252::encode(value);
}

// The order matters: a writeFirst command goes ahead of the write, as for 1152, where "P1053=0" is
// queued before the new value of 1152. Only the write itself carries rkEditorWrite.
QList<Command> writeCommands(int parameter, const QByteArray& address, const QString& value) {
    QList<Command> commands;
    const EditorEntry& entry = editorEntry(parameter);
    if (!entry.writeFirst.isEmpty()) commands << Command{frame(address, entry.writeFirst), rkPlain};
    commands << Command{frame(address, parameterBody(parameter, value)), rkEditorWrite};
    return commands;
}

// Leaves out writeFirst and uses rkPlain, unlike an editor's write.
Command resendCommand(int parameter, const QByteArray& address, const QString& value) {
    return {frame(address, parameterBody(parameter, value)), rkPlain};
}

Command commandOf(const EditorEntry& entry, const QByteArray& address) {
    return {frame(address, entry.commandBody), rkPlain};
}

}
