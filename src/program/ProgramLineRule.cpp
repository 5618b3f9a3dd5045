/*
 * Decides whether a line may go to the controller and words the refusals for the user. Both checks
 * share one scan and return the kind of fault with its 0-based position; the text function turns
 * these into line and column numbers counted from 1. It also looks up the offending character by
 * that position, so a refused line must be stored with exactly the text that was checked.
 */
#include "program/ProgramLineRule.h"

#include "util/Cp1252.h"
#include "util/VisibleText.h"

#include <QStringList>

namespace program {

namespace {

// C0 controls (tab among them), DEL, and the C1 controls that the bytes
// Windows-1252 leaves undefined decode to.
bool isControl(char16_t u) {
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0);
}

LineCheck checkFrom(const QString& line, qsizetype from) {
    for (qsizetype i = from; i < line.size(); ++i) {
        const char16_t u = line.at(i).unicode();
        if (u == '#') return {LineCheck::Hash, int(i)};
        if (isControl(u)) return {LineCheck::ControlCharacter, int(i)};
    }
    // Reached only when the scan found nothing, so a "#" or control character is reported ahead of
    // an unencodable one: "Ω#" gives Hash at 1, not the Ω at 0.
    if (const qsizetype at = cp1252::firstUnencodable(line); at >= 0) return {LineCheck::NotWindows1252, int(at)};
    return {};
}

bool startsWithDigit(const QString& line) {
    // Only the very first character counts, so "5 ON" is caught but " 5 ON" with a leading blank
    // is not.
    return !line.isEmpty() && line.at(0) >= QLatin1Char('0') && line.at(0) <= QLatin1Char('9');
}

}

LineCheck checkProgramLine(const QString& line) {
    if (startsWithDigit(line)) return {LineCheck::JoinsAddress, 0};
    if (const LineCheck c = checkFrom(line, 0); !c.ok()) return c;
    // The whole trimmed line has to match: " Quit " is refused with position 1, while "quit 1"
    // passes.
    if (line.trimmed().compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0)
        return {LineCheck::EndsProgramEntry, int(line.indexOf(QLatin1Char('q'), 0, Qt::CaseInsensitive))};
    return {};
}

LineCheck checkExecutedLine(const QString& line) {
    if (startsWithDigit(line)) return {LineCheck::JoinsAddress, 0};
    // Skipping the leading "#" lets "#3 ON" pass, while "#3#4" is refused with Hash at 2. A "quit"
    // is not refused here, unlike in a program line.
    return checkFrom(line, line.startsWith(QLatin1Char('#')) ? 1 : 0);
}

QString refusedLinesText(const QList<RefusedLine>& refused, int language, int shown) {
    const bool english = language == 2;
    QStringList lines;
    for (const RefusedLine& r : refused.mid(0, shown)) {
        const QString column = QString::number(r.check.position + 1);
        QString why;
        switch (r.check.fault) {
        case LineCheck::Hash:
            why = english ? QStringLiteral("the \"#\" in column %1 would start a command of its own").arg(column)
                          : QStringLiteral("das \"#\" in Spalte %1 würde einen eigenen Befehl beginnen").arg(column);
            break;
        case LineCheck::ControlCharacter: {
            // Padded to two upper-case hex digits, so a tab reads 0x09 and an escape 0x1B.
            const QString code = QString::number(r.text.at(r.check.position).unicode(), 16)
                                     .toUpper()
                                     .rightJustified(2, QLatin1Char('0'));
            why = english ? QStringLiteral("control character 0x%1 in column %2").arg(code, column)
                          : QStringLiteral("Steuerzeichen 0x%1 in Spalte %2").arg(code, column);
            break;
        }
        case LineCheck::NotWindows1252: {
            // A character outside the basic plane takes two UTF-16 units; both are copied, since
            // half a pair would not show as the character.
            const QString character =
                r.text.mid(r.check.position, r.text.at(r.check.position).isHighSurrogate() ? 2 : 1);
            why = english ? QStringLiteral("the character \u201C%1\u201D in column %2 has no Windows-1252 form")
                                .arg(character, column)
                          : QStringLiteral("das Zeichen \u201E%1\u201C in Spalte %2 gibt es in Windows-1252 nicht")
                                .arg(character, column);
            break;
        }
        case LineCheck::EndsProgramEntry:
            why = english ? QStringLiteral("\"quit\" would end the program entry, and the lines after it would run "
                                           "as commands at once")
                          : QStringLiteral("\"quit\" w\u00fcrde die Programmeingabe beenden, und die Zeilen danach "
                                           "w\u00fcrden sofort als Befehle ausgef\u00fchrt");
            break;
        case LineCheck::JoinsAddress:
            why = english ? QStringLiteral("the digit first would run into the drive address, and the line would "
                                           "reach another drive")
                          : QStringLiteral("die Ziffer am Anfang w\u00fcrde mit der DRIX-Adresse verschmelzen, und "
                                           "die Zeile ginge an eine andere DRIX");
            break;
        // Goes on with the next entry, so one without a fault gets no line, though it still uses
        // up one of the shown places.
        case LineCheck::None: continue;
        }
        // All values go into a single arg() call, which fills the places in one pass; a "%3"
        // inside the program line therefore stays as it is.
        lines << (english ? QStringLiteral("line %1 (\"%2\"): %3") : QStringLiteral("Zeile %1 (\"%2\"): %3"))
                     .arg(QString::number(r.index + 1), visibleText(r.text), why);
    }
    // With 12 refused lines and 10 shown, the last line counts the other 2.
    if (refused.size() > shown)
        lines << (english ? QStringLiteral("and %1 more lines") : QStringLiteral("und %1 weitere Zeilen"))
                     .arg(refused.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

}
