/*
 * Compares the drive's parameter set with another one and turns the result into write commands or
 * a CSV text. setOfGrid and setOfList bring both sources into the same entries; compareSets pairs
 * them by a common key and gives each row a difference flag and a refusal. The two are
 * independent: a row may differ and still be refused. compareWriteCommands sends only rows that
 * are both chosen and writable, while differencesCsv lists the differing ones whether writable or
 * not.
 */
#include "parameters/files/ParameterCompare.h"

#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"
#include "parameters/files/ParameterAssignment.h"
#include "parameters/files/ParameterTransfer.h"

#include <QHash>

namespace params {

namespace {

// One key per parameter, whatever form of its name a set uses:
// "p1205 (o5)", "O5" and "P01205" are all P1205.
QString keyOf(const QString& name) {
    // The alias step runs again on the canonical name, so a name that matches an alias only in its
    // canonical form still ends at the same key.
    return inverseAlias(canonicalName(inverseAlias(name.trimmed())));
}

// A decimal number as digits without sign, leading zeros or trailing
// fraction zeros, and its sign; nullopt when the text is no number. A unit
// text may follow after a blank, but no digit, sign or "=" in it, so that
// a second command behind the value never reads as the value alone.
struct Decimal {
    bool negative = false;
    // Kept as text rather than as a double, so that long values are compared without rounding:
    // "+05.10" becomes "5.1" and ".5" becomes "0.5".
    QString digits;
    bool operator==(const Decimal&) const = default;
};

std::optional<Decimal> decimalOf(const QString& text) {
    QString t = text.trimmed();
    // "12.5 mm" goes on as "12.5", while "5 P12=0" is refused because of the digits and the "="
    // after the blank.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        const QString unit = t.mid(blank + 1);
        for (const QChar c : unit)
            if (c.isDigit() || c == QLatin1Char('=') || c == QLatin1Char('#') || c == QLatin1Char('+') ||
                c == QLatin1Char('-') || c.unicode() < 0x20)
                return std::nullopt;
        t = t.left(blank);
    }
    // From here on there is at most one sign, at the front, and at most one point, which the
    // splitting below relies on.
    if (!valueinput::isNumericEntry(t)) return std::nullopt;
    Decimal d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negative = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    QString whole = t.section(QLatin1Char('.'), 0, 0);
    QString fraction = t.contains(QLatin1Char('.')) ? t.section(QLatin1Char('.'), 1) : QString();
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    d.digits = (whole.isEmpty() ? QStringLiteral("0") : whole) +
               (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    if (d.digits == QLatin1String("0")) d.negative = false;  // "-0" is 0
    return d;
}

// Doubled quotes keep a field whole: 5" is written as "5""", and commas or line breaks inside a
// field do not split it.
QString quoted(const QString& field) {
    QString f = field;
    f.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + f + QLatin1Char('"');
}

// Returns the first reason that applies, so the order decides what the user reads. The null test
// has to come first, as the later ones read the other entry.
WriteRefusal refusalOf(const CompareRow& row, const SetEntry* other) {
    if (!other) return WriteRefusal::NotInOther;
    const std::optional<int> n = numberOfName(row.key);
    // Tested on the key, not on the name as written, so another spelling of the parameter is
    // caught as well.
    if (n && *n == 1050) return WriteRefusal::Address;
    // Outputs under any name; "O"-names that are no output (POS) are status words.
    if (keptFromFiles(row.key)) return WriteRefusal::Output;
    // The name that would be sent is the drive's own. A row the drive lacks has none, so the other
    // set's name is tested in its place.
    const QString sent = row.driveName.isEmpty() ? other->name : row.driveName;
    // The two sets may name the parameter differently, so both names have to pass.
    if (skippedInTransfer(sent, other->value) || skippedInTransfer(other->name, other->value))
        return WriteRefusal::ReportedOnly;
    if (!isParameterName(sent) || !isParameterName(other->name)) return WriteRefusal::NotParameterName;
    // Stricter than the comparison: "12 mm" equals "12" there but is refused here, because the
    // value would be sent exactly as it stands. Only digits, a sign and a point can get into a
    // command this way.
    if (!valueinput::isNumericEntry(other->value)) return WriteRefusal::NotNumber;
    // Comes last, so a row missing in the drive shows this reason only if its name and value are
    // in order.
    if (!row.drive) return WriteRefusal::NotInDrive;
    return WriteRefusal::None;
}

}

QList<SetEntry> setOfGrid(const ParamGrid& grid, int paramRowCount) {
    QList<SetEntry> set;
    // Bounded by the filled rows and by the size of the grid, whichever ends first.
    for (int r = 1; r < paramRowCount && r < ParamGrid::kRows; ++r) {
        const QString shown = grid.cell(ParamGrid::colName, r);
        if (shown.trimmed().isEmpty()) continue;
        set.append({shown, inverseAlias(shown), grid.cell(ParamGrid::colDescription, r),
                    grid.cell(ParamGrid::colUnit, r), grid.cell(ParamGrid::colValue, r)});
    }
    return set;
}

QList<SetEntry> setOfList(const TextsShared& texts, int paramRowCount, int language) {
    QList<SetEntry> set;
    // Languages 1 and 2 pick their plane directly; any other number falls back to the plane of the
    // current language.
    const auto& plane = texts.ParameterDescriptions[language == 1 || language == 2 ? language : languagePlane(texts)];
    // kListRows is itself a valid row index here, unlike kRows in setOfGrid.
    for (int r = 1; r < paramRowCount && r <= kListRows; ++r) {
        const ParameterRow& row = plane[r];
        if (row.Key.trimmed().isEmpty()) continue;
        set.append({row.Key, inverseAlias(row.Key), row.Description, row.Unit, row.Value});
    }
    return set;
}

bool sameParameterValue(const QString& a, const QString& b) {
    // Lets texts that are no numbers, and two empty values, count as equal.
    if (a.trimmed() == b.trimmed()) return true;
    const std::optional<Decimal> x = decimalOf(a), y = decimalOf(b);
    // Sign, leading zeros and trailing zeros are levelled out, so "+5.0" equals "5". A unit text
    // after the number is not compared.
    return x && y && *x == *y;
}

QList<CompareRow> compareSets(const QList<SetEntry>& drive, const QList<SetEntry>& other) {
    QHash<QString, const SetEntry*> others;
    // With duplicate keys the first entry stays: value() returns the pointer already stored and
    // falls back to this entry only for a new key. The pointers refer into the caller's list,
    // which must not change while they are used.
    for (const SetEntry& e : other) others.insert(keyOf(e.name), others.value(keyOf(e.name), &e));

    QList<CompareRow> rows;
    QSet<QString> seen;
    const auto finish = [&rows](CompareRow& row, const SetEntry* o) {
        if (o) row.other = o->value;
        // A row the other set leaves out is no difference: a file may hold only
        // the settings it means to make.
        row.differs = row.other && (!row.drive || !sameParameterValue(*row.drive, *row.other));
        row.refusal = refusalOf(row, o);
        // The other entry exists here, since a missing one gives NotInOther. The verdict lets
        // refusalText say what is wrong with the value.
        if (row.refusal == WriteRefusal::NotNumber) row.verdict = valueinput::checkNumericEntry(o->value).verdict;
        rows.append(row);
    };
    for (const SetEntry& e : drive) {
        const QString key = keyOf(e.name);
        // If the drive's set names a parameter twice, the first entry counts, as with the other
        // set.
        if (seen.contains(key)) continue;
        seen.insert(key);
        CompareRow row{key, e.shown, e.description, e.unit, e.value, std::nullopt, e.name};
        finish(row, others.value(key));
    }
    // What is left are parameters the drive does not have. They follow the drive's rows, count as
    // different and are always refused, at the latest as NotInDrive.
    for (const SetEntry& e : other) {
        const QString key = keyOf(e.name);
        if (seen.contains(key)) continue;
        seen.insert(key);
        CompareRow row{key, e.shown, e.description, e.unit, std::nullopt, std::nullopt, QString()};
        finish(row, &e);
    }
    return rows;
}

QString refusalText(const CompareRow& row, int language) {
    const bool german = language == 1;
    switch (row.refusal) {
    case WriteRefusal::None: return {};
    case WriteRefusal::NotInOther:
        return german ? QStringLiteral("Die andere Seite hat diesen Parameter nicht")
                      : QStringLiteral("The other side does not have this parameter");
    case WriteRefusal::NotInDrive:
        return german ? QStringLiteral("Die DRIX kennt diesen Parameter nicht")
                      : QStringLiteral("The DRIX does not list this parameter");
    case WriteRefusal::Address:
        return german ? QStringLiteral("Die Adresse der DRIX wird hier nie geschrieben")
                      : QStringLiteral("The DRIX's address is never written from here");
    case WriteRefusal::Output:
        return german ? QStringLiteral("Ausgänge werden hier nie geschaltet")
                      : QStringLiteral("Outputs are never switched from here");
    case WriteRefusal::ReportedOnly:
        return german ? QStringLiteral("Die DRIX meldet diesen Wert, nimmt ihn aber nicht an")
                      : QStringLiteral("The DRIX reports this value but does not take it");
    case WriteRefusal::NotParameterName:
        return german ? QStringLiteral("Der Name ist kein Parametername")
                      : QStringLiteral("The name is not a parameter name");
    case WriteRefusal::NotNumber:
        // An empty value reads "The value is not a number: Please enter a value".
        return (german ? QStringLiteral("Der Wert ist keine Zahl: %1")
                       : QStringLiteral("The value is not a number: %1"))
            .arg(valueinput::reasonText(row.verdict, language));
    }
    return {};
}

QList<Command> compareWriteCommands(const QList<CompareRow>& rows, const QSet<QString>& chosen,
                                    const QByteArray& driveAddress) {
    QList<Command> commands;
    for (const CompareRow& row : rows)
        if (chosen.contains(row.key) && row.writable())
            commands.append(framedCommand(driveAddress, row.driveName + QLatin1Char('=') + *row.other));
    // Only the last command carries this kind, the others stay rkPlain, so one reply stands for
    // the end of the batch. last() must not be called on an empty list.
    if (!commands.isEmpty()) commands.last().kind = rkParameterTransfer;
    return commands;
}

// The caller's header should name five columns in the order used below: name, description, unit,
// drive value, other value.
QString differencesCsv(const QList<CompareRow>& rows, const QStringList& header) {
    QStringList fields;
    for (const QString& h : header) fields << quoted(h);
    QString out = fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const CompareRow& row : rows) {
        if (!row.differs) continue;
        // A differing row always has a value on the other side; one the drive lacks gets an empty
        // field.
        out += QStringList{quoted(row.shown), quoted(row.description), quoted(row.unit.trimmed()),
                           quoted(row.drive.value_or(QString())), quoted(row.other.value_or(QString()))}
                   .join(QLatin1Char(',')) +
               QStringLiteral("\r\n");
    }
    return out;
}

}
