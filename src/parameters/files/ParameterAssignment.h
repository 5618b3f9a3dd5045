#pragma once
// A parameter written to the controller: "#" + address + name "=" value + CR.
// Names and values may come from a file the user loaded; a carriage return or
// line feed would end the command early and a "#" would start another one
// (even one for all drives), so such texts are never put into a command.
#include "core/ReplyKind.h"

#include <QByteArray>
#include <QString>

namespace params {

enum class UnsafeCharacter { None, LineBreak, Hash };

// The first reason why `text` cannot stand inside a command.
UnsafeCharacter unsafeCharacter(const QString& text);

// "#" + address + body + CR, the body in Windows-1252.
Command framedCommand(const QByteArray& driveAddress, const QString& body, ReplyKind kind = rkPlain);

// The text shown for a name or value in a message: CR and LF made visible.
QString visibleText(const QString& text);

}
