#include "texts/OwnTexts.h"

#include <QRegularExpression>

QString withAddressWord(const QString& text, int language) {
    // The interface line is made by the search, the settings file and the
    // manual configuration, each spelling the unit its own way.
    static const QRegularExpression interfaceLine(
        QStringLiteral("^(COM\\d+:[ 0-9]*[0-9]) ?[Bb]aud ?- (?:address|Adresse)\\b"));
    static const QRegularExpression address(
        QStringLiteral("^(DRIX-EEProm (?:Parameter|Programm|program) - )(?:address|Adresse)\\b"));
    static const QRegularExpression program(QStringLiteral("^DRIX-EEProm (?:Programm|program) - "));
    const bool english = language == 2;
    QString out = text;
    out.replace(program,
                english ? QStringLiteral("DRIX-EEProm program - ") : QStringLiteral("DRIX-EEProm Programm - "));
    out.replace(interfaceLine, english ? QStringLiteral("\\1 baud - address") : QStringLiteral("\\1 Baud - Adresse"));
    out.replace(address, english ? QStringLiteral("\\1address") : QStringLiteral("\\1Adresse"));
    return out;
}
