// The live plot against the simulated drive while it jogs: the positions the
// status queries bring, read as the poll reads them, are the ones plotted,
// and they move as the drive does.
#include "FileSizeLimit.h"
#include "MainWindowFixture.h"
#include "ui_Unit1.h"

#include "app/pages/LivePlotWindow.h"
#include "app/pages/TrafficLogDisplay.h"
#include "link/ReplyRules.h"
#include "manual/StatusReply.h"
#include "ui_Unit2.h"
#include "app/windows/Unit2.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

class TestLivePlot : public QObject {
    Q_OBJECT
private slots:
    void plottedPositionFollowsThePolledValues() {
        MainWindowFixture fx("COM1=inproc:a", "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n");
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(f.isEnabled() && f.S.Connected && !f.Search->listLoadWatchdog.isActive(), 30000);
        f.Poll.hold();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 10000);
        // The queries below stand in for the held poll, which would keep the
        // connection watchdog from running out on a slow machine.
        f.link.connectionWatchdog.stop();

        // The plot opens from the manual operation window.
        auto* open = f.Form2->findChild<QPushButton*>(QStringLiteral("ButtonPlot"));
        QVERIFY(open);
        open->click();
        QVERIFY(f.Plot->isVisible());

        // The status reply handler, as the poll has it, feeding the plot.
        int replies = 0;
        f.link.setHandler(rkStatus, [&](const Reply& r) {
            const manual::StatusDisplay d = manual::readStatusReply(r.text, f.S);
            if (d.item == manual::StatusItem::Position && !d.position) return ReplyUse::Wait;
            f.Plot->feed(d);
            ++replies;
            return ReplyUse::Done;
        });
        const quint64 logFrom = f.Traffic->Log.nextSeq();
        f.link.send("#1ON\r");
        f.link.send("#1rf\r");
        // A poll of its own: a position and the inputs every 20 ms while the line is free.
        int cycles = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!f.Queue.empty() || cycles == 25) return;
            ++cycles;
            f.link.send("#1P51?\r", rkStatus);
            f.link.send("#1P1300?\r", rkStatus);
        });
        poll.start();
        QTRY_VERIFY_WITH_TIMEOUT(cycles == 25 && f.Queue.empty(), 20000);
        poll.stop();
        f.link.send("#1s\r");
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QCOMPARE(replies, 50);

        // The values on the line, in order, from the traffic log.
        QByteArray received;
        for (const TrafficEntry& e : f.Traffic->Log.entries())
            if (e.seq >= logFrom && e.dir == TrafficDirection::Received) received += e.bytes;
        QList<double> polled;
        static const QRegularExpression value("P51=(-?[0-9.]+)");
        for (auto it = value.globalMatch(QString::fromLatin1(received)); it.hasNext();)
            polled << it.next().captured(1).toDouble();
        const auto& plotted = f.Plot->Model.positions();
        QCOMPARE(qsizetype(plotted.size()), polled.size());
        for (int i = 0; i < polled.size(); ++i) QCOMPARE(plotted[size_t(i)].value, polled[i]);
        // Jogging forward: it moved, never back, and the speed shows it.
        QVERIFY2(plotted.back().value > plotted.front().value, qPrintable(f.Traffic->Log.toText().right(3000)));
        for (size_t i = 1; i < plotted.size(); ++i) QVERIFY(plotted[i].value >= plotted[i - 1].value);
        const auto speeds = f.Plot->Model.speeds(0, f.Plot->Model.newestMs());
        QVERIFY(std::any_of(speeds.begin(), speeds.end(), [](const PlotPoint& p) { return p.value > 0; }));
        QCOMPARE(f.Plot->Model.laneAt(0, f.Plot->Model.newestMs()), std::optional<bool>(false));

        // Frozen, the view stays where it was while samples come in.
        f.Plot->freezeBox()->setChecked(true);
        const qint64 end = f.Plot->Model.viewEnd();
        f.Plot->addPosition(f.Plot->Model.newestMs() + 5000, 0);
        QCOMPARE(f.Plot->Model.viewEnd(), end);

        // The exports write their files.
        QVERIFY(f.Plot->exportCsv(fx.dir.filePath("plot.csv")));
        QVERIFY(f.Plot->exportPng(fx.dir.filePath("plot.png")));
        QImage png(fx.dir.filePath("plot.png"));
        QVERIFY(!png.isNull());
        QFile csv(fx.dir.filePath("plot.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count("\r\n"), qsizetype(plotted.size()) + 1);
        csv.close();

        // The disk fills up during a later export: the earlier files stay
        // byte for byte and the user is told, once for each.
        QByteArray before[2];
        const QString files[2] = {fx.dir.filePath("plot.csv"), fx.dir.filePath("plot.png")};
        for (int i = 0; i < 2; ++i) {
            QFile file(files[i]);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before[i] = file.readAll();
        }
        f.ShownMessages.clear();
        {
            FileSizeLimit full(16);
            QVERIFY(full.ok());
            QVERIFY(!f.Plot->exportCsv(files[0]));
            QVERIFY(!f.Plot->exportPng(files[1]));
        }
        QCOMPARE(f.ShownMessages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QFile file(files[i]);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before[i]);
        }
    }
};

QTEST_MAIN(TestLivePlot)
#include "test_live_plot.moc"
