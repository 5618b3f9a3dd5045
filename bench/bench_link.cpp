// Link benchmark: commands through the real queue, the link's reader, a
// pseudo-terminal and drix-sim pacing both directions at the wire rate (a
// reply starts no earlier than its command has crossed the line); the
// parameter list load; and every row of it written back. The tool's core as
// drix-cli runs it, without a window. Prints each time as a ratio to the
// wire-time limit (bytes sent and received x 10 bit / baud), where the time
// of a command's round trip goes, and the reader's cost per byte.
#include "BenchSupport.h"
#include "parameters/ParameterList.h"
#include "parameters/ParameterViews.h"
#include "parameters/files/ParameterSets.h"
#include "program/ProgramControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

void commandBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    ToolTrace trace;
    {
        CliLine line;
        if (!prepare(line, baud)) return;
        trace.attach(line);
        const int n = 60;
        const quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            line.link.send("#1P1010=" + QByteArray::number(1000 + i) + "\r");
            line.link.send("#1P1017?\r", rkSettingQuery);
            line.link.send("#1ver\r", rkVersion);
        }
        const bool ok = waitFor([&] { return line.link.Queue.empty(); }, 120000);
        const double seconds = t.nsecsElapsed() / 1e9;
        report("commands", baud, QStringLiteral("%1 commands (write, query, version)").arg(3 * n),
               line.link.BytesWritten - w0, line.link.BytesRead - r0, seconds, ok);
        line.link.setTap(nullptr);
    }
    sim.stop();
    printBreakdown("commands", baud, trace, sim);
}

struct ListDone : ParameterListView {
    bool finished = false, failed = false;
    void listingFinished(bool) override { finished = true; }
    void listingFailed(const ListingFault&) override { failed = true; }
};

// Reads the list; true when it came whole and the queue is empty again.
bool readList(CliLine& line, ParameterList& list, ListDone& done) {
    list.setView(&done);
    line.S.SingleListRequest = true;
    list.readParameterList();
    return waitFor([&] { return (done.finished || done.failed) && line.link.Queue.empty(); }, 120000) && done.finished;
}

void listBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    CliLine line;
    loadTexts(line.S);
    if (!prepare(line, baud)) return;
    ParameterList list(line.S, line.link, line.Poll);
    ListDone done;
    const quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
    QElapsedTimer t;
    t.start();
    const bool ok = readList(line, list, done);
    const double seconds = t.nsecsElapsed() / 1e9;
    report("listp", baud, QStringLiteral("%1 rows").arg(line.S.ParamRowCount - 1), line.link.BytesWritten - w0,
           line.link.BytesRead - r0, seconds, ok);
}

// What a parameter transfer shows, for a run without a window; the trace
// is stopped first, as in the window.
struct SetsView : ParameterSetsView {
    std::function<void()> traceStop;
    bool portOpen() const override { return true; }
    bool confirmReset(const QString&) override { return false; }
    bool confirmResetWarning(const QString&) override { return false; }
    QString chooseSaveFile(const QString&) override { return {}; }
    QString chooseOpenFile(const QString&) override { return {}; }
    void showFullView() override {}
    void showFileName(const QString&) override {}
    void showLoadedPage(const QString&, bool) override {}
    void applyLanguage() override {}
    void reloadList() override {}
    void showError(const QString& text) override { std::printf("  transfer error: %s\n", qPrintable(text)); }
    void showNotice(const QString&) override {}
    void stopTrace() override { traceStop(); }
    void transferStarted() override {}
    void transferEnded() override {}
};

// Every row of the full list written back to the drive (Button8), until the
// last assignment is acknowledged; controller messages are confirmed at once.
void transferBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    ToolTrace trace;
    {
        CliLine line;
        loadTexts(line.S);
        if (!prepare(line, baud)) return;
        ParameterList list(line.S, line.link, line.Poll);
        ListDone done;
        if (!readList(line, list, done)) {
            std::printf("transfer %6d baud: the list did not arrive  DID NOT FINISH\n", baud);
            return;
        }
        params::Alle_Parameter_Anzeigen(list.Grid, line.S);
        program::ProgramControl program(line.S, line.link, line.Poll);
        SetsView view;
        view.traceStop = [&program] { program.traceStopSequence(); };
        ParameterSets sets(line.S, line.link, line.Poll, list.Grid, view);
        line.link.setHandler(rkParameterTransfer, [&sets](const Reply& r) { return sets.transferReply(r); });
        trace.attach(line);
        const quint64 w0 = line.link.BytesWritten, r0 = line.link.BytesRead;
        QElapsedTimer t;
        t.start();
        sets.writeAllRows();
        const bool ok = waitFor([&] { return !sets.TransferActive; }, 120000);
        const double seconds = t.nsecsElapsed() / 1e9;
        report("transfer", baud,
               QStringLiteral("%1 rows, %2 messages confirmed").arg(line.S.ParamRowCount - 1).arg(line.Messages.size()),
               line.link.BytesWritten - w0, line.link.BytesRead - r0, seconds, ok);
        line.link.setTap(nullptr);
    }
    sim.stop();
    printBreakdown("transfer", baud, trace, sim);
}

// The link's reader alone, without a port: acknowledgements fed whole per
// line and byte by byte.
void dispatcherCost() {
    Shared s;
    StatusPoll poll(s);
    Link link(s, poll);
    s.DriveAddress = "1";
    const int n = 20000;
    for (const bool bytewise : {false, true}) {
        QList<QByteArray> commands, replies;
        for (int i = 0; i < n; ++i) {
            const QByteArray c = "#1P1010=" + QByteArray::number(i) + "\r";
            commands << c;
            replies << c + "\nok0\n\r";
        }
        for (const QByteArray& c : commands) link.Queue.append(c);
        quint64 total = 0;
        QElapsedTimer t;
        t.start();
        for (const QByteArray& r : replies) {
            total += r.size();
            if (bytewise) {
                for (char ch : r) link.handlePiece(QByteArray(1, ch));
            } else {
                link.handlePiece(r);
            }
        }
        const double ns = double(t.nsecsElapsed()) / double(total);
        std::printf("reader %s: %.0f ns per received byte (%llu bytes, queue left %d)\n",
                    bytewise ? "single-byte pieces" : "whole-line pieces ", ns, static_cast<unsigned long long>(total),
                    link.Queue.size());
    }
}
}

int main(int argc, char* argv[]) {
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));
    for (int baud : {9600, 115200}) commandBench(baud, dir.path());
    for (int baud : {9600, 115200}) listBench(baud, dir.path());
    for (int baud : {9600, 115200}) transferBench(baud, dir.path());
    dispatcherCost();
    return 0;
}
