#pragma once
// Writing every row of the parameter grid to the controller (Button8Click):
// one assignment per row, except the rows the controller must not be given
// back (read-only values, status words, the reset) and the rows a file must
// never change (the drive's address, its outputs), and refusing rows whose
// name is no parameter name or whose value is not one number, since either
// could carry a second command.
//
// Wiring in the main window, after polling is stopped and the trace stop
// sequence is queued:
//
//     const ParameterTransfer t = parameterTransferCommands(Grid, S.ParamRowCount, S.DriveAddress);
//     for (const Command& c : t.commands) link.send(c.text, c.kind);
//     if (t.commands.isEmpty()) SendQueue.lastCreated()->kind = rkParameterTransfer;  // the transfer still ends
//     if (!t.refused.isEmpty()) show refusedRowsMessage(t.refused, S.Language);
#include "parameters/ParamGrid.h"
#include "parameters/editor/ValueInput.h"
#include "parameters/files/ParameterAssignment.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace params {

struct RefusedRow {
    int row = 0;
    QString name;  // as shown in the grid
    QString value;
    bool inName = false;  // the name is not a parameter name (else the value is not a number)
    valueinput::Verdict verdict = valueinput::Verdict::Accepted;  // why the value is refused
    bool operator==(const RefusedRow&) const = default;
};

// A row the transfer writes: name (through inverseAlias) "=" value.
struct TransferRow {
    int row = 0;
    QString shown;  // the name as the grid shows it
    QString name;
    QString value;
    bool operator==(const TransferRow&) const = default;
};

// Rows after the list's end that the transfer would write (or refuse):
// loaded and shown, but never written, since a row with an empty
// description ends the list.
struct LeftOutRows {
    int first = 0;  // the row after the end (its description is empty); 0: none
    int last = 0;   // the last of those rows
    bool any() const { return first > 0; }
    bool operator==(const LeftOutRows&) const = default;
};

struct TransferRows {
    QList<TransferRow> rows;
    QList<RefusedRow> refused;
    LeftOutRows leftOut;
};

struct ParameterTransfer {
    // "#" + address + name "=" value + CR, rkPlain; the last one rkParameterTransfer.
    QList<Command> commands;
    QList<RefusedRow> refused;
    LeftOutRows leftOut;
};

// Whether a row with this name (already through inverseAlias) and value is
// left out of the transfer.
bool skippedInTransfer(const QString& name, const QString& value);

// The drive address P1050 and the outputs P1201..P1216 (O1..O16), by
// number, whatever form of the name the row has.
bool keptFromFiles(const QString& name);

// Whether a name can be sent as a parameter's name: letters, then digits.
bool isParameterName(const QString& name);

// Grid rows 1 to paramRowCount - 1, ending after the row whose next row has
// an empty description: the rows a transfer writes, those it refuses, and
// those after the end that it leaves out.
TransferRows transferRows(const ParamGrid& grid, int paramRowCount);

// The commands for transferRows.
ParameterTransfer parameterTransferCommands(const ParamGrid& grid, int paramRowCount, const QByteArray& driveAddress);

// One line per refused row, in the language given (1 German, else English).
QString refusedRowsMessage(const QList<RefusedRow>& refused, int language);

// Which rows are not written and why (1 German, else English); empty when none.
QString leftOutRowsMessage(const LeftOutRows& leftOut, int language);
}
