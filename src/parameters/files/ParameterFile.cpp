/*
 * Turns grid rows into the lines of a parameter file and back. Saving builds the whole text first,
 * refuses a list without rows or a text that loading would reject, and only then replaces the
 * file. Loading checks size, header and damage before it touches the grid, so a refused file
 * leaves the grid and the shared state as they were. The line writer and the line parser are
 * counterparts and must change together. A loaded file also sets the row count, the stored list
 * and, through one of its rows, the language.
 */
#include "parameters/files/ParameterFile.h"

#include "parameters/ParameterStore.h"
#include "texts/TextLines.h"
#include "util/AtomicWrite.h"
#include "util/Cp1252.h"
#include "util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>

namespace params {

namespace {

// Position of the ":" that ends the description: the last ":" that is
// followed by a name without ":" and then "=". Names hold neither ":" nor
// "=", descriptions may hold both. Without such a ":", the first ":".
qsizetype descriptionEnd(const QString& line) {
    // In "a:b=c:P91=20" the colons at 1 and 5 both qualify and the later one wins, so the
    // description is "a:b=c". In "Mode 1:2:P91=20" the first colon has another colon before the
    // next "=", so only the second qualifies.
    qsizetype end = -1;
    for (qsizetype c = line.indexOf(QLatin1Char(':')); c >= 0; c = line.indexOf(QLatin1Char(':'), c + 1)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='), c + 1);
        // Without a "=" after this colon there is none after a later one either. In "Name:P1=a:b"
        // the colon inside the value is passed over this way.
        if (equals < 0) break;
        const qsizetype nextColon = line.indexOf(QLatin1Char(':'), c + 1);
        if (nextColon < 0 || nextColon > equals) end = c;
    }
    return end >= 0 ? end : line.indexOf(QLatin1Char(':'));
}

}

QString parameterFileLine(const ParameterFileRow& row) {
    QString line = row.description + QLatin1Char(':') + row.name + QLatin1Char('=') + row.value;
    if (!row.unit.isEmpty()) line += QLatin1String(" [") + row.unit + QLatin1Char(']');
    return line;
}

ParameterFileRow parseParameterFileLine(const QString& line) {
    ParameterFileRow row;
    const qsizetype colon = descriptionEnd(line);
    if (colon >= 0) row.description = line.left(colon);
    // A missing colon gives -1, so this takes the line from index 0, the whole of it. The missing
    // "=" below works the same way.
    const QString rest = line.mid(colon + 1);

    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    if (equals >= 0) row.name = rest.left(equals);
    const QString valuePart = rest.mid(equals + 1);

    // From "2500 [mA]" open is 5 and close is 8: the unit is the 2 characters from 6, "mA", and
    // the value is the 5 before the bracket, "2500 ", which loses its blank below. The first "["
    // counts, so a value cannot hold one itself. Without a "]" the unit runs to the end of the
    // line.
    const qsizetype open = valuePart.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const qsizetype close = valuePart.indexOf(QLatin1Char(']'), open + 1);
        row.unit = close < 0 ? valuePart.mid(open + 1) : valuePart.mid(open + 1, close - open - 1);
    }
    row.value = open < 0 ? valuePart : valuePart.left(open);
    qsizetype end = row.value.size();
    while (end > 0 && row.value.at(end - 1) == QLatin1Char(' ')) --end;
    row.value.truncate(end);
    return row;
}

namespace {
QString parameterFileString(const ParamGrid& grid, int paramRowCount) {
    QString text = QLatin1String(kParameterFileHeader) + QLatin1String("\r\n");
    for (int r = 1; r < paramRowCount; ++r) {
        const ParameterFileRow row{grid.cell(ParamGrid::colDescription, r), grid.cell(ParamGrid::colName, r),
                                   grid.cell(ParamGrid::colUnit, r), grid.cell(ParamGrid::colValue, r)};
        // A row left out here does not end the list: the test below looks at the next row's
        // description alone.
        if (!row.unit.isEmpty() || !row.description.isEmpty()) text += parameterFileLine(row) + QLatin1String("\r\n");
        // Tested after the row is written, so the row before the gap is still in the file. With
        // descriptions in rows 1, 2 and 4, rows 1 and 2 are written and row 4 is never reached.
        if (grid.cell(ParamGrid::colDescription, r + 1).isEmpty()) break;
    }
    return text;
}
}

QByteArray parameterFileText(const ParamGrid& grid, int paramRowCount) {
    return cp1252::encode(parameterFileString(grid, paramRowCount));
}

QString fileNameLabel(const QString& path) {
    // Cuts by characters and not at a separator, so the label may begin inside a folder name. A
    // shortened label is 30 characters long.
    return path.size() >= 27 ? QLatin1String("\\...") + path.right(26) : path;
}

QString parameterFileFilter(const QString& allFilesText) {
    return QLatin1String("DRIX Parameter Files (*.par);;") + allFilesText + QLatin1String(" (*)");
}

QString saveParameterFile(const QString& path, const ParamGrid& grid, int paramRowCount) {
    const QString text = parameterFileString(grid, paramRowCount);
    // A list without a parameter (none read, or a listing refused) would
    // replace a file with its header alone.
    if (text == QLatin1String(kParameterFileHeader) + QLatin1String("\r\n"))
        return QStringLiteral("%1: keine Parameter in der Liste; die Datei wurde nicht geschrieben / "
                              "%1: no parameters in the list; the file was not written")
            .arg(QFileInfo(path).absoluteFilePath());
    // Checked on the text before it is encoded, while a character without a Windows-1252 form is
    // still there to be found and its line named.
    if (const textfile::TextDamage damage = textfile::findDamageBeforeSaving(text, false))
        return textfile::damageText(damage, QFileInfo(path).fileName(), true);
    return writeFileAtomically(path, cp1252::encode(text));
}

ParameterFileLoad applyParameterFile(const QByteArray& bytes, ParamGrid& grid, Shared& s, const QString& fileName) {
    ParameterFileLoad result;
    textfile::LineReader lines(bytes);
    if (!lines.read().startsWith(kParameterFileHeader)) {
        result.status = ParameterFileLoad::NotParameterFile;
        return result;
    }
    // A cut or binary file is named, not loaded: a row cut inside its value
    // would be written to a drive as another value.
    if (const textfile::TextDamage damage = textfile::findDamage(bytes, false)) {
        result.error = textfile::damageText(damage, fileName);
        result.errorLine = damage.line;
        return result;
    }

    // From here on nothing returns early: the old list is gone and the load runs to its end.
    for (int r = 1; r < ParamGrid::kRows; ++r) grid.clearRow(r);
    int rows = 0;
    while (rows < kParameterFileRows && !lines.atEnd()) {
        QByteArray line = lines.read();
        if (line.endsWith('\r')) line.chop(1);  // the file's last line, ended by CR alone
        const ParameterFileRow row = parseParameterFileLine(cp1252::decode(line));
        // Counted before use, so the first line fills row 1 and row 0 stays untouched. An empty
        // line takes a row too and counts toward the limit.
        ++rows;
        grid.setCell(ParamGrid::colDescription, rows, row.description);
        grid.setCell(ParamGrid::colName, rows, row.name);
        grid.setCell(ParamGrid::colUnit, rows, row.unit);
        grid.setCell(ParamGrid::colValue, rows, row.value);
        // Has to happen before storeList below, which puts the descriptions into the plane of the
        // current language. When the name stands twice, the later row decides.
        if (row.name == QLatin1String("P265")) s.Language = row.value == QLatin1String("0") ? 1 : 2;
    }

    while (!lines.atEnd()) {
        // Blank lines after the last row lose nothing, so they bring no notice.
        if (lines.read().trimmed().isEmpty()) continue;
        const QString line = QString::number(lines.lineNumber());
        result.notice =
            QStringLiteral("%1, Zeile %2: mehr als %3 Parameterzeilen, diese und die folgenden werden nicht "
                           "geladen / %1, line %2: more than %3 parameter lines, this one and those after "
                           "it are not loaded")
                .arg(fileName, line, QString::number(kParameterFileRows));
        break;
    }

    // The count is one past the last row, as the loops that run to paramRowCount expect: 3 rows
    // give 4.
    s.ParamRowCount = rows + 1;
    grid.setRowCount(rows + 1);
    storeList(grid, s, rows);
    s.BasicViewSelected = false;
    result.status = ParameterFileLoad::Loaded;
    result.rows = rows;
    return result;
}

ParameterFileLoad loadParameterFile(const QString& path, ParamGrid& grid, Shared& s) {
    // The status starts as Unreadable, so the early returns below need to set only the error text.
    ParameterFileLoad result;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = fileReadErrorText(name, file.errorString());
        return result;
    }
    // Read with a limit: a device or a huge file is refused, not swallowed.
    const QByteArray bytes = file.read(kParameterFileMaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = fileReadErrorText(name, file.errorString());
        return result;
    }
    // A file of exactly the limit passes; the one byte asked for beyond it is what shows that a
    // file is larger.
    if (bytes.size() > kParameterFileMaxBytes) {
        result.error =
            fileErrorText(name, QStringLiteral("ist keine Parameterdatei"), QStringLiteral("is not a parameter file"),
                          QStringLiteral("too large"), QStringLiteral("zu groß"));
        return result;
    }
    return applyParameterFile(bytes, grid, s, name);
}

}
