/*
 * Builds the bilingual message with one searched folder per line; name and folders go in by one
 * arg() call, so a percent sign in a path stays as it is.
 */
#include "texts/DataFiles.h"

QString missingDataFileText(const QString& name) {
    const QString where = dataDirectories().join(QStringLiteral("\n"));
    return QStringLiteral("%1 wurde nicht gefunden. Gesucht in:\n%2\n\n%1 was not found. Looked in:\n%2")
        .arg(name, where);
}
