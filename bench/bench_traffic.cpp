// What the traffic log and the live plot cost. The link's commands through a
// pseudo-terminal and drix-sim at the wire rate, with the log closed (no tap)
// and open (recording, and its view's tick taking in what came), rounds
// alternated; the reader's cost per byte without and with the tap; and the
// live plot's CPU time per redraw against the rate at which a poll at 115200
// baud brings positions.
//
// No window: the line is the session drix-cli opens, the view's tick does
// what the traffic view does each tick (filter, format, append to a text
// document that keeps as many lines as the log) without the dock's own
// painting, and the plot is painted into a picture with the painter the
// window's canvas uses.
#include "BenchSupport.h"
#include "manual/PollCycle.h"
#include "plot/PlotPainter.h"
#include "traffic/TrafficFormat.h"
#include "traffic/TrafficLog.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace {
using namespace bench;

// The view redraws at most this often; the link only records.
constexpr int kTickMs = 100;
// The plot's canvas in the window at its opening size (900 x 560).
constexpr QSize kCanvas(880, 500);

// The traffic view's work at each tick, on a text document instead of its dock.
class ViewTick {
public:
    explicit ViewTick(const TrafficLog& log) : log_(log) {
        document_.setMaximumBlockCount(log.capacity());
        tick_.setInterval(kTickMs);
        QObject::connect(&tick_, &QTimer::timeout, [this] { refresh(); });
    }
    void start() {
        refresh();
        tick_.start();
    }
    void stop() { tick_.stop(); }
    int lines() const { return document_.blockCount(); }

private:
    void refresh() {
        const auto& entries = log_.entries();
        const quint64 first = entries.empty() ? log_.nextSeq() : entries.front().seq;
        QStringList lines;
        for (size_t i = shown_ > first ? size_t(shown_ - first) : 0; i < entries.size(); ++i)
            if (filter_.matches(entries[i])) lines << entryText(entries[i]);
        shown_ = log_.nextSeq();
        if (lines.isEmpty()) return;
        QTextCursor end(&document_);
        end.movePosition(QTextCursor::End);
        if (!document_.isEmpty()) end.insertBlock();
        end.insertText(lines.join(QLatin1Char('\n')));
    }
    const TrafficLog& log_;
    const TrafficFilter filter_;
    QTextDocument document_;
    QTimer tick_;
    quint64 shown_ = 0;
};

// One round of commands; returns the seconds it took, negative when it did not finish.
double commandRound(CliLine& line, int n) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        line.link.send("#1P1010=" + QByteArray::number(1000 + i) + "\r");
        line.link.send("#1P1017?\r", rkSettingQuery);
        line.link.send("#1ver\r", rkVersion);
    }
    const bool ok = waitFor([&] { return line.link.Queue.empty(); }, 120000);
    return ok ? t.nsecsElapsed() / 1e9 : -1;
}

void logOpenAndClosed(int baud, const QString& dir) {
    Sim sim;
    if (!startSim(sim, baud, dir)) return;
    CliLine line;
    if (!prepare(line, baud)) return;
    TrafficLog log;
    ViewTick view(log);
    const auto closed = [&] {
        view.stop();
        line.link.setTap(nullptr);
    };
    const auto open = [&] {
        line.link.setTap([&log, &line](bool sent, const QByteArray& b) {
            log.record(sent ? TrafficDirection::Sent : TrafficDirection::Received, b, line.S.AccessValue);
        });
        view.start();
    };
    commandRound(line, 10);  // warm up
    double without = 0, with = 0;
    const int rounds = 4, n = 40;
    for (int r = 0; r < rounds; ++r) {
        for (const bool logOpen : {r % 2 == 0, r % 2 != 0}) {
            logOpen ? open() : closed();
            const double s = commandRound(line, n);
            if (s < 0) {
                std::printf("log %d baud: DID NOT FINISH\n", baud);
                return;
            }
            (logOpen ? with : without) += s;
        }
    }
    std::printf("commands %6d baud, %d x %d commands each way: log closed %.3f s, log open %.3f s, open/closed %.4f "
                "(%llu entries kept, %d lines in the view)\n",
                baud, rounds, 3 * n, without, with, with / without,
                static_cast<unsigned long long>(log.entries().size()), view.lines());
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
    PlotModel model;
    const double rate = positionsPerSecond(115200);
    // Ten minutes of polling at that rate, all lanes switching now and then.
    const qint64 span = 10 * 60 * 1000;
    const int samples = int(rate * span / 1000);
    for (int i = 0; i < samples; ++i) {
        const qint64 ms = qint64(i * 1000.0 / rate);
        model.addPosition(ms, 5000 * std::sin(ms / 3000.0));
        model.setLane(i % kPlotLanes, ms, (i / 50) % 2);
    }
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (const qint64 shown : {qint64(60 * 1000), span}) {
        model.setSpan(shown);
        const int frames = 100;
        const double c0 = cpuSeconds();
        for (int i = 0; i < frames; ++i) {
            QPainter p(&frame);
            paintPlot(p, frame.size(), model, false);
        }
        const double perFrame = (cpuSeconds() - c0) / frames;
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
    // The plot's text needs fonts; no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QDir().mkpath(dir.path() + "/nodev");
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, dir.filePath(name));
    for (int baud : {19200, 115200}) logOpenAndClosed(baud, dir.path());
    readerCost();
    plotCost();
    return 0;
}
