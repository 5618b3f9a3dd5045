/*
 * Translates between the names a parameter goes by: the short form sent on the line, the display
 * form with its number, and the plain "P" name. One table, built at first use and only read
 * afterwards, serves both directions. Apart from it, a fixed list of key names ties certain
 * parameters to slots in KeyParameterRows, which check_Parameter fills and keyParameterIndex finds
 * again.
 */
#include "parameters/ParameterAliases.h"

#include <QHash>

namespace params {

namespace {

struct AliasTable {
    QHash<QString, QString> shown;   // sent -> display name
    QHash<QString, QString> number;  // display name -> parameter name

    // add("V", 91) maps "V" to "P91 (V)" and "P91 (V)" to "P91", so the way from "V" to "P91"
    // takes two lookups.
    void add(const QString& sent, int parameter) {
        const QString p = QStringLiteral("P%1").arg(parameter);
        const QString display = p + QStringLiteral(" (") + sent + QLatin1Char(')');
        shown.insert(sent, display);
        number.insert(display, p);
    }

    AliasTable() {
        add("W", 47);
        add("V", 91);
        add("A", 138);
        add("C1", 100);
        add("C2", 101);
        add("C3", 102);
        for (int i = 0; i <= 11; ++i) add(QStringLiteral("R%1").arg(i), 1080 + i);
        add("B", 1096);
        add("M1", 1101);
        add("M2", 1102);
        add("M3", 1103);
        add("LP", 1042);
        add("X", 1047);
        add("ADC", 1046);
        add("POS", 336);
        add("D", 1100);
        add("D2", 1164);
        add("DB", 1165);
        for (int i = 1; i <= 16; ++i) add(QStringLiteral("O%1").arg(i), 1200 + i);
    }
};

const AliasTable& aliases() {
    static const AliasTable table;
    return table;
}

// A name's position here is its index in KeyParameterRows, so reordering the list would attach
// rows to the wrong parameters.
const char* const kKeyNames[kKeyParameters] = {
    "W", "V", "A", "P1003", "P41", "P42", "P1019", "P1020", "P1018", "P108", "O1", "O2", "O3", "O4",
};

}

QString aliasDisplayName(const QString& sent) {
    return aliases().shown.value(sent, sent);
}

// Accepts either form: "P91 (V)" is found directly, "V" by way of its display name. Any other name
// comes back unchanged.
QString inverseAlias(const QString& displayName) {
    const AliasTable& t = aliases();
    if (const auto it = t.number.constFind(displayName); it != t.number.constEnd()) return *it;
    if (const auto it = t.shown.constFind(displayName); it != t.shown.constEnd()) return t.number.value(*it);
    return displayName;
}

// Upper-cases the name and drops leading zeros when it is letters followed by digits alone: "p007"
// becomes "P7". Other shapes, such as "P91 (V)", are only upper-cased, which keeps display names
// usable for inverseAlias.
QString canonicalName(const QString& name) {
    const QString upper = name.toUpper();
    qsizetype letters = 0;
    while (letters < upper.size() && upper.at(letters) >= QLatin1Char('A') && upper.at(letters) <= QLatin1Char('Z'))
        ++letters;
    if (letters == 0 || letters == upper.size()) return upper;
    for (qsizetype i = letters; i < upper.size(); ++i)
        if (upper.at(i) < QLatin1Char('0') || upper.at(i) > QLatin1Char('9')) return upper;
    // Stops before the last digit, so "P000" becomes "P0" and not "P".
    qsizetype digits = letters;
    while (digits + 1 < upper.size() && upper.at(digits) == QLatin1Char('0')) ++digits;
    return upper.left(letters) + upper.mid(digits);
}

std::optional<int> numberOfName(const QString& name) {
    const QString p = inverseAlias(canonicalName(name));
    // At most seven digits follow the "P", so the sum below cannot overflow an int.
    if (p.size() < 2 || p.size() > 8 || p.at(0) != QLatin1Char('P')) return std::nullopt;
    int n = 0;
    for (qsizetype i = 1; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

int keyParameterIndex(const QString& sent) {
    // The comparison is case-sensitive: "V" is found, "v" gives -1.
    for (int i = 0; i < kKeyParameters; ++i)
        if (sent == QLatin1String(kKeyNames[i])) return i;
    return -1;
}

QString check_Parameter(Shared& s, const QString& name, int row) {
    const int key = keyParameterIndex(name);
    // The row is stored in one byte; a row outside 0..255 is not stored and the former entry
    // stays.
    if (key >= 0 && row >= 0 && row <= 255) s.KeyParameterRows[key] = static_cast<std::uint8_t>(row);
    return aliasDisplayName(name);
}

bool check2_Parameter(const QString& name) {
    // Under three characters, containing one of these means being equal to it: "P2" is hidden,
    // "P20" is not.
    if (name.size() < 3 && (name.contains(QLatin1String("P2")) || name.contains(QLatin1String("P3")) ||
                            name.contains(QLatin1String("IN"))))
        return false;
    static const char* const hidden[] = {"WA", "WR", "WP", "P1099", "P1097", "P1128", "P1154", "J6", "Z"};
    // Matches anywhere in the name, so a longer name that contains one of these is hidden as well.
    for (const char* h : hidden)
        if (name.contains(QLatin1String(h))) return false;
    return true;
}

}
