#pragma once
// Windows-1252 text codec. The settings file, the text catalogue, the
// description files, program and parameter files are all in this encoding
// so that they move unchanged between this tool and existing installations.
#include <QByteArray>
#include <QString>

namespace cp1252 {
QString decode(const QByteArray& bytes);
// Characters with no Windows-1252 form become '?'.
QByteArray encode(const QString& text);
}
