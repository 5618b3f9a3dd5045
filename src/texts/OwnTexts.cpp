#include "texts/OwnTexts.h"

#include <QRegularExpression>

QString withAddressWord(const QString& text, int language) {
    static const QRegularExpression address(QStringLiteral(
        "^((?:COM\\d+:[ 0-9]*[Bb]aud ?- )|(?:DRIX-EEProm (?:Parameter|Programm|program) - ))(?:address|Adresse)\\b"));
    static const QRegularExpression program(QStringLiteral("^DRIX-EEProm (?:Programm|program) - "));
    const bool english = language == 2;
    QString out = text;
    out.replace(program,
                english ? QStringLiteral("DRIX-EEProm program - ") : QStringLiteral("DRIX-EEProm Programm - "));
    out.replace(address, english ? QStringLiteral("\\1address") : QStringLiteral("\\1Adresse"));
    return out;
}
