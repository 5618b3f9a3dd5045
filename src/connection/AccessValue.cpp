#include "connection/AccessValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// What is wrong, and what a connection does instead: it writes no access value.
AccessValueResult failure(const QString& source, const QString& german, const QString& english) {
    AccessValueResult r;
    r.source = source;
    r.error = QStringLiteral("%1: %2; P1716 wird nicht geschrieben / %1: %3; P1716 is not written")
                  .arg(source, german, english);
    return r;
}

}

AccessValueResult parseAccessValue(const QByteArray& value, const QString& source) {
    if (value.size() != 8)
        return failure(source, QStringLiteral("der Zugangswert muss genau 8 Ziffern haben"),
                       QStringLiteral("the access value must have exactly 8 digits"));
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
    QByteArray content = file.read(4096);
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

AccessValueResult loadAccessValue() {
    if (qEnvironmentVariableIsSet("DRIX_ACCESS_VALUE"))
        return parseAccessValue(qgetenv("DRIX_ACCESS_VALUE"), QStringLiteral("DRIX_ACCESS_VALUE"));
    if (qEnvironmentVariableIsSet("DRIX_ACCESS_FILE"))
        return loadAccessValueFile(qEnvironmentVariable("DRIX_ACCESS_FILE"));
    const QString local = QDir::current().filePath(QString::fromLatin1(kAccessFileName));
    if (QFileInfo::exists(local)) return loadAccessValueFile(local);
    const QString user = QDir::home().filePath(QStringLiteral(".config/drix/access.conf"));
    if (QFileInfo::exists(user)) return loadAccessValueFile(user);
    AccessValueResult r;
    r.missing = true;
    r.error =
        QStringLiteral(
            "Kein Zugangswert eingerichtet (%1, ~/.config/drix/access.conf oder DRIX_ACCESS_VALUE); P1716 wird nicht "
            "geschrieben / no access value configured (%1, ~/.config/drix/access.conf or DRIX_ACCESS_VALUE); P1716 is "
            "not written")
            .arg(QString::fromLatin1(kAccessFileName));
    return r;
}
