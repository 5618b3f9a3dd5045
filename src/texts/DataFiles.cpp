#include "texts/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList dataDirectories() {
    QStringList dirs{QDir::currentPath()};
    if (QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        dirs << exe << QDir(exe).filePath("../share/drix-tool");
    }
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << QDir(d).filePath("drix-tool");
#ifdef DRIX_SOURCE_DATA_DIR
    // A tool run from its build tree finds the data of its sources; an
    // installed one only its own.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (exeDir.isEmpty() || QDir(exeDir).absolutePath().startsWith(QStringLiteral(DRIX_BUILD_TREE_DIR) + '/'))
        dirs << QStringLiteral(DRIX_SOURCE_DATA_DIR);
#endif
    QStringList unique;
    for (const QString& d : dirs) {
        const QString clean = QDir::cleanPath(d);
        if (!unique.contains(clean)) unique << clean;
    }
    return unique;
}

QString findDataFile(const QString& name) {
    for (const QString& dir : dataDirectories()) {
        const QFileInfo info(QDir(dir).filePath(name));
        if (info.isFile()) return info.filePath();
    }
    return {};
}

QString locateDataFile(const QString& name, const QString& preferredDir) {
    if (!preferredDir.isEmpty()) {
        const QFileInfo info(QDir(preferredDir).filePath(name));
        if (info.isFile()) return info.filePath();
    }
    return findDataFile(name);
}

QString missingDataFileText(const QString& name) {
    const QString where = dataDirectories().join(QStringLiteral("\n"));
    return QStringLiteral("%1 wurde nicht gefunden. Gesucht in:\n%2\n\n%1 was not found. Looked in:\n%2")
        .arg(name, where);
}
