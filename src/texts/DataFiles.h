#pragma once
// Where the tool's data files (texts, descriptions, help) are looked for:
// the working directory first, then beside the executable, then the
// installed data directories.
#include <QString>
#include <QStringList>

// The folders searched, in order.
QStringList dataDirectories();
// The first existing `name` in those folders; empty when there is none.
QString findDataFile(const QString& name);
// `name` in `preferredDir` when it is there, else the first found in the
// data folders; empty when there is none.
QString locateDataFile(const QString& name, const QString& preferredDir = QString());
// Says, in German and English, that `name` was found nowhere and where it
// was looked for.
QString missingDataFileText(const QString& name);
