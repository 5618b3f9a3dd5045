#pragma once
// The messages of the shared core as drix-cli says them: in English, and
// naming a file by its full path. The core writes many of them for the
// window in both languages ("German / English", and a German paragraph
// before the English one for a data file not found).
#include <QString>

// The English part of a message in both languages; other text as it is.
QString englishOnly(const QString& text);
// englishOnly, with `path` named in full where the message begins with the
// file's bare name.
QString englishWithPath(const QString& text, const QString& path);
// A data file that was found nowhere, with the folders looked in.
QString dataFileMissingText(const QString& name);
