// Link benchmark: commands through the real queue, the link's reader, a
// pseudo-terminal and drix-sim pacing both directions at the wire rate (a
// reply starts no earlier than its command has crossed the line); and the
// parameter list load. Prints each time as a ratio to the wire-time limit
// (bytes sent and received x 10 bit / baud) and the reader's cost per byte.
#include "BenchSupport.h"
#include "app/Unit1.h"
#include "app/ParameterFilesDisplay.h"
#include "app/ParameterListForm.h"
#include "app/Unit3.h"
#include "serial/COMManager.h"
#include "serial/Serial.h"
#include "app/LanguageSwitch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

void commandBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    prepare(f, baud);
    const int n = 60;
    const quint64 w0 = f.link.BytesWritten, r0 = f.link.BytesRead;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        f.link.send("#1P1010=" + QByteArray::number(1000 + i) + "\r");
        f.link.send("#1P1017?\r", rkSettingQuery);
        f.link.send("#1ver\r", rkVersion);
    }
    const bool ok = waitFor([&] { return f.Queue.empty(); }, 120000);
    const double seconds = t.nsecsElapsed() / 1e9;
    report("commands", baud, QStringLiteral("%1 commands (write, query, version)").arg(3 * n), f.link.BytesWritten - w0,
           f.link.BytesRead - r0, seconds, ok);
}

void listBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    f.S.StartDirectory = QDir::currentPath();
    f.Texts->init_Texte();
    prepare(f, baud);
    f.S.SingleListRequest = true;
    f.timer(11)->setInterval(20000);
    const quint64 w0 = f.link.BytesWritten, r0 = f.link.BytesRead;
    QElapsedTimer t;
    t.start();
    f.Params->neulesen1Click();
    const bool ok = waitFor(
        [&] { return f.S.Connected && f.S.PollingActive && !f.timer(11)->isActive() && f.Queue.empty(); }, 120000);
    const double seconds = t.nsecsElapsed() / 1e9;
    report("listp", baud, QStringLiteral("%1 rows").arg(f.S.ParamRowCount - 1), f.link.BytesWritten - w0,
           f.link.BytesRead - r0, seconds, ok);
}

// Every row of the full list written back to the drive (Button8), until the
// last assignment is acknowledged; controller messages are confirmed at once.
void transferBench(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    f.S.StartDirectory = QDir::currentPath();
    f.Texts->init_Texte();
    prepare(f, baud);
    f.S.SingleListRequest = true;
    f.timer(11)->setInterval(20000);
    f.Params->neulesen1Click();
    if (!waitFor([&] { return !f.timer(11)->isActive() && f.Queue.empty() && f.isEnabled(); }, 120000)) return;
    f.Params->ffnen1Click();
    const quint64 w0 = f.link.BytesWritten, r0 = f.link.BytesRead;
    int messages = 0;
    QElapsedTimer t;
    t.start();
    f.Files->Sets.Button8Click();
    const bool ok = waitFor(
        [&] {
            if (f.S.DialogMessageMode && f.OKBottomDlg->isVisible()) {
                f.OKBottomDlg->OKBtnClick();
                ++messages;
            }
            return !f.Files->Sets.TransferActive;
        },
        120000);
    const double seconds = t.nsecsElapsed() / 1e9;
    report("transfer", baud, QStringLiteral("%1 rows, %2 messages confirmed").arg(f.S.ParamRowCount - 1).arg(messages),
           f.link.BytesWritten - w0, f.link.BytesRead - r0, seconds, ok);
}

// The link's reader alone, without a port or a window: acknowledgements fed
// whole per line and byte by byte.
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QApplication app(argc, argv);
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
