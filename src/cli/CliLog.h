#pragma once
// --log: the line's traffic appended to a file, each entry with its
// wall-clock time, after a header line that says which run wrote what
// follows. Lines beginning with "#" are notes of drix-cli, not traffic.
#include "traffic/TrafficLog.h"

#include <QFile>
#include <QString>

// Now, as ISO 8601 with milliseconds and the offset from UTC
// ("2026-12-18T03:04:05.123+01:00").
QString isoTime();

class CliLog {
public:
    CliLog() = default;
    CliLog(const CliLog&) = delete;
    CliLog& operator=(const CliLog&) = delete;
    ~CliLog();
    // Opens `path` for appending and follows `log`; false with `error` set
    // (naming the file by its full path) when it cannot be opened.
    bool open(const QString& path, TrafficLog& log, QString* error);
    // "# <time> <text>" as a line of its own.
    void note(const QString& text);
    // The first write error, empty while every line was written.
    QString error() const { return error_; }

private:
    void writeLine(const QString& text);
    TrafficLog* log_ = nullptr;
    QFile file_;
    QString error_;
};
