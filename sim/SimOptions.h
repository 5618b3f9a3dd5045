#pragma once

#include <QList>
#include <QString>

// Faults the simulated line can inject, for testing the tool's recovery paths.
struct SimFaults {
    QList<int> dropReplies;  // 1-based numbers of received commands whose reply is never sent
    bool byteByByte = false; // replies leave one byte at a time, at least 1 ms apart
    int garbageEvery = 0;    // garbage bytes before the reply to every n-th command (0: never)
    int delayMs = 0;         // extra pause before every reply
    int vanishAfter = 0;     // SimBus::onVanish fires once the reply to the n-th command is out (0: never)
};

// One simulated line with its drives.
struct SimBusOptions {
    QList<int> addresses{1};  // parameter 1050 of each drive, in the order in which they answer "#*"
    bool rs485 = false;       // no echo; the drives answer broadcasts one after the other
    int baudRate = 19200;
    bool pace = false;        // bytes leave at the wire rate, 10 bit times each
    QString firmware = QStringLiteral("150612"); // six date digits of the "Version" line
    QString eepromDir;        // one EEPROM file per drive here; empty: nothing is kept on disk
    int ackGapMs = 0;         // pause between a value or listing and the acknowledgement after it
    double speedFactor = 10.0;   // position units per second per Hz of the speed parameters
    double encoderCounts = 4.0;  // encoder counts per position unit (0: no encoder fitted)
    int inputs = 0;           // I1..I8 as bits
    int analogue = 512;       // ADC reading
    SimFaults faults;
};
