// The line traffic view against drix-sim on a pseudo-terminal: after a search
// and the list load the log holds every command with its reply, and the
// access value nowhere.
#include "MainWindowFixture.h"

#include "app/ScreenPlacement.h"
#include "app/pages/TrafficLogDisplay.h"
#include "traffic/TrafficFormat.h"
#include "ui_Unit1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestTrafficView : public QObject {
    Q_OBJECT
private slots:
    void searchAndListLoadAreLoggedWithoutTheAccessValue() {
        QTemporaryDir tmp;
        QProcess sim;
        const QString link = tmp.filePath("sim0");
        sim.start(QStringLiteral(DRIX_SIM_EXE), {"--baud", "19200", "--drives", "3", "--link", link});
        QVERIFY(sim.waitForStarted(5000));
        QVERIFY(sim.waitForReadyRead(5000));
        {
            MainWindowFixture fx("COM2=" + link, "DRIX Schnittstellendaten:\r\nAutoscan=1\r\n");
            TForm1& f = fx.create();
            QVERIFY(f.Traffic);
            QTRY_VERIFY_WITH_TIMEOUT(f.isEnabled() && f.S.Connected && !f.Search->listLoadWatchdog.isActive(), 40000);
            QTRY_VERIFY_WITH_TIMEOUT(f.S.ParamRowCount > 150 && !f.ui->StringGrid2->isHidden(), 20000);
            // No further commands: the last one's reply is in when the queue is empty.
            f.Poll.hold();
            QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 10000);

            const TrafficLog& log = f.Traffic->Log;
            const QByteArray access = qgetenv("DRIX_ACCESS_VALUE");
            QVERIFY(!access.isEmpty());
            QVERIFY(!log.toText().contains(QString::fromLatin1(access)));
            QVERIFY(!log.toCsv().contains(QString::fromLatin1(access)));

            // From the access value's write on, each command is followed by
            // its reply: the echo of the command (masked alike), and its "ok"
            // there or, after a value line, at the head of the next reply.
            const auto& entries = log.entries();
            auto it = std::find_if(entries.begin(), entries.end(), [](const TrafficEntry& e) {
                return e.dir == TrafficDirection::Sent && e.bytes.contains("p1716=********\r");
            });
            QVERIFY(it != entries.end());
            QList<QByteArray> sent, replies;
            while (it != entries.end()) {
                QCOMPARE(it->dir, TrafficDirection::Sent);
                sent << it->bytes;
                QByteArray reply;
                for (++it; it != entries.end() && it->dir == TrafficDirection::Received; ++it) reply += it->bytes;
                replies << reply;
            }
            static const QRegularExpression owedAck("^ok[0-4]?\n\r");
            for (int i = 0; i < sent.size(); ++i) {
                QByteArray& reply = replies[i];
                if (const auto m = owedAck.match(QString::fromLatin1(reply)); m.hasMatch()) {
                    QVERIFY2(i > 0, "an acknowledgement before the first command");
                    replies[i - 1] += reply.left(int(m.capturedLength()));
                    reply.remove(0, int(m.capturedLength()));
                }
            }
            for (int i = 0; i < sent.size(); ++i) {
                const QString shown = visibleBytes(sent[i]) + " -> " + visibleBytes(replies[i]);
                QVERIFY2(replies[i].startsWith(sent[i]), qPrintable(shown));
                if (i + 1 < sent.size()) QVERIFY2(replies[i].contains("ok"), qPrintable(shown));
            }
            QVERIFY(std::any_of(sent.begin(), sent.end(), [](const QByteArray& c) { return c.contains("listp"); }));

            // The view shows the same, filtered by drive and by text.
            f.Traffic->show();
            f.Traffic->refresh();
            const QString shown = f.Traffic->text()->toPlainText();
            QVERIFY(shown.contains(QStringLiteral("p1716=********<CR>")));
            QVERIFY(!shown.contains(QString::fromLatin1(access)));
            const int drive = f.Traffic->driveBox()->findData(QByteArray("3"));
            QVERIFY(drive > 0);
            f.Traffic->driveBox()->setCurrentIndex(drive);
            f.Traffic->findBox()->setText(QStringLiteral("P1010"));
            const QStringList lines = f.Traffic->text()->toPlainText().split('\n', Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty());
            for (const QString& l : lines)
                QVERIFY2(l.contains("#3") && l.contains("P1010", Qt::CaseInsensitive), qPrintable(l));

            // Saved as CSV, the file holds what the filter lets through.
            const QString csv = tmp.filePath("line.csv");
            QVERIFY(f.Traffic->save(csv, true));
            QFile file(csv);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray saved = file.readAll();
            QCOMPARE(saved.count("\r\n"), lines.size() + 1);
            QVERIFY(!saved.contains(access));
        }
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    // A window of the tool's own opens with its whole frame on the screen's
    // free area, on the small screens of workshop laptops too.
    void floatingWindowsStayOnTheScreen_data() {
        QTest::addColumn<QRect>("room");
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("fits where wanted")
            << QRect(0, 0, 1366, 740) << QPoint(10, 20) << QSize(900, 360) << QRect(10, 20, 908, 396);
        QTest::newRow("below a 768-pixel screen")
            << QRect(0, 0, 1366, 740) << QPoint(0, 700) << QSize(900, 360) << QRect(0, 344, 908, 396);
        QTest::newRow("off the right edge")
            << QRect(0, 0, 1024, 740) << QPoint(600, 0) << QSize(900, 360) << QRect(116, 0, 908, 396);
        QTest::newRow("taller than the screen")
            << QRect(0, 28, 1024, 712) << QPoint(0, 0) << QSize(720, 900) << QRect(0, 28, 728, 712);
        QTest::newRow("left of a second screen")
            << QRect(1366, 0, 1024, 768) << QPoint(0, 100) << QSize(900, 560) << QRect(1366, 100, 908, 596);
    }
    void floatingWindowsStayOnTheScreen() {
        QFETCH(QRect, room);
        QFETCH(QPoint, wanted);
        QFETCH(QSize, size);
        QFETCH(QRect, frame);
        const QRect placed = placeInside(room, wanted, size, QSize(8, 36));
        QCOMPARE(placed, frame);
        QVERIFY(room.contains(placed));
    }
};

QTEST_MAIN(TestTrafficView)
#include "test_traffic_view.moc"
