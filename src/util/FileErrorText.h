#pragma once
// File errors for the user, in both languages on one line, as the tool shows
// them: "<file> <what> (<reason>) / <file> <what> (<reason>)".
#include <QString>

// germanReason, when given, replaces the reason in the German half (the
// system's own reasons are English).
QString fileErrorText(const QString& fileName, const QString& germanWhat, const QString& englishWhat,
                      const QString& reason, const QString& germanReason = QString());

// fileErrorText for a file that could not be read / written.
QString fileReadErrorText(const QString& fileName, const QString& reason);
QString fileWriteErrorText(const QString& fileName, const QString& reason, const QString& germanReason = QString());
