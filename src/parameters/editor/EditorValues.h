#pragma once
// The value mappings of the editor catalogue, both ways, as pure functions:
// the value cell read from the grid -> what the editor shows selected or
// checked, and what the user chose -> the value text written after
// "P" + number + "="; and the commands that an OK, an Enter in the grid and
// the P1004 reset queue, as Command values for the send callback.
#include "core/ReplyKind.h"
#include "parameters/editor/EditorCatalogue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace editor {

constexpr int kMaxBits = 16;

// What an editor shows for a value, and what OK reads back.
struct EditorState {
    // Options and signed choices: the option of RadioGroup1, -1 for none.
    int option = -1;
    // Bits: box k is bit k. Three-way (P1038): CheckBox1..CheckBox5 are 0..4.
    std::array<bool, kMaxBits> boxes{};
    // Three-way: whether CheckBox1..CheckBox3 are enabled.
    std::array<bool, 3> enabled{true, true, true};
    // Stacked: the option (0 or 1, -1 for none) of each group, in the
    // entry's order of groups.
    QList<int> choices;
    // Whether the state stands for the value exactly. False when the value
    // did not map onto the editor (unreadable, outside the options, bits the
    // editor has no box for): then OK must not write what the editor shows
    // unless the user chose it.
    bool exact = true;
    bool operator==(const EditorState&) const = default;
};

// The value cell read as a decimal integer (blanks around it allowed, so a
// padded cell still opens on its value); nullopt when it is not one.
std::optional<int> readInteger(const QString& valueText);

// Opening: the state for the value cell.
// Options: the catalogue's position for the value; a position below 0
// selects none, one past the options the last option (both not exact).
// Signed: v >= 0 selects v, v < 0 selects R + |v|; a value beyond a
// column selects that column's last option (not exact), so that no value
// opens the masked "minus zero" or an option of the other sign.
// Bits: box k for each bit k set in the low 16 bits (of the editor's boxes).
EditorState stateForValue(const EditorEntry& entry, const QString& valueText);

// OK: the value text for a state (decimal, "-" in front for negative signed
// choices); nullopt when the state names no value (no option selected, an
// option outside the list) or the entry has no mapping.
std::optional<QString> valueForState(const EditorEntry& entry, const EditorState& state);

// Single mappings, for the catalogue's rows and the tests.
int optionForValue(const EditorEntry& entry, int value, bool* exact = nullptr);
std::optional<QString> valueForOption(const EditorEntry& entry, int option);

// Framing of every command: "#" + address + body + CR.
QByteArray frame(const QByteArray& address, const QByteArray& body);
// "P" + parameter + "=" + value.
QByteArray parameterBody(int parameter, const QString& value);

// The commands of an editor's OK, in order: the catalogue's writeFirst
// (rkPlain; "P1053=0" for 1152), then "P" + parameter + "=" + value
// (rkEditorWrite), each framed for `address`.
QList<Command> writeCommands(int parameter, const QByteArray& address, const QString& value);
// Enter in the grid: "P" + parameter + "=" + value (rkPlain).
Command resendCommand(int parameter, const QByteArray& address, const QString& value);
// A command entry's body (P1004: "P1004=3", rkPlain).
Command commandOf(const EditorEntry& entry, const QByteArray& address);

}
