#pragma once
// Replacing a file as a whole: the bytes go to a temporary file in the same
// folder, which is renamed over the old one only when everything is on disk.
// A write that fails at any point leaves the old file byte for byte.
#include <QByteArray>
#include <QString>

// Returns an error text for the user (fileWriteErrorText, naming the file),
// empty on success.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);
