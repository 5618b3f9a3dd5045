#include "parameters/files/ParameterTransfer.h"

#include "parameters/ParameterAliases.h"
#include "util/VisibleText.h"

#include <QStringList>

namespace params {

namespace {

// Values the controller reports but does not take: status, warnings, limit
// switches, reference state, analogue input, internal words, the reset, and
// the live position P336 (POS), which it refuses.
const char* const kNotWritten[] = {"P0",    "Z",     "P2",    "P11",   "P12",   "P1031", "WR",
                                   "WA",    "P1043", "P1046", "ADC",   "P1119", "P1120", "P1097",
                                   "P1098", "P103",  "WP",    "P1004", "P336"};

}

bool skippedInTransfer(const QString& name, const QString& value)
{
    if (name.isEmpty() || value.isEmpty()) return true;
    if (name.contains(QLatin1Char('O'))) return true;  // outputs and status words such as POS
    if (keptFromFiles(name)) return true;
    for (const char* n : kNotWritten)
        if (name == QLatin1String(n)) return true;
    if (name.contains(QLatin1String("P1034")) && value == QLatin1String("6")) return true;
    return value.contains(QLatin1String("POS0")) || value.contains(QLatin1String("ON"))
        || value.contains(QLatin1String("OFF"));
}

bool keptFromFiles(const QString& name) {
    const std::optional<int> n = numberOfName(name);
    return n && (*n == 1050 || (*n >= 1201 && *n <= 1216));
}

bool isParameterName(const QString& name) {
    qsizetype i = 0;
    while (i < name.size() && name.at(i).isLetter() && name.at(i).unicode() < 0x80) ++i;
    if (i == 0) return false;
    while (i < name.size() && name.at(i) >= QLatin1Char('0') && name.at(i) <= QLatin1Char('9')) ++i;
    return i == name.size();
}

TransferRows transferRows(const ParamGrid& grid, int paramRowCount) {
    TransferRows t;
    for (int r = 1; r < paramRowCount && r < ParamGrid::kRows; ++r) {
        const QString shown = grid.cell(ParamGrid::colName, r);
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
        if (grid.cell(ParamGrid::colDescription, r + 1).isEmpty()) break;
    }
    return t;
}

ParameterTransfer parameterTransferCommands(const ParamGrid& grid, int paramRowCount, const QByteArray& driveAddress) {
    const TransferRows selected = transferRows(grid, paramRowCount);
    ParameterTransfer t;
    t.refused = selected.refused;
    for (const TransferRow& row : selected.rows)
        t.commands.append(framedCommand(driveAddress, row.name + QLatin1Char('=') + row.value));
    if (!t.commands.isEmpty()) t.commands.last().kind = rkParameterTransfer;
    return t;
}

QString refusedRowsMessage(const QList<RefusedRow>& refused, int language)
{
    const bool german = language == 1;
    QStringList lines;
    for (const RefusedRow& r : refused) {
        const QString why = r.inName ? (german ? QStringLiteral("der Name ist kein Parametername")
                                               : QStringLiteral("the name is not a parameter name"))
                                     : (german ? QStringLiteral("der Wert ist keine Zahl: %1")
                                               : QStringLiteral("the value is not a number: %1"))
                                           .arg(valueinput::reasonText(r.verdict, language));
        const QString shown = visibleText(r.name) + QLatin1Char('=') + visibleText(r.value);
        lines << (german ? QStringLiteral("Zeile %1 (%2) nicht übertragen, %3")
                         : QStringLiteral("Row %1 (%2) not sent: %3"))
                     .arg(QString::number(r.row), shown, why);
    }
    return lines.join(QLatin1Char('\n'));
}

}
