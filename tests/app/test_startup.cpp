/*
 * Starts the main window on in-process ports and checks what it shows, sends and leaves running.
 * Each test builds its own fixture from a port map, and passing kDirect as stored settings turns
 * the port search into a direct connection. The tests call the form's own methods instead of
 * waiting for events, then compare its state, its command queue and the bytes the fixture
 * recorded. Because that record keeps growing, it is cleared before a step whose output is to be
 * judged alone.
 */
#include "MainWindowFixture.h"

#include "app/EncoderDisplay.h"
#include "app/ManualConfig.h"
#include "app/windows/ManualDisplay.h"
#include "app/pages/ParameterPage.h"
#include "app/pages/ProgramPage.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QTest>

namespace {
// A stored direct connection to COM1 at 19200, drive address 7.
const QByteArray kDirect = "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
                           "Hardwarehandshake=0\r\nAnzahl DRIX=1\r\nDRIXNr=7,\r\nRS485=0\r\n";
}

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void firstStartUp() {
        MainWindowFixture fx("COM3=inproc:s3,COM12=inproc:s12");
        TForm1& f = fx.create();
        QCOMPARE(f.S.PortNumberCount, 2);
        // The port list is read from index 1, so a count of 2 means entries 1 and 2.
        QCOMPARE(f.S.PortNumbers[1], 3);
        QCOMPARE(f.S.PortNumbers[2], 12);
        QCOMPARE(f.windowTitle(), QStringLiteral("BRENKA - DRIX/KDRIX Ansteuerung  V2.13"));
        // isVisibleTo asks whether the picture would show along with the form, so the form itself
        // need not be on screen.
        QVERIFY(f.ui->Image1->isVisibleTo(&f));
        QVERIFY(f.titlePictureTimer.isActive());
        QCOMPARE(f.ui->StringGrid1->rowCount(), 1000);
        // Each digit short of three is padded with two spaces: row 9 gets four, row 10 two, row
        // 100 none.
        QCOMPARE(f.ui->StringGrid1->item(9, 0)->text(), QStringLiteral("    9:#"));
        QCOMPARE(f.ui->StringGrid1->item(10, 0)->text(), QStringLiteral("  10:#"));
        QCOMPARE(f.ui->StringGrid1->item(100, 0)->text(), QStringLiteral("100:#"));
        QCOMPARE(f.ui->StringGrid1->item(0, 1)->text(), QStringLiteral("DRIX-Programm"));
        QCOMPARE(f.ui->StringGrid2->horizontalHeaderItem(0)->text(), f.S.text(64));
        QVERIFY(!f.S.text(64).isEmpty());

        // Without a settings file there is nothing to connect to directly:
        // the search starts on the first port, with the window usable for
        // its cancel button.
        QCOMPARE(f.S.LinkState, std::uint8_t(1));
        QCOMPARE(f.Serial1->COMPort(), 3);
        QVERIFY(f.Serial1->Active());
        QVERIFY(f.isEnabled());
        QCOMPARE(fx.written.value(0), QByteArray("#200\r#*quit\r"));

        // Calling the handler directly saves waiting for the title picture's time to run out.
        f.Timer6Timer();
        QVERIFY(!f.ui->Image1->isVisibleTo(&f));
        QVERIFY(!f.titlePictureTimer.isActive());
        QVERIFY(f.ui->BitBtn1->isVisibleTo(&f));
        QVERIFY(f.ui->Position->isVisibleTo(&f));
    }

    void secondStartUpStartsClean() {
        MainWindowFixture fx("COM1=inproc:a", kDirect);
        TForm1& f = fx.create();
        // Taken from the first run and not written as a number, so the restart is measured against
        // it.
        const int firstRun = f.Queue.size();
        QVERIFY(firstRun > 1);
        // An answer without its line end, as if the restart came in the middle of receiving.
        f.S.RxText = "#7quit";
        f.init_daten();
        QVERIFY(f.Queue.empty());
        QCOMPARE(f.Queue.PendingCount, 0);
        QVERIFY(f.S.RxText.isEmpty());
        QCOMPARE(f.S.LinkState, std::uint8_t(0));
        QVERIFY(!f.S.Connected);

        fx.written.clear();
        f.FormCreate();
        // Entries left over from the first run would make the queue longer than firstRun.
        QCOMPARE(f.Queue.size(), firstRun);
        QCOMPARE(fx.written.value(0), QByteArray("#7quit\r"));
    }

    void shutdownSendsNothing() {
        MainWindowFixture fx("COM1=inproc:a", kDirect);
        TForm1& f = fx.create();
        // Commands must still be waiting here, or the empty queue after close() would prove
        // nothing.
        QVERIFY(f.Queue.size() > 1);
        // Fetched while the line is open, since an answer is delivered through it after close().
        InprocPort* port = InprocPort::find("a");
        fx.written.clear();
        f.close();
        QVERIFY(!f.Serial1->Active());
        QVERIFY(f.Queue.empty());
        const QTimer* timers[] = {&f.Search->scanTimer,
                                  &f.busyBlink,
                                  &f.Poll.cycleTimer,
                                  &f.Status->Polling.positionAnimation,
                                  &f.titlePictureTimer,
                                  &f.link.programLineTimeout,
                                  &f.link.addressProbeTimeout,
                                  &f.link.connectionWatchdog,
                                  &f.link.reconnectProbe,
                                  &f.Search->listLoadWatchdog,
                                  &f.Search->directConnectWait,
                                  &f.messageDialogOpener,
                                  &f.Manual->Logic.AddressPromptEnd,
                                  &f.Params->List.listRequestDelay,
                                  &f.Search->addressQueryTimer,
                                  &f.Encoder->Setup.queryTimer,
                                  &f.Program->Control.traceStepTimer,
                                  &f.programReadDelay,
                                  &f.Program->Control.writeNoticeTimer};
        // A failure prints the object name of the timer still running.
        for (const QTimer* t : timers) QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        // An answer that still arrives releases nothing.
        port->deliver("#7quit\r\nok0\n\r");
        // Lets handlers waiting in the event loop see the late answer before the queue is pushed
        // by hand.
        QCoreApplication::processEvents();
        f.link.advanceQueue();
        QVERIFY(fx.written.isEmpty());
        // A missing file has size 0, so this also fails if the settings are gone.
        QCOMPARE(QFile(fx.dir.filePath("DRIX.ini")).size(), qint64(kDirect.size()));
    }
};

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
