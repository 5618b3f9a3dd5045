#pragma once
// Windows-1252 text codec. The settings file, the text catalogue, the
// description files, program and parameter files are all in this encoding
// so that they move unchanged between this tool and existing installations.
#include <QByteArray>
#include <QString>

namespace cp1252 {
QString decode(const QByteArray& bytes);
// Characters with no Windows-1252 form become '?'. The five bytes the code
// page leaves undefined decode to U+0081, U+008D, U+008F, U+0090 and U+009D
// and encode back to themselves.
QByteArray encode(const QString& text);
// Offset of the first character that has no Windows-1252 form (which encode
// would turn into '?'); -1 when every character has one.
qsizetype firstUnencodable(const QString& text);
}
