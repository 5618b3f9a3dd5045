/*
 * Builds ordered folder lists and returns the first file found in them. Data lookups walk
 * dataDirectories; configuration lookups walk configDirectories, which puts the user's folder
 * between the working folder and the installed ones. Nothing is cached, so a changed working
 * folder counts at the next call.
 */
#include "util/FileLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList dataDirectories() {
    QStringList dirs{QDir::currentPath()};
    // applicationDirPath needs the application object, so without one the executable's folders are
    // left out.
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
    // The added slash keeps a sibling such as "build2" from passing as "build".
    if (exeDir.isEmpty() || QDir(exeDir).absolutePath().startsWith(QStringLiteral(DRIX_BUILD_TREE_DIR) + '/'))
        dirs << QStringLiteral(DRIX_SOURCE_DATA_DIR);
#endif
    QStringList unique;
    for (const QString& d : dirs) {
        // Cleaning first makes different spellings equal: "/usr/bin/../share/drix-tool" becomes
        // "/usr/share/drix-tool" and is listed once, at its earliest place.
        const QString clean = QDir::cleanPath(d);
        if (!unique.contains(clean)) unique << clean;
    }
    return unique;
}

QStringList installedDataDirectories() {
    QStringList dirs = dataDirectories();
    // Matches because dataDirectories returns cleaned paths.
    dirs.removeAll(QDir::cleanPath(QDir::currentPath()));
    return dirs;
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

QString userConfigDirectory() {
    // What QStandardPaths does for GenericConfigLocation, without its test
    // mode and without creating anything.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored like an unset one; it would otherwise depend on the working
    // folder.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("drix")));
}

QStringList configDirectories(const QStringList& installedDirs) {
    QStringList dirs{QDir::cleanPath(QDir::currentPath()), userConfigDirectory()};
    for (const QString& d : installedDirs) {
        const QString clean = QDir::cleanPath(d);
        if (!dirs.contains(clean)) dirs << clean;
    }
    return dirs;
}

QString findConfigFile(const QString& name, const QStringList& installedDirs) {
    for (const QString& dir : configDirectories(installedDirs)) {
        const QFileInfo info(QDir(dir).filePath(name));
        if (info.isFile()) return info.absoluteFilePath();
    }
    return {};
}

QString findConfigFile(const QString& name) {
    return findConfigFile(name, installedDataDirectories());
}

QString writableConfigFile(const QString& name) {
    // With no installed folders passed, an installed copy cannot be picked for writing.
    const QString found = findConfigFile(name, {});
    return found.isEmpty() ? QDir(userConfigDirectory()).filePath(name) : found;
}

QString readableConfigFile(const QString& name) {
    const QString found = findConfigFile(name);
    // A file found only in an installed folder is read there, while writableConfigFile names the
    // user's folder; once saved there, that copy is found first.
    return found.isEmpty() ? writableConfigFile(name) : found;
}
