#pragma once
// Reading and writing whole files in a test's scratch folder.
#include <QByteArray>
#include <QString>

// The file's bytes; empty if it cannot be read.
QByteArray readAll(const QString& path);
// Writes the bytes whole; false if the file cannot be opened or not all is written.
bool writeAll(const QString& path, const QByteArray& bytes);
// Writes the bytes, creating the folders on the way; fails the test if the file cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes);
