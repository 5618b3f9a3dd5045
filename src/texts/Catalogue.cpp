#include "texts/Catalogue.h"

#include "texts/TextLines.h"
#include "util/Cp1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

void resetCatalogue(Shared& s) {
    s.Language = 1;
    for (auto& language : s.TextCatalogue)
        for (auto& entry : language) entry.clear();
}

QString lineError(const QString& file, int line, const QString& german, const QString& english) {
    return QStringLiteral("%1, Zeile %2: %3 / %1, line %2: %4").arg(file).arg(line).arg(german, english);
}

}

CatalogueLoadResult loadCatalogue(const QByteArray& fileBytes, Shared& s, const QString& fileName) {
    resetCatalogue(s);
    CatalogueLoadResult result;
    result.fileFound = true;
    result.error = textfile::notATextFile(fileBytes, fileName);
    if (!result.error.isEmpty()) return result;

    textfile::LineReader reader(fileBytes);
    reader.read();  // heading
    QByteArray line = reader.read();
    for (;;) {
        const int lineNo = reader.lineNumber();
        // "[language,entry]"; textBetween says what a missing mark gives.
        const qsizetype open = line.indexOf('[');
        const qsizetype comma = line.indexOf(',');
        const qsizetype close = line.indexOf(']');
        const int language = textfile::readDecimal(textfile::textBetween(line, open, comma)).value;
        const int entry = textfile::readDecimal(textfile::textBetween(line, comma, close)).value;
        if (entry > kTextCount) {
            result.errorLine = lineNo;
            result.error = lineError(
                fileName, lineNo,
                QStringLiteral("Textnummer %1 ist größer als %2, Laden abgebrochen").arg(entry).arg(kTextCount),
                QStringLiteral("text number %1 is above %2, loading stopped").arg(entry).arg(kTextCount));
            return result;
        }
        if (entry > 0 && language != 1 && language != 2) {
            result.errorLine = lineNo;
            result.error = lineError(fileName, lineNo,
                                     QStringLiteral("Sprache %1 ist weder 1 noch 2, Laden abgebrochen").arg(language),
                                     QStringLiteral("language %1 is neither 1 nor 2, loading stopped").arg(language));
            return result;
        }
        QString* target = entry > 0 ? &s.TextCatalogue[language][entry] : nullptr;

        // One pass over the line: `at` is where the unread rest begins, and
        // whether a '+' (or "++") is left in the rest is known from the last
        // one in the line, so a long line costs no more than its length.
        qsizetype at = 0;
        qsizetype lastPlus = line.lastIndexOf('+');
        qsizetype lastDoublePlus = line.lastIndexOf("++");
        while (at < line.size()) {
            if (const qsizetype open = line.indexOf('"', at); open >= 0) at = open + 1;
            const qsizetype close = line.indexOf('"', at);
            if (target && close > at) target->append(cp1252::decode(line.mid(at, close - at)));
            // The one character after a closing quote goes with it; without
            // a closing quote one character is passed over.
            at = close < 0 ? at + 1 : close + 2;
            if (at < line.size() && lastPlus >= at) {
                if (target) {
                    target->append(QChar('\r'));
                    if (lastDoublePlus >= at) target->append(QChar('\r'));
                }
                line = reader.read();
                at = 0;
                lastPlus = line.lastIndexOf('+');
                lastDoublePlus = line.lastIndexOf("++");
            } else if (close < 0) {
                at = line.size();  // no quote is left in the rest
            }
        }

        if (reader.atEnd()) {
            // Ended by the file, not by "end" or an empty line: a last line
            // without its line end, broken off before its closing quote, is
            // what a cut-off copy leaves.
            if (fileBytes.contains('\n') && !fileBytes.endsWith('\n') && !fileBytes.endsWith('\r') &&
                !fileBytes.trimmed().endsWith('"'))
                result.error = textfile::cutShort(fileName);
            break;
        }
        line = reader.read();
        if (line.isEmpty() || line == "end") break;
    }
    // A file without a single text leaves every caption blank.
    if (result.error.isEmpty() && std::all_of(s.TextCatalogue.begin(), s.TextCatalogue.end(), [](const auto& language) {
            return std::all_of(language.begin(), language.end(), [](const QString& t) { return t.isEmpty(); });
        }))
        result.error = QStringLiteral("%1 enthält keine Texte; die Beschriftungen bleiben leer. / "
                                      "%1 holds no texts; the captions stay empty.")
                           .arg(fileName);
    return result;
}

CatalogueLoadResult loadCatalogueFile(const QString& path, Shared& s) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) {
        resetCatalogue(s);
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        resetCatalogue(s);
        CatalogueLoadResult result;
        result.fileFound = true;
        result.error =
            QStringLiteral("%1 kann nicht gelesen werden (%2) / %1 cannot be read (%2)").arg(name, file.errorString());
        return result;
    }
    return loadCatalogue(file.readAll(), s, name);
}
