#include "manual/StatusReply.h"

#include "link/ReplyRules.h"
#include "util/Cp1252.h"

#include <QByteArrayList>

namespace manual {
namespace {

// The value line has arrived up to its CR. An acknowledgement may follow it
// in the same piece; it does not make the value incomplete.
bool valueLineEnded(const QByteArray& rxText) {
    const int eq = rxText.indexOf('=');
    return eq >= 0 && rxText.indexOf('\r', eq + 1) >= 0;
}

// The on/off word: the value of "name=word", or else the first line after
// the echo of the query (which ends in "?").
QByteArray onOffWord(const QByteArray& rxText) {
    if (rxText.contains('=')) return replyrules::valueOfLine(rxText);
    const QByteArray rest = rxText.mid(rxText.indexOf('?') + 1);
    for (const QByteArray& line : rest.split('\r'))
        if (!line.isEmpty()) return line;
    return {};
}

int outputNumber(const QByteArray& rxText) {
    // "O1" needs its "=", the others do not.
    if (rxText.contains("O1=")) return 1;
    for (int n = 2; n <= 4; ++n)
        if (rxText.contains("O" + QByteArray::number(n))) return n;
    return 0;
}

void endCycle(StatusDisplay& d, const Shared& s) {
    const bool lineHeld = s.TerminalTyping || s.PollingStopped;
    d.cycleEnded = true;
    d.restartPoll = !lineHeld && !s.EncoderSetupActive;
    d.clearTerminal = lineHeld;
    d.continueEncoderSetup = s.EncoderSetupActive;
}

}

StatusDisplay readStatusReply(const QByteArray& r, const Shared& s) {
    StatusDisplay d;
    const QByteArray v = replyrules::valueOfLine(r);
    if (r.contains("P51")) {
        d.item = StatusItem::Position;
        if (valueLineEnded(r)) d.position = cp1252::decode(v);
    } else if (r.contains("ADC")) {
        d.item = StatusItem::Analogue;
        d.analogue = cp1252::decode(v);
    } else if (r.contains("P336") || r.contains("POS=")) {
        d.item = StatusItem::InPosition;
        d.inPosition = v == "1";
    } else if (r.contains("P11")) {
        d.item = StatusItem::Error;
        d.error = errorText(v);
    } else if (r.contains("P12")) {
        d.item = StatusItem::Warning;
        d.warning = warningText(v);
    } else if (r.contains("P1300")) {
        d.item = StatusItem::Inputs;
        d.inputs = inputStates(v);
        endCycle(d, s);
    } else if (const int n = outputNumber(r)) {
        d.item = StatusItem::Output;
        d.output = OutputState{n, v == "1"};
    } else if (r.contains("ON") || r.contains("OFF")) {
        d.item = StatusItem::DriveOn;
        d.driveOn = onOffWord(r) == "ON";
    } else if (r.contains("RUN")) {
        d.item = StatusItem::ProgramRunning;
        d.programRunning = true;
    } else if (r.contains("P0")) {
        d.item = StatusItem::ProgramState;
        if (v == "0") d.programRunning = false;
    }
    return d;
}

}
