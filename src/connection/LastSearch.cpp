/*
 * Remembers the port and rate of a search in a two-line text file, and puts a given rate at the
 * front of the order to try. Reading yields a result only when both values are there and valid, so
 * a damaged file counts the same as a missing one.
 */
#include "connection/LastSearch.h"

#include "connection/RateTables.h"
#include "util/AtomicWrite.h"
#include "util/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString lastSearchPath() {
    return writableConfigFile(QStringLiteral("last-search.ini"));
}

std::optional<LastSearch> readLastSearch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    LastSearch last;
    for (const QByteArray& raw : file.read(4096).split('\n')) {
        const QByteArray line = raw.trimmed();
        bool ok = false;
        if (line.startsWith("Port=COM")) {
            // "Port=COM7" without its first eight characters leaves "7".
            const int port = line.mid(8).toInt(&ok);
            if (ok && port > 0) last.port = port;
        } else if (line.startsWith("Baudrate=")) {
            const int rate = line.mid(9).toInt(&ok);
            if (ok && searchRateIndex(rate) >= 0) last.rate = rate;
        }
    }
    if (last.port == 0 || last.rate == 0) return std::nullopt;
    return last;
}

QString writeLastSearch(const QString& path, const LastSearch& last) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFileAtomically(
        path, QStringLiteral("Port=COM%1\r\nBaudrate=%2\r\n").arg(last.port).arg(last.rate).toLatin1());
}

QList<int> searchRateOrder(int first) {
    QList<int> order;
    if (searchRateIndex(first) >= 0) order << first;
    // 0 both starts the walk and ends it; the rate already placed in front is skipped, so it is
    // not tried twice.
    for (int rate = nextSearchRate(0); rate != 0; rate = nextSearchRate(rate))
        if (rate != first) order << rate;
    return order;
}
