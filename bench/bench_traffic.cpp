// What the traffic log and the live plot cost. The link's commands through a
// pseudo-terminal and drix-sim at the wire rate, with the log closed (no tap)
// and open (recording, its view shown and ticking), rounds alternated; the
// reader's cost per byte without and with the tap; and the live plot's CPU
// time per redraw against the rate at which a poll at 115200 baud brings
// positions.
#include "BenchSupport.h"
#include "app/pages/LivePlotWindow.h"
#include "app/pages/TrafficLogDisplay.h"
#include "app/Unit1.h"
#include "serial/Serial.h"
#include "manual/PollCycle.h"
#include "traffic/TrafficLog.h"

#include <QApplication>
#include <QImage>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>

namespace {
using namespace bench;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The main window on COM1 at `baud`, connected to drive 1: the traffic
// view and the plot measured here are its own.
void prepare(TForm1& f, int baud) {
    f.Serial1->setCOMPort(1);
    f.Serial1->setBaudrate(baud);
    f.Serial1->setActive(true);
    f.S.DriveAddress = "1";
    f.S.DriveCount = 1;
    f.S.Connected = true;
}

// Works in `dir`, with the text and description files the window reads.
void workIn(const QString& dir) {
    QDir::setCurrent(dir);
    QDir().mkpath(dir + "/nodev");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, QDir(dir).filePath(name));
}

// One round of commands; returns the seconds it took, negative when it did not finish.
double commandRound(TForm1& f, int n) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        f.link.send("#1P1010=" + QByteArray::number(1000 + i) + "\r");
        f.link.send("#1P1017?\r", rkSettingQuery);
        f.link.send("#1ver\r", rkVersion);
    }
    const bool ok = waitFor([&] { return f.Queue.empty(); }, 120000);
    return ok ? t.nsecsElapsed() / 1e9 : -1;
}

void logOpenAndClosed(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    TForm1 f(nullptr, false);
    prepare(f, baud);
    TrafficLogDisplay& view = *f.Traffic;
    const auto closed = [&] {
        view.hide();
        f.link.setTap(nullptr);
    };
    const auto open = [&] {
        f.link.setTap([&view](bool sent, const QByteArray& b) {
            view.Log.record(sent ? TrafficDirection::Sent : TrafficDirection::Received, b);
        });
        view.show();
    };
    commandRound(f, 10);  // warm up
    double without = 0, with = 0;
    const int rounds = 4, n = 40;
    for (int r = 0; r < rounds; ++r) {
        for (const bool logOpen : {r % 2 == 0, r % 2 != 0}) {
            logOpen ? open() : closed();
            const double s = commandRound(f, n);
            if (s < 0) {
                std::printf("log %d baud: DID NOT FINISH\n", baud);
                return;
            }
            (logOpen ? with : without) += s;
        }
    }
    std::printf("commands %6d baud, %d x %d commands each way: log closed %.3f s, log open %.3f s, open/closed %.4f "
                "(%llu entries kept)\n",
                baud, rounds, 3 * n, without, with, with / without,
                static_cast<unsigned long long>(view.Log.entries().size()));
}

// The reader alone: the same replies with and without the tap.
void readerCost() {
    const int n = 20000;
    double ns[2] = {};
    for (const bool tapped : {false, true}) {
        Shared s;
        StatusPoll poll(s);
        Link link(s, poll);
        TrafficLog log;
        if (tapped)
            link.setTap([&log](bool sent, const QByteArray& b) {
                log.record(sent ? TrafficDirection::Sent : TrafficDirection::Received, b);
            });
        s.DriveAddress = "1";
        QList<QByteArray> replies;
        for (int i = 0; i < n; ++i) {
            const QByteArray c = "#1P1010=" + QByteArray::number(i) + "\r";
            link.Queue.append(c);
            replies << c + "\nok0\n\r";
        }
        quint64 total = 0;
        QElapsedTimer t;
        t.start();
        for (const QByteArray& r : replies) {
            total += r.size();
            link.handlePiece(r);
        }
        ns[tapped] = double(t.nsecsElapsed()) / double(total);
    }
    std::printf("reader: %.0f ns per received byte without the log, %.0f ns with it (ratio %.2f)\n", ns[0], ns[1],
                ns[1] / ns[0]);
}

// A poll cycle's bytes: each query, its echo and LF, a value line and "ok0\n\r".
double positionsPerSecond(int baud) {
    quint64 bytes = 0;
    for (const Command& c : manual::pollQueries("1", 400)) bytes += 2 * c.text.size() + 1 + 14 + 5;
    return baud / 10.0 / double(bytes);
}

void plotCost() {
    TForm1 f(nullptr, false);
    LivePlotWindow& plot = *f.Plot;
    plot.show();
    const double rate = positionsPerSecond(115200);
    // Ten minutes of polling at that rate, all lanes switching now and then.
    const qint64 span = 10 * 60 * 1000;
    const int samples = int(rate * span / 1000);
    for (int i = 0; i < samples; ++i) {
        const qint64 ms = qint64(i * 1000.0 / rate);
        plot.Model.addPosition(ms, 5000 * std::sin(ms / 3000.0));
        plot.Model.setLane(i % kPlotLanes, ms, (i / 50) % 2);
    }
    for (const qint64 shown : {qint64(60 * 1000), span}) {
        plot.Model.setSpan(shown);
        const int frames = 100;
        const double c0 = processCpuSeconds();
        // Drawn into a picture of the canvas's size: the same paint, whether
        // or not the platform shows the window.
        QImage frame(plot.canvas()->size(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < frames; ++i) plot.canvas()->render(&frame);
        const double perFrame = (processCpuSeconds() - c0) / frames;
        const double drawn = std::min(rate, 10.0);  // the window draws at most 10 times a second
        std::printf(
            "plot redraw %dx%d, %lld s shown (%d samples kept): %.2f ms CPU per frame; a redraw per position at %.1f "
            "positions/s (poll at 115200 baud) would be %.1f %% of one core, at the %.0f redraws/s the window makes "
            "%.1f %%\n",
            frame.width(), frame.height(), static_cast<long long>(shown / 1000), samples, perFrame * 1000, rate,
            perFrame * rate * 100, drawn, perFrame * drawn * 100);
    }
}
}

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    workIn(dir.path());
    for (int baud : {19200, 115200}) logOpenAndClosed(baud, dir.path());
    readerCost();
    plotCost();
    return 0;
}
