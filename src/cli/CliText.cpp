/*
 * Reduces messages written in German and English to their English part and names files in full.
 * The path variant runs the language filter first, so the name is compared with the English text.
 */
#include "cli/CliText.h"

#include "texts/DataFiles.h"

#include <QFileInfo>
#include <QStringList>

QString englishOnly(const QString& text) {
    static const QString bothSeparator = QStringLiteral(" / ");
    static const QString germanNotFound = QStringLiteral(" wurde nicht gefunden. Gesucht in:");
    QStringList kept;
    bool inGermanParagraph = false;
    for (const QString& line : text.split('\n')) {
        if (line.contains(germanNotFound)) {
            inGermanParagraph = true;
            continue;
        }
        if (inGermanParagraph) {
            if (line.isEmpty()) inGermanParagraph = false;
            continue;
        }
        // Cuts at the first separator: "Datei fehlt / File missing" becomes "File missing", and a
        // later " / " stays in the text.
        const qsizetype at = line.indexOf(bothSeparator);
        kept << (at < 0 ? line : line.mid(at + bothSeparator.size()));
    }
    return kept.join('\n');
}

QString englishWithPath(const QString& text, const QString& path) {
    QString english = englishOnly(text);
    // The character after the name must be a space, comma or colon, so "a.par" is not replaced
    // inside "a.park".
    const QString name = QFileInfo(path).fileName();
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!name.isEmpty() && english.startsWith(name) && english.size() > name.size() &&
        QStringLiteral(" ,:").contains(english.at(name.size())))
        english.replace(0, name.size(), full);
    return english;
}

QString dataFileMissingText(const QString& name) {
    QStringList folders;
    for (const QString& d : dataDirectories()) folders << QFileInfo(d).absoluteFilePath();
    return QStringLiteral("%1 was not found; looked in %2.").arg(name, folders.join(QStringLiteral(", ")));
}
