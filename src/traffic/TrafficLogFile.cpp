/*
 * Hooks a file to TrafficLog::onEntry so that entries are written as they are recorded, and
 * separately saves a filtered log in one go.
 */
#include "traffic/TrafficLogFile.h"

#include "traffic/TrafficFormat.h"
#include "util/AtomicWrite.h"
#include "util/FileErrorText.h"

bool TrafficLogFile::open(const QString& path, TrafficLog& log, QString* error) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) *error = fileWriteErrorText(path, file_.errorString());
        return false;
    }
    log_ = &log;
    // Replaces whatever onEntry held. The lambda keeps this, so the destructor unhooks it, and the
    // log must outlive this object.
    log.onEntry = [this](const TrafficEntry& e) { write(e); };
    return true;
}

TrafficLogFile::~TrafficLogFile() {
    if (log_) log_->onEntry = nullptr;
}

void TrafficLogFile::write(const TrafficEntry& e) {
    if (!error_.isEmpty()) return;
    const QByteArray line = entryText(e).toUtf8() + '\n';
    // write may only fill QFile's buffer, so the result of flush is checked too.
    if (file_.write(line) != line.size() || !file_.flush())
        error_ = fileWriteErrorText(file_.fileName(), file_.errorString());
}

QString saveTrafficLog(const TrafficLog& log, const QString& path, bool csv, const TrafficFilter& filter) {
    const QString text = csv ? log.toCsv(filter) : log.toText(filter);
    return writeFileAtomically(path, text.toUtf8());
}
