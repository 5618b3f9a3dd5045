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
    // A tool run from its build tree finds the data of its sources.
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
