#pragma once

#include <QList>
#include <QString>

// Faults the simulated line can inject, for testing the tool's recovery paths.
struct SimFaults {
    QList<int> dropReplies;   // 1-based numbers of received commands whose reply is never sent
    bool byteByByte = false;  // replies leave one byte at a time, at least 1 ms apart
    int garbageEvery = 0;     // garbage bytes before the reply to every n-th command (0: never)
    int delayMs = 0;          // extra pause before every reply
    int vanishAfter = 0;      // SimBus::onVanish fires once the reply to the n-th command is out (0: never)
};

// The line end of value lines (the answer to a query), the "Version" line and "pgm".
// Other lines (listings, program lines, "**" messages, "ok") always end with LF CR.
enum class SimLineEnd {
    Cr,    // "P265=0\r"
    LfCr,  // "P265=0\n\r" (the default)
    CrLf,  // "P265=0\r\n"
};

// How the drives of a bus answer a "#*" command.
enum class SimBroadcastAcks {
    Joined,    // every drive's answer in one piece, written at once (the default)
    Separate,  // one piece per drive, broadcastGapMs apart
};

inline constexpr int kDefaultAckGapMs = 3;
inline constexpr int kAckTogether = 0;

// One simulated line with its drives.
struct SimBusOptions {
    QList<int> addresses{1};  // parameter 1050 of each drive, in the order in which they answer "#*"
    bool rs485 = false;       // no echo; the drives answer broadcasts one after the other
    int baudRate = 19200;
    bool pace = false;                            // bytes leave at the wire rate, 10 bit times each, and an answer
                                                  // starts no earlier than its command's own wire time
    QString firmware = QStringLiteral("150612");  // six date digits of the "Version" line
    QString eepromDir;                            // one EEPROM file per drive here; empty: nothing is kept on disk
    // Pause between a value or listing and the acknowledgement after it (not
    // within the answer to "#*": see broadcastAcks). Not 0 by default: real
    // drives send the ok apart from the value line, and a reader that waits
    // for both at once must fail here too. kAckTogether for the kind case.
    int ackGapMs = kDefaultAckGapMs;
    SimLineEnd lineEnd = SimLineEnd::LfCr;
    SimBroadcastAcks broadcastAcks = SimBroadcastAcks::Joined;
    int broadcastGapMs = 3;      // with Separate: from the end of one drive's piece to the start of the next
    double speedFactor = 10.0;   // position units per second per Hz of the speed parameters
    double encoderCounts = 4.0;  // encoder counts per position unit (0: no encoder fitted)
    int inputs = 0;              // I1..I8 as bits
    int analogue = 512;          // ADC reading
    int errorWord = 0;           // P11 at start
    int warningWord = 0;         // P12 at start
    SimFaults faults;
};

// The reply timing profiles by name, as drix-sim's --timing and the tests'
// DRIX_SIM_TIMING take them: "together" (the ok with its value line),
// "later" (the ok a few ms after it), "bytes" (every byte on its own).
// False for an unknown name, which leaves the options as they were.
inline bool applySimTiming(SimBusOptions& options, const QString& name) {
    if (name == QLatin1String("together")) {
        options.ackGapMs = kAckTogether;
        options.faults.byteByByte = false;
    } else if (name == QLatin1String("later")) {
        options.ackGapMs = 10;
        options.faults.byteByByte = false;
    } else if (name == QLatin1String("bytes")) {
        options.ackGapMs = kDefaultAckGapMs;
        options.faults.byteByByte = true;
    } else {
        return false;
    }
    return true;
}
