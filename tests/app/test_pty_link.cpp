// The link over a real pseudo-terminal with the drix-sim executable: every
// reply kind in order, a controller message holding the queue, a lost reply
// and a simulator that vanishes and comes back.
#include "MainWindowFixture.h"
#include "SimProcess.h"

#include "app/windows/Unit3.h"
#include "serial/Serial.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QProcess>
#include <QTest>

namespace {
// One drive at 19200 baud on the simulator's pseudo-terminal.
const QStringList kOneDrive = {"--baud", "19200", "--drives", "1"};

// Puts the form in the state of an already established connection by writing the fields directly,
// with no probing. `Connected` is therefore true from the start, which matters to any test that
// later waits for a reconnect.
TForm1& openLink(MainWindowFixture& fx) {
    TForm1& f = fx.create(false);
    f.Serial1->setCOMPort(1);
    f.Serial1->setBaudrate(19200);
    f.Serial1->setActive(true);
    f.S.DriveAddress = "1";
    f.S.SavedDriveAddress = "1";
    f.S.DriveCount = 1;
    f.S.Connected = true;
    f.S.InterfaceText = "COM1:19200 Baud - address ";
    return f;
}
}

// Each slot builds its own directory, simulator and window, so nothing carries over between tests.
// The simulator is declared before the fixture because its link path goes into the port mapping;
// destruction then runs in reverse, window first.
class TestPtyLink : public QObject {
    Q_OBJECT
private slots:
    void everyReplyKindInOrder() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), kOneDrive);
        MainWindowFixture fx("COM1=" + sim.link);
        TForm1& f = openLink(fx);
        QVERIFY(f.Serial1->Active());
        QList<QByteArray> sent;
        // Records each command and still passes it on, so the simulator goes on answering. It has
        // to be in place before the first send, or that command would be missing from the list.
        f.Queue.write = [&](const QByteArray& t) {
            sent << t;
            f.rawWrite(t);
        };
        f.link.send("#1quit\r", rkSearchQuit);
        f.link.send("#1P265?\r", rkSettingQuery);
        f.link.send("#1P1017?\r", rkSettingQuery);
        f.link.send("#1ver\r", rkVersion);
        f.link.send("#1P1028=40\r");
        f.link.send("#1\r", rkAddressProbe);
        f.link.send("#1P1010=1500\r");
        f.link.send("#1P1010?\r", rkSettingQuery);  // no setting: waits, so it goes last
        // No event loop has run since the first send, so no reply can have been handled yet.
        QCOMPARE(sent.size(), 1);                   // one command in flight
        // A command stays at the head until it is answered, so this state means the seven before
        // it have completed.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.size() == 1 && f.Queue.head()->text == "#1P1010?\r", 5000);
        QCOMPARE(sent, (QList<QByteArray>{"#1quit\r", "#1P265?\r", "#1P1017?\r", "#1ver\r", "#1P1028=40\r", "#1\r",
                                          "#1P1010=1500\r", "#1P1010?\r"}));
        QCOMPARE(f.S.Language, std::uint8_t(1));
        QVERIFY(f.ui->Label18->text().startsWith("Version "));
        QVERIFY(f.S.FirmwareVersion > 0);
        QVERIFY(f.Poll.cycleTimer.isActive());  // address probe acknowledged
    }

    void controllerMessageHoldsTheQueue() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), kOneDrive);
        MainWindowFixture fx("COM1=" + sim.link);
        TForm1& f = openLink(fx);
        f.link.send("#1frobnicate\r");
        f.link.send("#1P1028=40\r");
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 5000);
        QVERIFY(f.S.DialogMessageMode);
        QVERIFY(f.OKBottomDlg->windowTitle() == f.S.text(191));
        QVERIFY(f.S.RxText.startsWith("**"));
        // The rejected command still occupies the head and the second waits behind it, unwritten,
        // until the dialog is confirmed.
        QCOMPARE(f.Queue.size(), 2);
        QVERIFY(!fx.allWritten().contains("P1028"));
        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
    }

    void lostReplyIsRecoveredByTheWatchdogs() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), kOneDrive + QStringList{"--drop-reply", "2"});
        MainWindowFixture fx("COM1=" + sim.link);
        TForm1& f = openLink(fx);
        f.link.send("#1P1028=40\r");
        f.link.send("#1P1010=1200\r");  // its reply is lost
        f.link.send("#1P1011=0\r");
        // Three commands minus the one answered leaves two: the one whose reply was dropped and
        // the one stuck behind it.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.size() == 2, 5000);
        f.link.connectionWatchdog.setInterval(300);
        f.link.connectionWatchdog.start();
        // The loss must be seen first. `Connected` was preset to true, so the later wait for
        // recovery could otherwise pass at once without any reconnect.
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive() && f.S.DriveAddress.isEmpty(), 3000);
        QVERIFY(f.Queue.size() <= 1);  // the stuck commands are gone
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 5000);
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));
        QCOMPARE(f.ui->Label2->text(), withAddressWord(f.S.InterfaceText, 1));
    }

    void vanishedSimulatorIsFoundAgain() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), kOneDrive + QStringList{"--vanish-after", "1", "--return-after", "700"});
        MainWindowFixture fx("COM1=" + sim.link);
        TForm1& f = openLink(fx);
        f.link.send("#1P1028=40\r");
        // An empty queue shows that the only command was answered before the simulator went away.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Serial1->Active(), 5000);
        f.link.connectionWatchdog.setInterval(200);
        f.link.connectionWatchdog.start();
        // Waiting for the probe to start keeps the next check from passing on the preset
        // `Connected`.
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 10000);
        // The test never reopens the port itself, so the link must have done it.
        QVERIFY(f.Serial1->Active());
    }
};

QTEST_MAIN(TestPtyLink)
#include "test_pty_link.moc"
