/*
 * Builds the two-language error line; the read and write variants only supply the verb phrases.
 */
#include "util/FileErrorText.h"

QString fileErrorText(const QString& fileName, const QString& germanWhat, const QString& englishWhat,
                      const QString& reason, const QString& germanReason) {
    // One arg call fills every place, so a percent sign in a file name stays as it is. Without a
    // German reason both halves show the same one.
    return QStringLiteral("%1 %2 (%4) / %1 %3 (%5)")
        .arg(fileName, germanWhat, englishWhat, germanReason.isEmpty() ? reason : germanReason, reason);
}

QString fileReadErrorText(const QString& fileName, const QString& reason) {
    return fileErrorText(fileName, QStringLiteral("kann nicht gelesen werden"), QStringLiteral("cannot be read"),
                         reason);
}

QString fileWriteErrorText(const QString& fileName, const QString& reason, const QString& germanReason) {
    return fileErrorText(fileName, QStringLiteral("kann nicht geschrieben werden"), QStringLiteral("cannot be written"),
                         reason, germanReason);
}
