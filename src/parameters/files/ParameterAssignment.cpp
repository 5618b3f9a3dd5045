#include "parameters/files/ParameterAssignment.h"

#include "util/Cp1252.h"

namespace params {

UnsafeCharacter unsafeCharacter(const QString& text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) return UnsafeCharacter::LineBreak;
    if (text.contains(QLatin1Char('#'))) return UnsafeCharacter::Hash;
    return UnsafeCharacter::None;
}

Command framedCommand(const QByteArray& driveAddress, const QString& body, ReplyKind kind)
{
    return Command{"#" + driveAddress + cp1252::encode(body) + "\r", kind};
}

QString visibleText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1String("<CR>"));
    shown.replace(QLatin1Char('\n'), QLatin1String("<LF>"));
    return shown;
}

}
