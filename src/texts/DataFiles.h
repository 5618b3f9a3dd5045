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
