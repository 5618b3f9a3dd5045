#pragma once
// What the window and drix-cli say about commands the link gave up or could
// not confirm, in German (language 1) or English.
#include "core/ReplyKind.h"

#include <QList>
#include <QString>

// "3 commands were not sent: P1012=…, P1018=…, list": each command without
// "#", address and CR; long lists are cut after a few. The first `onLine`
// (0 or 1) were written and not confirmed, which is said of them instead:
// "P1010=5 was sent, but the DRIX did not confirm it; 2 commands were not sent: …".
QString notSentText(const QList<Command>& commands, int onLine, int language);

// A command as the user knows it: "#12P1010=2000\r" -> "P1010=2000".
QString commandBody(const QByteArray& command);

// A Stop that the drive did not confirm.
QString urgentUnansweredText(const QByteArray& command, int language);

// A program line went unanswered and the download was given up (English for
// language 2, else German).
QString programLineTimedOutText(int language);
