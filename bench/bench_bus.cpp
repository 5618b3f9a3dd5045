// Bus benchmark: an RS-485 bus of 126 drives in drix-sim at 115200 baud,
// pacing both directions at the wire rate. The automatic search finds them
// all; then each drive is connected and its whole parameter list read and
// saved to a file, as `drix-cli params save` does, one after the other on one
// line. Prints each phase's time against the wire time of the bytes that
// crossed the line (sent and received, 10 bit times each at the rate they
// went at), and the resident memory before, during and after, which is to
// stay flat from drive to drive.
#include "BenchSupport.h"
#include "connection/AccessValue.h"
#include "connection/ConnectCommands.h"
#include "connection/DeviceSearch.h"
#include "connection/SearchView.h"
#include "parameters/ParameterList.h"
#include "parameters/ParameterViews.h"
#include "parameters/files/ParameterFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

constexpr int kBaud = 115200;
constexpr int kDrives = 126;

// Resident memory of this process in KiB.
long residentKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Bytes that crossed the line, and their wire time at the rate each went at.
struct Wire {
    quint64 sent = 0, received = 0;
    double seconds = 0;
    void reset() { *this = {}; }
};

struct ListDone : ParameterListView {
    bool finished = false, failed = false;
    void listingFinished(bool) override { finished = true; }
    void listingFailed(const ListingFault&) override { failed = true; }
};

void phase(const char* what, const QString& load, const Wire& wire, double seconds, bool ok) {
    std::printf("%-6s %6d baud: %s, %llu bytes sent + %llu received, %.3f s; wire time %.3f s, ratio %.2f%s\n", what,
                kBaud, qPrintable(load), static_cast<unsigned long long>(wire.sent),
                static_cast<unsigned long long>(wire.received), seconds, wire.seconds,
                wire.seconds > 0 ? seconds / wire.seconds : 0.0, ok ? "" : "  DID NOT FINISH");
}
}

int main(int argc, char* argv[]) {
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    QDir().mkpath(dir.path() + "/saved");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));

    const long rssStart = residentKiB();
    QStringList addresses;
    for (int a = 1; a <= kDrives; ++a) addresses << QString::number(a);
    Sim sim;
    sim.link = dir.filePath("bus");
    sim.tracePath = sim.link + ".trace";
    sim.process.start(QStringLiteral(DRIX_SIM_EXE), {"--baud", QString::number(kBaud), "--drives", addresses.join(','),
                                                     "--rs485", "--pace", "--ack-gap", "0", "--link", sim.link});
    if (!sim.process.waitForStarted(5000) || !sim.process.waitForReadyRead(5000)) {
        std::printf("drix-sim did not start\n");
        return 1;
    }
    usePorts("COM1=" + sim.link, dir.path());

    CliLine line;
    loadTexts(line.S);
    line.readConnectionAnswers(false);
    Shared& s = line.S;
    s.Language = 2;
    Wire wire;
    QByteArray recent;        // the last of the traffic, for a drive that does not finish
    QByteArray afterVersion;  // received since the last "ver" went out
    line.link.setTap([&](bool sent, const QByteArray& bytes) {
        if (sent && bytes.endsWith("ver\r")) afterVersion.clear();
        if (!sent) afterVersion += bytes;
        recent += (sent ? "\n> " : "\n< ") + bytes;
        if (recent.size() > 4000) recent.remove(0, recent.size() - 4000);
        (sent ? wire.sent : wire.received) += quint64(bytes.size());
        wire.seconds += wireSeconds(quint64(bytes.size()), line.Serial1.Baudrate());
    });

    // The search over the one port, starting at the bus's rate as it does
    // after a find there.
    COMManager().ScanPorts(99);
    COMManager().RefreshPorts();
    s.PortNumbers[1] = 1;
    s.PortNumberCount = 1;
    line.Serial1.setCOMPort(1);
    line.Serial1.setBaudrate(kBaud);
    DeviceSearch search(s, line.link, line.Poll, &line.Serial1, &line.SerPort1);
    SearchView view;
    search.setView(&view);
    search.SkipSettingsFile = true;
    s.Autoscan = 1;
    QElapsedTimer t;
    t.start();
    // When each stage of the search was reached: the probe answered, the
    // addresses read, the last drive's version read.
    double probed = -1, addressed = -1, versions = -1;
    const auto stage = [&](double& at, bool reached) {
        if (at < 0 && reached) at = t.nsecsElapsed() / 1e9;
    };
    search.DRIX_Daten_Initialisieren();
    bool ok = waitFor(
        [&] {
            stage(probed, !s.InterfaceText.isEmpty());
            stage(addressed, s.DriveCount > 0);
            stage(versions, s.DriveCount > 0 && search.VersionIndex == s.DriveCount && !search.VersionGuard.isActive());
            // Over once every drive's version is read and nothing is left to do or wait for.
            const bool busy = s.LinkState != 0 || search.scanTimer.isActive() || search.addressQueryTimer.isActive() ||
                              search.VersionGuard.isActive() || !line.link.Queue.empty();
            return !busy && (s.DriveCount == 0 || search.VersionIndex >= s.DriveCount);
        },
        600000);
    double seconds = t.nsecsElapsed() / 1e9;
    ok = ok && s.DriveCount == kDrives;
    phase("scan", QStringLiteral("%1 drives found (RS-485: %2)").arg(s.DriveCount).arg(s.RS485Mode ? "yes" : "no"),
          wire, seconds, ok);
    std::printf("  scan stages: probe answered at %.3f s, addresses read at %.3f s, versions of all drives read at "
                "%.3f s, search ended at %.3f s (its waits: scan timer %d ms, address query timer %d ms)\n",
                probed, addressed, versions, seconds, search.scanTimer.interval(), search.addressQueryTimer.interval());
    const Wire scanWire = wire;
    const double scanSeconds = seconds;
    const long rssScanned = residentKiB();
    if (!ok) return 1;
    QList<int> found;
    for (int i = 1; i <= s.DriveCount; ++i) found << s.DriveAddresses[i];

    // Each drive connected, its list read whole and saved.
    const AccessValueResult access = loadAccessValue();
    ParameterList list(s, line.link, line.Poll);
    ListDone done;
    list.setView(&done);
    wire.reset();
    QList<std::pair<int, long>> rss;
    int saved = 0, rows = 0;
    t.restart();
    for (int n = 0; n < found.size() && ok; ++n) {
        const QByteArray address = QByteArray::number(found[n]);
        s.DriveAddress = address;
        for (const Command& c : directConnectionCommands(address, s.P1028Text, access.ok ? access.value : QByteArray()))
            line.link.sendOwn(c.text, c.kind);
        ok = waitFor([&] { return line.link.Queue.empty() && !s.DialogMessageMode; }, 10000);
        s.Connected = true;
        done.finished = done.failed = false;
        s.SingleListRequest = true;
        list.readParameterList();
        ok = ok && waitFor([&] { return (done.finished || done.failed) && line.link.Queue.empty(); }, 60000) &&
             done.finished;
        // The list ends with the version query, whose reader is done at the
        // version line; its "ok" comes after. On a bus a bare "ok" is the
        // acknowledgement of whatever was sent last, so the next drive's first
        // command waits for it (bounded, for a drive that sends none).
        const bool versionAcknowledged = waitFor(
            [&] {
                const qsizetype ok = afterVersion.indexOf("ok", afterVersion.indexOf("Version"));
                return ok > 0 && afterVersion.indexOf('\r', ok) > ok;
            },
            200);
        if (!versionAcknowledged) std::printf("drive %d: no ok after the version line\n", found[n]);
        if (!ok) {
            std::printf("drive %d: %s\n", found[n],
                        done.failed ? "the list read failed" : "the list did not come (or the connection)");
            std::printf("the last of the traffic:%s\n", recent.right(1500).replace('\r', "<CR>").constData());
            break;
        }
        params::Alle_Parameter_Anzeigen(list.Grid, s);
        const QString file = dir.filePath(QStringLiteral("saved/drive%1.par").arg(found[n]));
        if (!params::saveParameterFile(file, list.Grid, s.ParamRowCount).isEmpty()) break;
        ++saved;
        rows += s.ParamRowCount - 1;
        if (n == 0 || n == found.size() / 2 || n == found.size() - 1) rss << std::pair{n + 1, residentKiB()};
    }
    seconds = t.nsecsElapsed() / 1e9;
    phase("save", QStringLiteral("%1 drives connected, %2 rows read and saved").arg(saved).arg(rows), wire, seconds,
          ok && saved == kDrives);
    Wire total = wire;
    total.sent += scanWire.sent;
    total.received += scanWire.received;
    total.seconds += scanWire.seconds;
    phase("total", QStringLiteral("scan and save"), total, seconds + scanSeconds, ok && saved == kDrives);
    std::printf("memory (resident): %ld KiB at start, %ld KiB after the scan", rssStart, rssScanned);
    for (const auto& [n, kib] : rss) std::printf(", %ld KiB after drive %d", kib, n);
    if (rss.size() >= 2)
        std::printf("; from the first drive to the last %+ld KiB (%+.1f KiB per drive)\n",
                    rss.last().second - rss.first().second,
                    double(rss.last().second - rss.first().second) / std::max(1, rss.last().first - rss.first().first));
    else
        std::printf("\n");
    line.link.setTap(nullptr);
    return ok && saved == kDrives ? 0 : 1;
}
