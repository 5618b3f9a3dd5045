/*
 * Appends traffic entries and notes to a file, each line stamped with the local time and its UTC
 * offset. open() hooks into the log's onEntry callback, both kinds of line pass through
 * writeLine(), and the first write error ends the writing for good.
 */
#include "cli/CliLog.h"

#include "traffic/TrafficFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdlib>

QString isoTime() {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // The sign is set apart because the hours alone would lose it: -1800 seconds give 30 minutes
    // and "-00:30".
    return now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

CliLog::~CliLog() {
    // The callback holds this object's address, so the log must outlive it and forget it here.
    if (log_) log_->onEntry = nullptr;
}

bool CliLog::open(const QString& path, TrafficLog& log, QString* error) {
    file_.setFileName(QFileInfo(path).absoluteFilePath());
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) *error = QStringLiteral("%1 cannot be written (%2)").arg(file_.fileName(), file_.errorString());
        return false;
    }
    log_ = &log;
    log.onEntry = [this](const TrafficEntry& e) {
        // The entry as the traffic view shows it, its time since the start
        // replaced by the time of day.
        const QString text = entryText(e);
        // The cut skips the five characters of the mark itself; an entry without it is written
        // whole.
        const qsizetype ms = text.indexOf(QLatin1String(" ms  "));
        writeLine(isoTime() + QStringLiteral("  ") + (ms < 0 ? text : text.mid(ms + 5)));
    };
    return true;
}

void CliLog::note(const QString& text) {
    writeLine(QStringLiteral("# ") + isoTime() + ' ' + text);
}

void CliLog::writeLine(const QString& text) {
    if (!error_.isEmpty() || !file_.isOpen()) return;
    const QByteArray line = text.toUtf8() + '\n';
    if (file_.write(line) != line.size() || !file_.flush())
        error_ = QStringLiteral("%1 cannot be written (%2)").arg(file_.fileName(), file_.errorString());
}
