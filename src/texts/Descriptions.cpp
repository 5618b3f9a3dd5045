/*
 * Fills the description rows of both languages from their files. A reload empties the rows,
 * locates each file, reads it whole and hands the bytes to the line parser, which stores one row
 * per data line. Errors travel back as texts in the result, and the reload gathers them into a
 * list without letting one file's failure stop the other. Rows stored before an error stay in the
 * shared state.
 */
#include "texts/Descriptions.h"
#include "texts/DataFiles.h"

#include "texts/TextLines.h"
#include "util/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Decodes first and cuts afterwards, so the limit of 50 counts characters of the decoded text.
QString field(const QByteArray& bytes) {
    return cp1252::decode(bytes).left(kDescriptionFieldLength);
}

}

void clearDescriptionRows(Shared& s) {
    for (int language = 1; language <= 2; ++language)
        for (int r = 1; r <= 200; ++r) {
            ParameterRow& row = s.ParameterDescriptions[language][r];
            row.Description.clear();
            row.Key.clear();
            row.Unit.clear();
        }
}

DescriptionLoadResult loadDescriptions(const QByteArray& fileBytes, int language, Shared& s, const QString& fileName) {
    DescriptionLoadResult result;
    result.fileFound = true;
    // Checked before anything is stored, because language is used as an array index below.
    if (language != 1 && language != 2) {
        result.error =
            QStringLiteral("%1: Sprache %2 gibt es nicht / %1: there is no language %2").arg(fileName).arg(language);
        return result;
    }

    result.error = textfile::notATextFile(fileBytes, fileName);
    if (!result.error.isEmpty()) return result;

    textfile::LineReader reader(fileBytes);
    reader.read();  // heading
    // read() gives an empty array both for an empty line and past the end, so either one ends the
    // loop. A line of blanks is not empty and still takes a row.
    for (QByteArray line = reader.read(); !line.isEmpty(); line = reader.read()) {
        const int r = result.rowsRead + 1;
        // The limit is tested when a further line has been read, so a file that fills the table
        // exactly loads without an error.
        if (r > kParamRows) {
            const int lineNo = reader.lineNumber();
            result.errorLine = lineNo;
            result.error = QStringLiteral("%1, Zeile %2: mehr als %3 Parameterzeilen, der Rest wird nicht geladen / "
                                          "%1, line %2: more than %3 parameter lines, the rest is not loaded")
                               .arg(fileName)
                               .arg(lineNo)
                               .arg(kParamRows);
            return result;
        }
        ParameterRow& row = s.ParameterDescriptions[language][r];
        // "description:key,unit". Without a colon the description is empty and
        // the key starts the line; without a comma the key runs to its end.
        const qsizetype colon = line.indexOf(':');
        const qsizetype comma = line.indexOf(',');
        row.Description = field(colon < 0 ? QByteArray() : line.first(colon));
        // "Speed:P1012,Hz" gives the description "Speed", the key "P1012" and the unit "Hz".
        if (comma >= 0) {
            row.Key = field(textfile::textBetween(line, colon, comma));
            row.Unit = field(line.sliced(comma + 1));
        } else {
            // Without a colon, colon is -1 and sliced(0) takes the whole line. Unit is not written
            // on this path; in a reload, clearDescriptionRows has already emptied it for rows 1 to
            // 200.
            row.Key = field(line.sliced(colon + 1));
        }
        s.RowDescriptions[r][language] = row.Description;
        // Counted before the check for a cut-off line, so that row stays stored and counts as read
        // even when the error is set.
        result.rowsRead = r;
        // A last line without its line end and without its key was cut off.
        if (reader.atEnd() && !fileBytes.endsWith('\n') && !fileBytes.endsWith('\r') && colon < 0)
            result.error = textfile::cutShort(fileName);
    }
    return result;
}

DescriptionLoadResult loadDescriptionFile(const QString& path, int language, Shared& s) {
    // Named by its full path: which copy of the file is meant.
    const QString name = QFileInfo(path).absoluteFilePath();
    QFile file(path);
    // The default result has fileFound false and no error, which tells a missing file from an
    // unreadable one.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        DescriptionLoadResult result;
        result.fileFound = true;
        result.error =
            QStringLiteral("%1 kann nicht gelesen werden (%2) / %1 cannot be read (%2)").arg(name, file.errorString());
        return result;
    }
    return loadDescriptions(file.readAll(), language, s, name);
}

namespace {
// What the parameter list shows when a description file gave nothing.
QString shownWithout(int language) {
    return language == 1 ? QStringLiteral("Die Parameter werden ohne deutsche Beschreibungen gezeigt. / "
                                          "The parameters are shown without German descriptions.")
                         : QStringLiteral("Die Parameter werden ohne englische Beschreibungen gezeigt. / "
                                          "The parameters are shown without English descriptions.");
}
}

QStringList reloadDescriptionFiles(const QString& startDirectory, Shared& s) {
    // Must come before loading: a new file shorter than the last one would otherwise leave old
    // descriptions, keys and units in the rows after its end.
    clearDescriptionRows(s);
    QStringList errors;
    // The start folder first, then wherever the tool's data is installed.
    const std::pair<const char*, int> files[] = {{kGermanDescriptionFile, 1}, {kEnglishDescriptionFile, 2}};
    for (const auto& [fileName, language] : files) {
        const QString name = QString::fromLatin1(fileName);
        const QString path = locateDataFile(name, startDirectory);
        if (path.isEmpty()) {
            errors << missingDataFileText(name) + QStringLiteral("\n") + shownWithout(language);
            continue;
        }
        const DescriptionLoadResult r = loadDescriptionFile(path, language, s);
        // The note about missing descriptions is added when no row was stored; after a partial
        // load the error stands alone.
        if (!r.error.isEmpty())
            errors << r.error + (r.rowsRead == 0 ? QStringLiteral("\n") + shownWithout(language) : QString());
    }
    return errors;
}
