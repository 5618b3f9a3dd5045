// Network port benchmark: the parameter list read from drix-sim over its
// pseudo-terminal, then through ser2net (RFC 2217) in front of the same
// terminal, with drix-sim pacing both directions at the wire rate. Prints
// each time against the wire-time limit and the server's time as a ratio to
// the cable's, measured in this one run.
#include "BenchSupport.h"
#include "Ser2NetProcess.h"
#include "parameters/ParameterList.h"
#include "parameters/ParameterViews.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

struct ListDone : ParameterListView {
    bool finished = false, failed = false;
    void listingFinished(bool) override { finished = true; }
    void listingFailed(const ListingFault&) override { failed = true; }
};

// Reads the list on COM1 as the table now names it; the time in seconds, or
// a negative one when it did not come whole.
double listTime(const char* what, int baud) {
    CliLine line;
    loadTexts(line.S);
    if (!prepare(line, baud)) return -1;
    ParameterList list(line.S, line.link, line.Poll);
    ListDone done;
    list.setView(&done);
    line.S.SingleListRequest = true;
    const quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
    QElapsedTimer t;
    t.start();
    list.readParameterList();
    const bool ok =
        waitFor([&] { return (done.finished || done.failed) && line.link.Queue.empty(); }, 120000) && done.finished;
    const double seconds = t.nsecsElapsed() / 1e9;
    report(what, baud, QStringLiteral("%1 rows").arg(line.S.ParamRowCount - 1), line.link.BytesWritten - w0,
           line.link.BytesRead - r0, seconds, ok);
    return ok ? seconds : -1;
}

void compare(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    const double direct = listTime("cable", baud);
    Ser2NetProcess server(dir, sim.link, Ser2NetProcess::Rfc2217);
    if (server.process.state() != QProcess::Running) {
        std::printf("ser2net did not start\n");
        return;
    }
    usePorts("COM1=" + server.url(), dir);
    const double remote = listTime("rfc2217", baud);
    if (direct > 0 && remote > 0)
        std::printf("list   %6d baud: through ser2net / over the terminal = %.2f\n", baud, remote / direct);
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QCoreApplication app(argc, argv);
    if (!ser2netInstalled()) {
        std::printf("ser2net is not installed (scripts/deps.sh installs it)\n");
        return 0;
    }
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));
    for (int baud : {19200, 115200}) compare(baud, dir.path());
    return 0;
}
