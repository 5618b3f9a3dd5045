/*
 * Resolves a device path and its by-id link in either direction and builds the chooser's text from
 * the pair; both paths are compared in canonical form, so relative links and chains of links still
 * match.
 */
#include "serial/ById.h"

#include <QDir>
#include <QFileInfo>

QString serialByIdName(const QString& devicePath, const QString& byIdDir) {
    const QString target = QFileInfo(devicePath).canonicalFilePath();
    // A dangling link in the folder also has an empty canonical path, so an empty target would
    // wrongly match it.
    if (target.isEmpty()) return {};
    const QDir dir(byIdDir);
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (link.canonicalFilePath() == target) return link.filePath();
    return {};
}

PortDeviceNames portDeviceNames(const QString& path, const QString& byIdDir) {
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return {path, {}};
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    if (info.isSymLink()) return {target, info.fileName()};
    return {target, QFileInfo(serialByIdName(path, byIdDir)).fileName()};
}

QString portChoiceText(const QString& portName, const QString& path, const QString& byIdDir) {
    const PortDeviceNames names = portDeviceNames(path, byIdDir);
    QString text = portName;
    // A path that leads nowhere is shown as configured.
    const QString device = names.device.isEmpty() ? path : names.device;
    if (!device.isEmpty()) text += QStringLiteral("   ") + device;
    if (!names.stable.isEmpty()) text += QStringLiteral("   (") + names.stable + QLatin1Char(')');
    return text;
}
