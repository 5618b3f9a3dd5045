#pragma once
// A file that follows a traffic log: each entry is appended as one text line
// and flushed at once, so that what was logged before a crash or a cut line
// is on disk. An existing file is added to, never truncated.
#include "traffic/TrafficLog.h"

#include <QFile>
#include <QString>

class TrafficLogFile {
public:
    TrafficLogFile() = default;
    TrafficLogFile(const TrafficLogFile&) = delete;
    TrafficLogFile& operator=(const TrafficLogFile&) = delete;
    ~TrafficLogFile();
    // Opens `path` for appending and follows `log`; false with `error` set
    // (in the user's words) when it cannot be opened.
    bool open(const QString& path, TrafficLog& log, QString* error);
    bool isOpen() const { return file_.isOpen(); }
    // The first write error, empty while every line was written.
    QString error() const { return error_; }

private:
    void write(const TrafficEntry& e);
    TrafficLog* log_ = nullptr;
    QFile file_;
    QString error_;
};

// Saves the entries `filter` lets through as text (or CSV when `csv`),
// replacing `path` as a whole. Returns an error text, empty on success.
QString saveTrafficLog(const TrafficLog& log, const QString& path, bool csv, const TrafficFilter& filter = {});
