#pragma once
// Writing every row of the parameter grid to the controller (Button8Click):
// one assignment per row, except the rows the controller must not be given
// back (read-only values, status words, outputs, the reset) and rows whose
// name or value cannot stand inside a command.
//
// Wiring in the main window, after polling is stopped and the trace stop
// sequence is queued:
//
//     const ParameterTransfer t = parameterTransferCommands(Grid, S.ParamRowCount, S.DriveAddress);
//     for (const Command& c : t.commands) Senden_Zeichensatz(c.text, c.kind);
//     if (t.commands.isEmpty()) SendQueue.lastCreated()->Kind = rkParameterTransfer;  // the transfer still ends
//     if (!t.refused.isEmpty()) show refusedRowsMessage(t.refused, S.Language);
#include "parameters/ParamGrid.h"
#include "parameters/files/ParameterAssignment.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace params {

struct RefusedRow {
    int row = 0;
    QString name;   // as shown in the grid
    QString value;
    bool inName = false;  // the name (else the value) holds the character
    UnsafeCharacter character = UnsafeCharacter::None;
    bool operator==(const RefusedRow&) const = default;
};

struct ParameterTransfer {
    // "#" + address + name "=" value + CR, rkPlain; the last one rkParameterTransfer.
    QList<Command> commands;
    QList<RefusedRow> refused;
};

// Whether a row with this name (already through inverseAlias) and value is
// left out of the transfer.
bool skippedInTransfer(const QString& name, const QString& value);

// The commands for grid rows 1 to paramRowCount - 1, ending after the row
// whose next row has an empty description.
ParameterTransfer parameterTransferCommands(const ParamGrid& grid, int paramRowCount, const QByteArray& driveAddress);

// One line per refused row, in the language given (1 German, else English).
QString refusedRowsMessage(const QList<RefusedRow>& refused, int language);

}
