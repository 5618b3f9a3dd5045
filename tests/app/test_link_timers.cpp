// The link watchdogs: program-line time-out, address probe, connection
// watchdog and reconnect probe.
#include "MainWindowFixture.h"
#include "app/pages/ParameterPage.h"

#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QTest>

// The tests drive the link by hand: replies go in through handlePiece, the time-out handlers are
// called directly instead of waiting for the timers to run out, and the bytes sent are read back
// from the fixture. A timer's isActive shows which watchdog is guarding the line.
class TestLinkTimers : public QObject {
    Q_OBJECT

    TForm1& open(MainWindowFixture& fx) {
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "0";
        // Drops what opening the port may have written, so that a test counts just its own bytes.
        fx.written.clear();
        return f;
    }

private slots:
    void programLineBecomingHeadStartsItsWatchdog() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        f.link.send("#0new\r", rkProgramLine);
        f.link.send("#0VA=1\r", rkProgramLine);
        f.S.ProgramWriteActive = true;
        f.link.setProgramWrite(true);
        f.link.connectionWatchdog.start();
        // The answer to "#0new" finishes the first entry and "#0VA=1" moves up to the head. From
        // then on the program-line time-out guards it and the connection watchdog is stopped.
        f.link.handlePiece("#0new\r\npgm\r");
        QVERIFY(f.link.programLineTimeout.isActive());
        QVERIFY(!f.link.connectionWatchdog.isActive());

        fx.written.clear();
        f.Timer7Timer();
        // Giving up sends a quit to the drive. The queue is still empty afterwards, so no answer
        // to the quit is awaited, and polling resumes.
        QCOMPARE(fx.allWritten(), QByteArray("#0quit\r"));
        QVERIFY(f.ShownMessages.last().startsWith(
            QStringLiteral("Fehler beim \u00dcbertragen des Programm in die DRIX\n\n")));
        QVERIFY(f.Queue.empty());
        QVERIFY(!f.link.programLineTimeout.isActive());
        QVERIFY(f.Poll.cycleTimer.isActive());
        QVERIFY(f.S.PollingActive);
        QVERIFY(f.isEnabled());

        // The fixed German text has its English counterpart.
        f.S.Language = 2;
        // The first time-out emptied the queue, so a new program line is queued for the second
        // one.
        f.link.send("#0VA=2\r", rkProgramLine);
        f.Timer7Timer();
        QVERIFY(f.ShownMessages.last().startsWith(
            QStringLiteral("Error while transferring the program into the DRIX\n\n")));
    }

    void connectionWatchdogClearsTheQueueAndProbes() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        f.S.DriveAddress = "4";
        f.S.DriveCount = 2;
        f.Params->ListAddress = "4";  // the drive's values were shown
        f.link.send("#4P1?\r", rkStatus);
        f.link.send("#4P2?\r", rkStatus);
        f.Timer9Timer();
        QVERIFY(f.Queue.empty());
        // The address moves to SavedDriveAddress and is cleared; the probes below go to the saved
        // one.
        QCOMPARE(f.S.SavedDriveAddress, QByteArray("4"));
        QVERIFY(f.S.DriveAddress.isEmpty());
        QCOMPARE(f.S.DriveCount, 0);
        QVERIFY(f.link.reconnectProbe.isActive());
        QCOMPARE(f.ui->Label2->text(), f.S.text(74));

        // Each tick replaces the probe in flight by a fresh one, written at once.
        fx.written.clear();
        f.Timer10Timer();
        f.Timer10Timer();
        f.Timer10Timer();
        QCOMPARE(fx.allWritten(), QByteArray("#4\r#4\r#4\r"));
        QCOMPARE(f.Queue.size(), 1);
        fx.written.clear();
        // The answer ends the probing and restores the address. The count had dropped to 0, so one
        // answering drive makes it 1, not the former 2.
        f.link.handlePiece("#4\r\nok0\n\r");
        QVERIFY(!f.link.reconnectProbe.isActive());
        QVERIFY(f.S.Connected);
        QCOMPARE(f.S.DriveAddress, QByteArray("4"));
        QCOMPARE(f.S.DriveCount, 1);
        QCOMPARE(fx.allWritten(), QByteArray("#4p1035=0\r"));
    }

    // A poll that restarts the watchdog on every tick does not keep a lost
    // reply from being noticed: the same head in flight is no reason to wait longer.
    void watchdogIsNotRestartedForTheSameHead() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        f.link.send("#0P1?\r", rkStatus);
        // With 2000 ms set, less than 1400 ms left means over 600 ms have passed. A restart would
        // lift the rest back to about 2000, so staying below 1400 proves that none took place.
        f.link.connectionWatchdog.setInterval(2000);
        f.restartConnectionWatchdog();
        QVERIFY(f.link.connectionWatchdog.isActive());
        // Far apart, so that coarse timer rounding cannot blur the comparison.
        QTRY_VERIFY_WITH_TIMEOUT(f.link.connectionWatchdog.remainingTime() < 1400, 2000);
        f.restartConnectionWatchdog();
        QVERIFY(f.link.connectionWatchdog.remainingTime() < 1400);

        // The full reply finishes the P1 query, so P2 becomes a new head and the watchdog may
        // start afresh.
        f.link.handlePiece("#0P1?\r\nP1=5\n\rok0\n\r");
        f.link.send("#0P2?\r", rkStatus);
        f.restartConnectionWatchdog();
        QVERIFY(f.link.connectionWatchdog.remainingTime() > 1700);
    }

    // Noise while an answer is awaited is kept within bounds.
    void noiseDuringAnAnswerIsBounded() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        f.link.send("#0list\r", rkProgramList);
        const QByteArray noise(4096, 'x');
        // 200 pieces of 4096 make 819200 characters, over three times the bound of 262144. None
        // contains a line end, so the list query stays in the queue.
        for (int i = 0; i < 200; ++i) f.link.handlePiece(noise);
        QVERIFY(f.S.RxText.size() <= 256 * 1024);
        QCOMPARE(f.Queue.size(), 1);
    }

    void encoderSetupKeepsTheLink() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        f.S.EncoderSetupActive = true;
        // Held in a local so that the pause object lives for the rest of the test, including the
        // time-out below.
        const Link::WatchdogPause encoderSetup = f.link.pauseWatchdog();
        f.link.send("#0P51?\r", rkEncoderQuery);
        f.link.connectionWatchdog.start();
        // The same handler that clears the queue and the address elsewhere must leave both alone
        // during the pause, and keep the watchdog running.
        f.Timer9Timer();
        QCOMPARE(f.Queue.size(), 1);
        QCOMPARE(f.S.DriveAddress, QByteArray("0"));
        QVERIFY(f.link.connectionWatchdog.isActive());
        QVERIFY(!f.link.reconnectProbe.isActive());
    }

    void addressProbeWithoutAnswerFallsBack() {
        MainWindowFixture fx;
        TForm1& f = open(fx);
        // "2" is the address to return to, "9" the one being tried.
        f.S.SavedDriveAddress = "2";
        f.S.DriveAddress = "9";
        f.link.send("#9\r", rkAddressProbe);
        f.link.addressProbeTimeout.start();
        fx.written.clear();
        f.Timer8Timer();
        QVERIFY(!f.link.addressProbeTimeout.isActive());
        QVERIFY(!f.S.Connected);
        QVERIFY(f.ui->Label6->text().isEmpty());
        // The unanswered probe of 9 gives way to one for the saved address 2, queued as a
        // reconnect probe.
        QCOMPARE(fx.allWritten(), QByteArray("#2\r"));
        QCOMPARE(f.Queue.head()->kind, rkReconnectProbe);
    }
};

QTEST_MAIN(TestLinkTimers)
#include "test_link_timers.moc"
