/*
 * Converts between the bytes of a program file and the editor's text, and wraps both directions in
 * file access with error texts for the user. Loading reads a bounded number of bytes, refuses
 * damaged content, then splits and decodes the lines; saving builds the CR LF text, checks it, and
 * only then encodes and writes it. Failures come back as texts in the result, so the caller has to
 * test for them before using anything else.
 */
#include "program/ProgramFile.h"

#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"
#include "util/AtomicWrite.h"
#include "util/Cp1252.h"
#include "util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>

namespace program {

QStringList programFileLines(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n') ++end;
        lines.append(cp1252::decode(text.mid(start, end - start)));
        // Text without a final line end stops here, after its last line was added. With one, start
        // reaches the size and the loop ends without adding an empty line.
        if (end >= text.size()) break;
        start = end + 1;
        // CR LF is skipped as one line end, so "A\r\n\r\nB" gives A, an empty line and B, not
        // three empty lines between them.
        if (text.at(end) == '\r' && start < text.size() && text.at(start) == '\n') ++start;
    }
    return lines;
}

namespace {
QString fileText(const QString& editorText) {
    QString text;
    for (const QString& line : editorLines(editorText)) text += line + QLatin1String("\r\n");
    return text;
}
}

QByteArray programFileBytes(const QString& editorText) {
    return cp1252::encode(fileText(editorText));
}

ProgramFileLoad loadProgramFile(const QString& path) {
    ProgramFileLoad result;
    const QString name = QFileInfo(path).fileName();
    auto failed = [&](const QString& reason, const QString& germanReason = QString()) {
        result.error = fileErrorText(name, QStringLiteral("kann nicht gelesen werden"),
                                     QStringLiteral("cannot be read"), reason, germanReason);
        return result;
    };
    QFile file(path);
    if (QFileInfo(path).isDir()) return failed(QStringLiteral("it is a folder"), QStringLiteral("es ist ein Ordner"));
    if (!file.open(QIODevice::ReadOnly)) return failed(file.errorString());
    // Read with a limit: a device or a huge file is refused, not swallowed.
    const QByteArray bytes = file.read(kProgramFileMaxBytes + 1);
    // Tested before the size and the content, since a read that broke off would otherwise pass for
    // a shorter file.
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
    if (bytes.size() > kProgramFileMaxBytes) return failed(QStringLiteral("too large"), QStringLiteral("zu groß"));
    return readProgramFile(bytes, name);
}

ProgramFileLoad readProgramFile(const QByteArray& bytes, const QString& name) {
    ProgramFileLoad result;
    // A binary or cut file would go to the drive as a program, line by line.
    if (const textfile::TextDamage damage = textfile::findDamage(bytes, true)) {
        result.error = textfile::damageText(damage, name);
        return result;
    }
    const QStringList lines = programFileLines(bytes);
    result.editorText = editorText(lines);
    // Index kMaxDownloadLines is the first line a download leaves out. Blank lines there raise no
    // notice, and one notice is enough, so the loop stops at the first line with text.
    for (qsizetype i = kMaxDownloadLines; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty()) continue;
        result.notice = QStringLiteral("%1, Zeile %2: ein DRIX-Programm hat höchstens %3 Zeilen, die weiteren werden "
                                       "nicht in die DRIX geschrieben / %1, line %2: a DRIX program holds at most %3 "
                                       "lines, those after it are not written to the DRIX")
                            .arg(name, QString::number(kMaxDownloadLines + 1), QString::number(kMaxDownloadLines));
        break;
    }
    return result;
}

QString saveProgramFile(const QString& path, const QString& editorText) {
    const QString text = fileText(editorText);
    // The check needs the text before encoding: afterwards an unencodable character would already
    // be a plain "?" and could not be told from a typed one.
    if (const textfile::TextDamage damage = textfile::findDamageBeforeSaving(text, true))
        return textfile::damageText(damage, QFileInfo(path).fileName(), true);
    return writeFileAtomically(path, cp1252::encode(text));
}

QString programFileLabel(const QString& path) {
    if (path.size() <= kProgramLabelLength) return path;
    return QStringLiteral("\\...") + path.right(kProgramLabelLength);
}

}
