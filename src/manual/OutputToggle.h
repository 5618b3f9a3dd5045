#pragma once
// Out_Abfrage: an output button asked the drive for the state of its output;
// the answer decides the command that switches the output the other way.
#include "core/Shared.h"

#include <QByteArray>
#include <optional>

namespace manual {

struct OutputToggle {
    Command command;   // "#" + address + "O" + n + "=" + state + CR, rkPlain
    int output = 0;    // 1..4
    QByteArray state;  // the new state, "0" or "1"
};

// rxText: the complete answer; head: the output query in flight,
// "#" + address + "O" + n + "?" + CR. The address and the output are taken
// from the query we sent, not from the echo: a line without echo (RS-485)
// has none, and a garbled echo must not name another drive or output. Any
// value but "0" counts as on and is switched off. No toggle when the head is
// not an output query for O1..O4.
std::optional<OutputToggle> Out_Abfrage(const QByteArray& rxText, const Command& head);

// Keeps the new state as the Value of the output's key row (first language
// plane). Nothing is kept when the output has no row in the parameter list.
void recordOutputState(Shared& s, const OutputToggle& toggle);

}
