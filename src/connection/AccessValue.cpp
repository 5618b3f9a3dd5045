/*
 * Resolves the eight-digit value from the environment, a named file or the candidate folders and
 * returns it, or an error text in German and English, in one result struct. The first source that
 * exists decides, even when its content is refused. File content ends up in the same digit check
 * as the environment value, so both obey one format. Nothing is kept between calls: each load
 * looks again.
 */
#include "connection/AccessValue.h"

#include "util/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// What is wrong, and what a connection does instead: it writes no access value.
AccessValueResult failure(const QString& source, const QString& german, const QString& english) {
    // ok and missing both keep their false defaults, which tells the caller that a source was
    // given but could not be used.
    AccessValueResult r;
    r.source = source;
    // The three-argument arg() replaces all places in one pass, so a percent sign inside a path or
    // system message is not taken for a placeholder.
    r.error = QStringLiteral("%1: %2; P1716 wird nicht geschrieben / %1: %3; P1716 is not written")
                  .arg(source, german, english);
    return r;
}

}

AccessValueResult parseAccessValue(const QByteArray& value, const QString& source) {
    if (value.size() != 8)
        return failure(source, QStringLiteral("der Zugangswert muss genau 8 Ziffern haben"),
                       QStringLiteral("the access value must have exactly 8 digits"));
    // The length alone is not enough: "+1234567" has eight characters and is refused here.
    for (char c : value)
        if (c < '0' || c > '9')
            return failure(source, QStringLiteral("der Zugangswert darf nur Ziffern enthalten"),
                           QStringLiteral("the access value may hold digits only"));
    AccessValueResult r;
    r.ok = true;
    r.value = value;
    r.source = source;
    return r;
}

AccessValueResult loadAccessValueFile(const QString& named) {
    // Said by its full path, wherever the name came from.
    const QString path = QFileInfo(named).absoluteFilePath();
    QFile file(path);
    if (!file.exists()) return failure(path, QStringLiteral("Datei fehlt"), QStringLiteral("file is missing"));
    if (!file.open(QIODevice::ReadOnly))
        return failure(path, QStringLiteral("kann nicht gelesen werden (%1)").arg(file.errorString()),
                       QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    // A valid file has 20 bytes, or up to 22 with its line end. A failed read gives an empty
    // array, which the prefix test below refuses.
    QByteArray content = file.read(4096);
    // The two-byte ending is tested first; otherwise its '\r' would stay behind and be refused
    // below. One line end is removed, so a further blank line makes the file invalid.
    if (content.endsWith("\r\n"))
        content.chop(2);
    else if (content.endsWith('\n'))
        content.chop(1);
    static const QByteArray key = "AccessValue=";
    if (!content.startsWith(key) || content.contains('\n') || content.contains('\r'))
        return failure(path, QStringLiteral("erwartet wird eine Zeile AccessValue=NNNNNNNN"),
                       QStringLiteral("expected one line AccessValue=NNNNNNNN"));
    return parseAccessValue(content.mid(key.size()), path);
}

QStringList accessValueCandidates(const QStringList& installedDirs) {
    const QString name = QString::fromLatin1(kAccessFileName);
    QStringList paths;
    for (const QString& dir : configDirectories(installedDirs)) {
        paths << QDir(dir).filePath(name);
        // The name the user's folder had before it followed the others.
        if (dir == userConfigDirectory()) paths << QDir(dir).filePath(QStringLiteral("access.conf"));
    }
    return paths;
}

AccessValueResult loadAccessValue(const QStringList& installedDirs) {
    // A variable that is set but empty still counts as the source and gives the length error.
    if (qEnvironmentVariableIsSet("DRIX_ACCESS_VALUE"))
        return parseAccessValue(qgetenv("DRIX_ACCESS_VALUE"), QStringLiteral("DRIX_ACCESS_VALUE"));
    if (qEnvironmentVariableIsSet("DRIX_ACCESS_FILE"))
        return loadAccessValueFile(qEnvironmentVariable("DRIX_ACCESS_FILE"));
    // The first file found is the one: a broken one is an error, not a reason
    // to fall back on a shipped default.
    for (const QString& path : accessValueCandidates(installedDirs))
        if (QFileInfo(path).isFile()) return loadAccessValueFile(QFileInfo(path).absoluteFilePath());
    AccessValueResult r;
    r.missing = true;
    const QString where = QDir::toNativeSeparators(userConfigDirectory());
    r.error = QStringLiteral("Kein Zugangswert eingerichtet (%1 im Arbeitsordner oder in %2, oder DRIX_ACCESS_VALUE); "
                             "P1716 wird nicht geschrieben / no access value configured (%1 in the working folder or "
                             "in %2, or DRIX_ACCESS_VALUE); P1716 is not written")
                  .arg(QString::fromLatin1(kAccessFileName), where);
    return r;
}

AccessValueResult loadAccessValue() {
    return loadAccessValue(installedDataDirectories());
}
