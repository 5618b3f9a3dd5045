#include "program/ProgramFile.h"

#include "program/ProgramText.h"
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
        if (end >= text.size()) break;
        start = end + 1;
        if (text.at(end) == '\r' && start < text.size() && text.at(start) == '\n') ++start;
    }
    return lines;
}

QByteArray programFileBytes(const QString& editorText) {
    QByteArray bytes;
    for (const QString& line : editorLines(editorText)) {
        bytes += cp1252::encode(line);
        bytes += "\r\n";
    }
    return bytes;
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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return failed(file.errorString());
    result.editorText = editorText(programFileLines(bytes));
    return result;
}

QString saveProgramFile(const QString& path, const QString& editorText) {
    return writeFileAtomically(path, programFileBytes(editorText));
}

QString programFileLabel(const QString& path) {
    if (path.size() <= kProgramLabelLength) return path;
    return QStringLiteral("\\...") + path.right(kProgramLabelLength);
}

}
