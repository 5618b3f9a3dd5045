/*
 * Turns the answer to an output query into the command that switches that output over. Out_Abfrage
 * takes address and output from the query in flight and the present state from the answer;
 * recordOutputState then files the new state under the output's key row.
 */
#include "manual/OutputToggle.h"

#include "link/ReplyRules.h"
#include "parameters/ParameterAliases.h"

namespace manual {
namespace {

// "#" + address + "O" + n, the query without "?" and CR; empty if `text` is
// not an output query of O1..O4.
QByteArray queryPrefix(const QByteArray& text) {
    if (!text.startsWith('#') || !text.endsWith("?\r")) return {};
    const QByteArray prefix = text.chopped(2);
    // "#O1" is the shortest prefix that passes; "#1O2?\r" gives "#1O2".
    if (prefix.size() < 3 || prefix.at(prefix.size() - 2) != 'O') return {};
    const char n = prefix.back();
    if (n < '1' || n > '4') return {};
    if (prefix.left(prefix.size() - 2).contains('?')) return {};
    return prefix;
}

}

std::optional<OutputToggle> Out_Abfrage(const QByteArray& rxText, const Command& head) {
    if (head.kind != rkOutputQuery) return std::nullopt;
    const QByteArray prefix = queryPrefix(head.text);
    if (prefix.isEmpty()) return std::nullopt;
    // The answer "0" to "#1O2?" thus yields "#1O2=1\r".
    const QByteArray state = replyrules::valueOfLine(rxText) == "0" ? "1" : "0";
    return OutputToggle{{prefix + "=" + state + "\r", rkPlain}, prefix.back() - '0', state};
}

void recordOutputState(Shared& s, const OutputToggle& toggle) {
    const int key = params::keyParameterIndex(QStringLiteral("O%1").arg(toggle.output));
    if (key < 0) return;
    const int row = s.KeyParameterRows[key];
    // Row 0 is the grid's header, so it counts as having no row.
    if (row < 1 || row > kParamRows) return;
    s.ParameterDescriptions[1][row].Value = QString::fromLatin1(toggle.state);
}

}
