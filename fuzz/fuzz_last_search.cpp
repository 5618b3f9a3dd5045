// The last search's port and rate (last-search.ini): any bytes, from a file
// as the search reads it. What it gives is a port and one of the search's
// rates, written back it reads the same, and only the file's head counts.
#include "FuzzTarget.h"
#include "connection/LastSearch.h"
#include "connection/RateTables.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {
QString scratch(const char* name) {
    return QDir::temp().filePath(QStringLiteral("drix-fuzz-last-search-%1-%2").arg(getpid()).arg(name));
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    const QByteArray bytes = fuzz::bytes(data, size);
    static const QString input = scratch("input");
    static const QString head = scratch("head");
    static const QString again = scratch("again");
    put(input, bytes);
    const std::optional<LastSearch> last = readLastSearch(input);
    if (last) {
        FUZZ_CHECK(last->port > 0);
        FUZZ_CHECK(searchRateIndex(last->rate) >= 0);
        FUZZ_CHECK(writeLastSearch(again, *last).isEmpty());
        FUZZ_CHECK(readLastSearch(again) == last);
    }
    // A reader that stops at what it needs: the rest of a long file is not read.
    if (bytes.size() > 4096) {
        put(head, bytes.left(4096));
        FUZZ_CHECK(readLastSearch(head) == last);
    }
    return 0;
}
