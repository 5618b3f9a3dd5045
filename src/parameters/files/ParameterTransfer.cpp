#include "parameters/files/ParameterTransfer.h"

#include "parameters/ParameterAliases.h"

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
    if (name.contains(QLatin1Char('O'))) return true;  // outputs O1..O16
    for (const char* n : kNotWritten)
        if (name == QLatin1String(n)) return true;
    if (name.contains(QLatin1String("P1034")) && value == QLatin1String("6")) return true;
    return value.contains(QLatin1String("POS0")) || value.contains(QLatin1String("ON"))
        || value.contains(QLatin1String("OFF"));
}

ParameterTransfer parameterTransferCommands(const ParamGrid& grid, int paramRowCount, const QByteArray& driveAddress)
{
    ParameterTransfer t;
    for (int r = 1; r < paramRowCount && r < ParamGrid::kRows; ++r) {
        const QString shown = grid.cell(ParamGrid::colName, r);
        const QString name = inverseAlias(shown);
        const QString value = grid.cell(ParamGrid::colValue, r);
        if (!skippedInTransfer(name, value)) {
            if (const UnsafeCharacter c = unsafeCharacter(name); c != UnsafeCharacter::None)
                t.refused.append({r, shown, value, true, c});
            else if (const UnsafeCharacter v = unsafeCharacter(value); v != UnsafeCharacter::None)
                t.refused.append({r, shown, value, false, v});
            else
                t.commands.append(framedCommand(driveAddress, name + QLatin1Char('=') + value));
        }
        if (grid.cell(ParamGrid::colDescription, r + 1).isEmpty()) break;
    }
    if (!t.commands.isEmpty()) t.commands.last().kind = rkParameterTransfer;
    return t;
}

QString refusedRowsMessage(const QList<RefusedRow>& refused, int language)
{
    const bool german = language == 1;
    QStringList lines;
    for (const RefusedRow& r : refused) {
        const QString field = r.inName ? (german ? QStringLiteral("Name") : QStringLiteral("name"))
                                       : (german ? QStringLiteral("Wert") : QStringLiteral("value"));
        const QString what = r.character == UnsafeCharacter::Hash
            ? (german ? QStringLiteral("enthält \"#\"") : QStringLiteral("holds \"#\""))
            : (german ? QStringLiteral("enthält einen Zeilenumbruch") : QStringLiteral("holds a line break"));
        const QString shown = visibleText(r.name) + QLatin1Char('=') + visibleText(r.value);
        lines << (german ? QStringLiteral("Zeile %1 (%2) nicht übertragen: %3 %4")
                         : QStringLiteral("Row %1 (%2) not sent: %3 %4"))
                     .arg(r.row)
                     .arg(shown, field, what);
    }
    return lines.join(QLatin1Char('\n'));
}

}
