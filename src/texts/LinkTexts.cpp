/*
 * Words the messages about commands that were not sent or not confirmed. Commands pass through
 * commandBody before they are shown, so address, line end and masked values are treated alike in
 * each message.
 */
#include "texts/LinkTexts.h"

#include "util/Cp1252.h"
#include "util/SecretMask.h"

#include <QStringList>

namespace {
// Commands listed by name before the list ends in "…"; the count in the sentence still covers the
// unnamed ones.
constexpr int kNamedAtMost = 6;
}

QString commandBody(const QByteArray& command) {
    QByteArray body = command;
    while (body.endsWith('\r')) body.chop(1);
    // Digits are stripped as an address after a leading "#" and nowhere else: "#12P1010=5" becomes
    // "P1010=5", while "5A" stays "5A".
    if (body.startsWith('#')) {
        qsizetype n = 1;
        while (n < body.size() && ((body.at(n) >= '0' && body.at(n) <= '9') || body.at(n) == '*')) ++n;
        body.remove(0, n);
    }
    // The access value written at each connection never shows.
    return cp1252::decode(maskSecret(body, {}));
}

QString notSentText(const QList<Command>& commands, int onLine, int language) {
    const bool german = language == 1;
    QStringList said;
    if (onLine > 0 && !commands.isEmpty()) {
        const QString body = commandBody(commands.first().text);
        said << (german ? QStringLiteral("\"%1\" wurde gesendet, aber von der DRIX nicht bestätigt").arg(body)
                        : QStringLiteral("\"%1\" was sent, but the DRIX did not confirm it").arg(body));
    }
    // Leaves out the command already reported as unconfirmed. With 8 commands and onLine 1, rest
    // holds 7: the sentence says 7, names 6 and ends the list with "…".
    const QList<Command> rest = commands.mid(onLine > 0 ? 1 : 0);
    if (!rest.isEmpty()) {
        QStringList named;
        for (int i = 0; i < rest.size() && i < kNamedAtMost; ++i) named << commandBody(rest.at(i).text);
        if (rest.size() > kNamedAtMost) named << QStringLiteral("…");
        const qsizetype n = rest.size();
        const QString list = named.join(QStringLiteral(", "));
        if (german)
            said << (n == 1 ? QStringLiteral("1 Befehl wurde nicht gesendet: %1").arg(list)
                            : QStringLiteral("%1 Befehle wurden nicht gesendet: %2").arg(n).arg(list));
        else
            said << (n == 1 ? QStringLiteral("1 command was not sent: %1").arg(list)
                            : QStringLiteral("%1 commands were not sent: %2").arg(n).arg(list));
    }
    // One or both parts are joined here; an empty command list gives a lone full stop.
    return said.join(QStringLiteral("; ")) + QLatin1Char('.');
}

// Language 1 gives German and any other value English, the same choice as in notSentText.
QString urgentUnansweredText(const QByteArray& command, int language) {
    const QString body = commandBody(command);
    return language == 1
               ? QStringLiteral(
                     "\"%1\" wurde gesendet, aber die DRIX hat es nicht bestätigt. Bitte prüfen, ob der Antrieb steht.")
                     .arg(body)
               : QStringLiteral(
                     "\"%1\" was sent, but the DRIX did not confirm it. Please check that the drive has stopped.")
                     .arg(body);
}

// Here the fallback is the other way round: any language except 2 gives German.
QString programLineTimedOutText(int language) {
    return language == 2 ? QStringLiteral("Error while transferring the program into the DRIX")
                         : QStringLiteral("Fehler beim \u00dcbertragen des Programm in die DRIX");
}
