/*
 * Decides which grid rows go to the drive and builds a command for each of them. A row first meets
 * the skip rules, which drop it without a word, then the checks of name and value, which list it
 * as refused with the reason; what remains becomes framed commands in grid order. The walk ends
 * before an empty description, and rows beyond it that would have been sent or refused are
 * reported as a range. The message functions put both results into words for the user.
 */
#include "parameters/files/ParameterTransfer.h"

#include "parameters/ParameterAliases.h"
#include "util/VisibleText.h"

#include <QStringList>

#include <algorithm>

namespace params {

namespace {

// Values the controller reports but does not take: status, warnings, limit
// switches, reference state, analogue input, internal words, the reset, and
// the live position P336 (POS), which it refuses.
const char* const kNotWritten[] = {"P0",  "Z",     "P2",    "P11",   "P12",   "P1031", "WR", "WA",    "P1043", "P1046",
                                   "ADC", "P1119", "P1120", "P1097", "P1098", "P103",  "WP", "P1004", "P336"};

}

bool skippedInTransfer(const QString& name, const QString& value) {
    if (name.isEmpty() || value.isEmpty()) return true;
    // Any form the controller reads as one of them: "p1004" and "P01004" are the reset too.
    const QString canonical = canonicalName(name);
    if (canonical.contains(QLatin1Char('O'))) return true;  // outputs and status words such as POS
    if (keptFromFiles(name)) return true;
    // Compared for equality with the canonical name, so an entry in the table must be in canonical
    // form or it would never match.
    for (const char* n : kNotWritten)
        if (canonical == QLatin1String(n)) return true;
    // Held back only with this value; with another one the row goes on to the next rule.
    if (canonical.contains(QLatin1String("P1034")) && value == QLatin1String("6")) return true;
    // Caught here, a row with such a word in its value is skipped without a notice; left to the
    // number check it would be listed as refused.
    return value.contains(QLatin1String("POS0")) || value.contains(QLatin1String("ON")) ||
           value.contains(QLatin1String("OFF"));
}

bool keptFromFiles(const QString& name) {
    const std::optional<int> n = numberOfName(name);
    // Both ends of the range belong to it: 1201 and 1216 are kept back, 1217 is not. A name
    // without a number is not kept back here.
    return n && (*n == 1050 || (*n >= 1201 && *n <= 1216));
}

// One or more ASCII letters, then digits or nothing, up to the end: "P91" and "ADC" pass, "91", "P
// 91" and "P91=2" do not. A "=" or CR inside a name could otherwise put a second command on the
// line. The limit 0x80 is needed because isLetter also accepts letters such as "ä".
bool isParameterName(const QString& name) {
    qsizetype i = 0;
    while (i < name.size() && name.at(i).isLetter() && name.at(i).unicode() < 0x80) ++i;
    if (i == 0) return false;
    while (i < name.size() && name.at(i) >= QLatin1Char('0') && name.at(i) <= QLatin1Char('9')) ++i;
    return i == name.size();
}

TransferRows transferRows(const ParamGrid& grid, int paramRowCount) {
    TransferRows t;
    const int end = std::min(paramRowCount, int(ParamGrid::kRows));
    // Declared outside the loop because the search below needs it: after the break it is the last
    // row handled, after a full run it equals end.
    int r = 1;
    for (; r < end; ++r) {
        const QString shown = grid.cell(ParamGrid::colName, r);
        // The sent name goes through the checks and into the command, while the shown one is kept
        // for messages, so the user finds the row as the list has it.
        const QString name = inverseAlias(shown);
        const QString value = grid.cell(ParamGrid::colValue, r);
        if (!skippedInTransfer(name, value)) {
            if (!isParameterName(name))
                t.refused.append({r, shown, value, true});
            else if (const valueinput::Check c = valueinput::checkNumericEntry(value); !c.ok())
                t.refused.append({r, shown, value, false, c.verdict});
            else
                t.rows.append({r, shown, name, value});
        }
        // Looks ahead only after row r is handled, so the last row before the gap is still sent.
        if (grid.cell(ParamGrid::colDescription, r + 1).isEmpty()) break;
    }
    // Rows after the end that would be written (or refused) were loaded and
    // are shown: they are named, not dropped unseen.
    for (int k = end - 1; k > r; --k) {
        if (skippedInTransfer(inverseAlias(grid.cell(ParamGrid::colName, k)), grid.cell(ParamGrid::colValue, k)))
            continue;
        // With end 10 and a break at row 4, the search goes down from 9; if 9 would be skipped and
        // 8 sent, the range is 5 to 8. Searching from the end finds the last such row first. After
        // a full run the loop has no round and the range stays empty.
        t.leftOut = {r + 1, k};
        break;
    }
    return t;
}

ParameterTransfer parameterTransferCommands(const ParamGrid& grid, int paramRowCount, const QByteArray& driveAddress) {
    const TransferRows selected = transferRows(grid, paramRowCount);
    ParameterTransfer t;
    t.refused = selected.refused;
    t.leftOut = selected.leftOut;
    for (const TransferRow& row : selected.rows)
        t.commands.append(framedCommand(driveAddress, row.name + QLatin1Char('=') + row.value));
    // Marks the end of the transfer: the reply to this command alone reaches the transfer's reply
    // handler. The test is needed because last() must not be called on an empty list.
    if (!t.commands.isEmpty()) t.commands.last().kind = rkParameterTransfer;
    return t;
}

QString refusedRowsMessage(const QList<RefusedRow>& refused, int language) {
    const bool german = language == 1;
    QStringList lines;
    for (const RefusedRow& r : refused) {
        // The verdict is used only when the value was at fault; a row refused for its name was
        // never checked for its value.
        const QString why = r.inName ? (german ? QStringLiteral("der Name ist kein Parametername")
                                               : QStringLiteral("the name is not a parameter name"))
                                     : (german ? QStringLiteral("der Wert ist keine Zahl: %1")
                                               : QStringLiteral("the value is not a number: %1"))
                                           .arg(valueinput::reasonText(r.verdict, language));
        const QString shown = visibleText(r.name) + QLatin1Char('=') + visibleText(r.value);
        // The three texts go into a single arg call, so a "%1" inside a loaded name or value stays
        // text and is not filled in.
        lines << (german ? QStringLiteral("Zeile %1 (%2) nicht übertragen, %3")
                         : QStringLiteral("Row %1 (%2) not sent: %3"))
                     .arg(QString::number(r.row), shown, why);
    }
    return lines.join(QLatin1Char('\n'));
}

QString leftOutRowsMessage(const LeftOutRows& leftOut, int language) {
    if (!leftOut.any()) return {};
    const bool german = language == 1;
    const QString first = QString::number(leftOut.first);
    // A range of 5 to 8 reads "Rows 5 to 8 are", one of 5 to 5 "Row 5 is". The first row is named
    // again in the sentence because its empty description is what ended the list.
    const QString rows =
        leftOut.last > leftOut.first
            ? (german ? QStringLiteral("Die Zeilen %1 bis %2 werden") : QStringLiteral("Rows %1 to %2 are"))
                  .arg(first, QString::number(leftOut.last))
            : (german ? QStringLiteral("Die Zeile %1 wird") : QStringLiteral("Row %1 is")).arg(first);
    return german ? QStringLiteral("%1 nicht in die DRIX geschrieben: die Liste endet vor Zeile %2, deren "
                                   "Beschreibung leer ist.")
                        .arg(rows, first)
                  : QStringLiteral("%1 not written to the DRIX: the list ends before row %2, whose description is "
                                   "empty.")
                        .arg(rows, first);
}
}
