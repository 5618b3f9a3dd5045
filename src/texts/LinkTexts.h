#pragma once
// What the window and drix-cli say about commands the link gave up or could
// not confirm, in German (language 1) or English.
#include "core/ReplyKind.h"

#include <QList>
#include <QString>

// "3 commands were not sent: P1012=…, P1018=…, list": each command without
// "#", address and CR; long lists are cut after a few.
QString notSentText(const QList<Command>& commands, int language);

// A command as the user knows it: "#12P1010=2000\r" -> "P1010=2000".
QString commandBody(const QByteArray& command);

// A Stop that the drive did not confirm.
QString urgentUnansweredText(const QByteArray& command, int language);
