#pragma once
// Names of the parameter list: the short names some parameters are sent
// under and the names they are shown as, the key parameters whose rows other
// windows need, and the names that never get a row of their own.
#include "core/Shared.h"
#include <QString>
#include <optional>

namespace params {

// Display name of a name as the controller sends it: "W" -> "P47 (W)",
// "R3" -> "P1083 (R3)", "O16" -> "P1216 (O16)". Exact match only; any other
// name is returned unchanged.
QString aliasDisplayName(const QString& sent);

// Parameter name of a name as shown in grid column 1: "P47 (W)" -> "P47",
// a bare short name "W" -> "P47". Any other name is returned unchanged.
QString inverseAlias(const QString& displayName);

// A name as the controller reads it: in upper case, and letters followed by
// a number without leading zeros ("o01" -> "O1", "p0001004" -> "P1004").
QString canonicalName(const QString& name);

// The parameter number of a name in any form a grid row or a file may give
// it, in either case and with any leading zeros: "P1201 (O1)", "O1",
// "P1201", "p1201", "o1", "o01", "P0001201" all give 1201. None for any
// other name.
std::optional<int> numberOfName(const QString& name);

// Positions in Shared::KeyParameterRows.
enum KeyParameter {
    KeyW,
    KeyV,
    KeyA,
    KeyP1003,
    KeyP41,
    KeyP42,
    KeyP1019,
    KeyP1020,
    KeyP1018,
    KeyP108,
    KeyO1,
    KeyO2,
    KeyO3,
    KeyO4,
};

// Index into KeyParameterRows of a key name as sent ("W", "P41", "O3"), -1 for
// any other name.
int keyParameterIndex(const QString& sent);

// check_Parameter: records `row` in KeyParameterRows when `name` is a key
// name, and returns the name to show in column 1 (the alias table applied).
QString check_Parameter(Shared& s, const QString& name, int row);

// check2_Parameter: whether a row with this (display) name stays in the list;
// false means the row is hidden and the next line overwrites it.
bool check2_Parameter(const QString& name);

}
