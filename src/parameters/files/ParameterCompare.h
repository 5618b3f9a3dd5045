#pragma once
// The drive's parameters beside another set (a parameter file, or the list
// of another drive on the bus): which rows differ, which of them may be
// written to the drive and why not, the commands that write the chosen
// ones, and the differences as CSV. Writing keeps the transfer's rules: the
// drive's address and its outputs are never written from another set, nor
// values the drive only reports or the reset, nor a row that could carry a
// second command.
#include "core/ReplyKind.h"
#include "core/Shared.h"
#include "parameters/ParamGrid.h"
#include "parameters/editor/ValueInput.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace params {

// One row of a parameter set as a list shows it.
struct SetEntry {
    QString shown;  // the name as the list shows it ("P91 (V)")
    QString name;   // as it is sent (through inverseAlias: "P91")
    QString description;
    QString unit;
    QString value;
    bool operator==(const SetEntry&) const = default;
};

// The rows 1 .. paramRowCount - 1 of a grid that have a name.
QList<SetEntry> setOfGrid(const ParamGrid& grid, int paramRowCount);

// The stored list, rows 1 .. paramRowCount - 1, with the descriptions of
// `language` (1 German, 2 English; 0: the current language).
QList<SetEntry> setOfList(const TextsShared& texts, int paramRowCount, int language = 0);

// Whether two value texts stand for the same value: equal text, or the same
// decimal number (sign, leading zeros, trailing zeros of a fraction and a
// unit text after a blank do not count: "0020" == "20", "1.50" == "1.5",
// "2500 mA" == "2500"). Text that is no number compares as text.
bool sameParameterValue(const QString& a, const QString& b);

// Why a row cannot be written to the drive.
enum class WriteRefusal {
    None,
    NotInOther,        // the other set has no value for it
    NotInDrive,        // the drive does not list it
    Address,           // the drive's address P1050
    Output,            // an output P1201..P1216 (O1..O16)
    ReportedOnly,      // the drive reports it but does not take it (status, reset P1004, ...)
    NotParameterName,  // the name could carry more than a parameter's name
    NotNumber,         // the value is not one number (verdict says why)
};

struct CompareRow {
    QString key;  // the name as the controller reads it ("P91"), one row per key
    QString shown;
    QString description;
    QString unit;
    std::optional<QString> drive;  // the connected drive's value
    std::optional<QString> other;  // the other set's value
    QString driveName;             // the name the drive lists it under, as sent
    bool differs = false;
    WriteRefusal refusal = WriteRefusal::None;
    valueinput::Verdict verdict = valueinput::Verdict::Accepted;  // NotNumber: why
    // A row may be chosen only when it differs and nothing refuses it.
    bool writable() const { return differs && refusal == WriteRefusal::None; }
    bool operator==(const CompareRow&) const = default;
};

// The drive's rows in its order, then the rows only the other set has.
// A name standing twice in a set counts once, the first time. A row differs
// when the other set has it and the drive's value is not the same (or the
// drive lacks it); a row only the drive has does not.
QList<CompareRow> compareSets(const QList<SetEntry>& drive, const QList<SetEntry>& other);

// The reason in words (1 German, else English); empty for None.
QString refusalText(const CompareRow& row, int language);

// "#" + address + name "=" value + CR for each chosen key whose row is
// writable, in the rows' order; the last one rkParameterTransfer. Keys of
// rows that are not writable are left out.
QList<Command> compareWriteCommands(const QList<CompareRow>& rows, const QSet<QString>& chosen,
                                    const QByteArray& driveAddress);

// The differing rows as CSV: a header row, every field quoted, CR LF ends.
// `header` names the columns: parameter, description, unit, drive, other.
QString differencesCsv(const QList<CompareRow>& rows, const QStringList& header);

}
