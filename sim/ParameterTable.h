#pragma once

#include <QList>
#include <QString>

// One parameter of the simulated controller, in the order of its "listp" listing.
struct SimParameter {
    enum Kind {
        Value,       // listed as name "=" value unit
        StatusWord,  // listed as a bare word ("OFF", "RF", "POS0"), no name on the line
        ReadOnly     // listed like Value, but a write is rejected
    };

    QString name;          // as the controller sends it: "P1010", "W", "O1"; for a status word the parameter ("P134")
    int number = -1;       // parameter number ("W" is 47, "O1" is 1201); -1 when it has none
    QString defaultValue;  // value text after a reset
    QString unit;          // text that follows the value on the listing line, e.g. " Hz" (may be empty)
    qint64 min = 0;
    qint64 max = 0;
    QString meaning;  // one line of English
    Kind kind = Value;
    bool decimal = false;  // takes a value with a fraction (e.g. the encoder factor)
    bool listed = true;    // appears in "listp"; live values such as the inputs are only queried
};

// The full table, in listing order; the first entry is the on/off status word.
const QList<SimParameter>& simParameterTableRef();
QList<SimParameter> simParameterTable();

// Index of the entry whose name or number matches: "P47", "W", "w", "P1201", "O1".
// Returns -1 when no entry matches.
int simParameterIndex(const QString& nameOrNumber);
