#pragma once
// Reading one complete reply to a status query into what the main and the
// manual window must show. The rules are tried in a fixed order on the whole
// reply, echo included; the first that matches is used and the others are
// not tried. A reply no rule matches changes nothing.
#include "core/Shared.h"
#include "manual/StatusWords.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace manual {

// The in-position note of the manual window (Label1).
inline constexpr char kInPositionText[] = "In Position";

// Which rule took the reply.
enum class StatusItem {
    None,
    Position,        // "P51"
    Analogue,        // "ADC"
    InPosition,      // "P336" or "POS="
    Error,           // "P11"
    Warning,         // "P12"
    Inputs,          // "P1300", the last reply of a cycle
    Output,          // "O1=", "O2", "O3", "O4"
    DriveOn,         // "ON" or "OFF"
    ProgramRunning,  // "RUN"
    ProgramState,    // "P0"
};

struct OutputState {
    int number = 0;   // 1..4
    bool on = false;  // state label "1", caption bold
    bool operator==(const OutputState&) const = default;
};

// What to show. Only the fields of the rule that matched are set; an unset
// field leaves its display as it is.
struct StatusDisplay {
    StatusItem item = StatusItem::None;
    std::optional<QString> position;  // Label5 of both windows
    std::optional<QString> analogue;  // manual window Label30
    // true: stop positionAnimation, hide Image4..Image6, run the in-position step of the
    // trace, Label1 shows kInPositionText. false: start positionAnimation, empty Label1.
    std::optional<bool> inPosition;
    std::optional<StatusText> error;            // manual window Label2
    std::optional<StatusText> warning;          // manual window Label3
    std::optional<std::array<bool, 8>> inputs;  // I1..I8 show "1" or "0"
    std::optional<OutputState> output;          // Out n and its state label
    // true: Image3 shown, Image2 hidden. false: Image2 shown, Image3..Image6 hidden.
    std::optional<bool> driveOn;
    std::optional<bool> programRunning;  // Label20 shown or hidden

    // Set with the inputs: the cycle is over.
    bool cycleEnded = false;
    bool restartPoll = false;           // StatusPoll::resume
    bool clearTerminal = false;         // empty MemoRxD
    bool continueEncoderSetup = false;  // the encoder set-up takes its next step
};

// rxText: the complete reply (RxText once the dispatcher finds it complete).
// The flags that decide how a cycle ends come from `s`.
StatusDisplay readStatusReply(const QByteArray& rxText, const Shared& s);

}
