// Finding and connecting the controllers, end to end against the simulated
// line in process: search, direct connection, manual configuration, address
// choice and the link watchdogs.
#include "MainWindowFixture.h"

#include "connection/DeviceSearch.h"
#include "app/ManualConfig.h"
#include "app/pages/ParameterPage.h"
#include "serial/Serial.h"
#include "serial/SerialSettingsDialog.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace {
// Indexes of `parts` in `all`, in order; -1 where one is missing or out of order.
bool inOrder(const QByteArray& all, const QList<QByteArray>& parts) {
    int from = 0;
    for (const QByteArray& p : parts) {
        const int at = all.indexOf(p, from);
        if (at < 0) return false;
        from = at + p.size();
    }
    return true;
}

}

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void searchFindsOneDrive_data() {
        QTest::addColumn<int>("rate");
        QTest::newRow("19200") << 19200;
        QTest::newRow("57600") << 57600;
        QTest::newRow("1200") << 1200;
    }
    void searchFindsOneDrive() {
        QFETCH(int, rate);
        MainWindowFixture fx("COM1=inproc:a,COM2=inproc:b", kAutoscan);
        SimBusOptions o;
        o.baudRate = rate;
        o.addresses = {1};
        fx.attachSim(o, "b");
        TForm1& f = fx.create();
        QVERIFY(f.S.LinkState == 1);
        QVERIFY(!f.ui->Beenden2->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);

        QCOMPARE(f.S.InterfaceText, QStringLiteral("COM2:%1 Baud - address ").arg(rate));
        QCOMPARE(f.ui->Label2->text(), withAddressWord(f.S.InterfaceText, 1));
        QCOMPARE(f.ui->Label6->text(), QStringLiteral("1"));
        QCOMPARE(f.Serial1->COMPort(), 2);
        QCOMPARE(f.Serial1->Baudrate(), rate);
        QVERIFY(!f.S.RS485Mode);
        QVERIFY(inOrder(fx.allWritten(), {"#*P1050?\r", "#1ver\r", "#1ver\r", "#1P265?\r", "#1P1017?\r", "#*P1028=40\r",
                                          "#*p1035=0\r", "#*p1716=12345678\r", "#1P1028=40\r", "#1listp\r"}));
        QVERIFY(!fx.allWritten().contains("P1127"));
        QVERIFY(!f.ui->Master1->isEnabledTo(&f));  // no drive at address 200
        QVERIFY(!f.ui->Image1->isVisible());
        QVERIFY(f.ui->Beenden2->isEnabled());
        QVERIFY(!f.Search->scanTimer.isActive());
        QVERIFY(!f.Search->addressQueryTimer.isActive());
    }

    void searchOrdersABusOfThree() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.addresses = {7, 200, 3};
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.S.DriveCount, 3);
        QCOMPARE(f.S.DriveAddresses[1], 3);
        QCOMPARE(f.S.DriveAddresses[2], 200);
        QCOMPARE(f.S.DriveAddresses[3], 7);
        QVERIFY(f.S.Address200Present);
        QVERIFY(f.ui->Master1->isEnabledTo(&f));
        QVERIFY(f.ui->Datei1->isEnabledTo(&f));
        QCOMPARE(f.S.DriveAddress, QByteArray("3"));
        QCOMPARE(f.ui->ListBox1->count(), 3);
        QCOMPARE(f.Search->listLoadWatchdog.interval(), 6000);
        QCOMPARE(f.link.addressProbeTimeout.interval(), 1500);
        QVERIFY(inOrder(fx.allWritten(), {"#3ver\r", "#200ver\r", "#7ver\r", "#3ver\r", "#3listp1.20\r",
                                          "#3listp21.20\r", "#3listp221.20\r"}));
    }

    // An RS-485 bus of three acknowledges each broadcast three times, in one
    // piece or a few milliseconds apart; the next command goes out only once
    // the broadcast is done, so no command is written while the bus still
    // answers a broadcast, and the list arrives whole.
    void rs485BusOfThreeOneCommandInFlight_data() {
        QTest::addColumn<int>("acks");
        QTest::newRow("acknowledgements joined") << int(SimBroadcastAcks::Joined);
        QTest::newRow("acknowledgements apart") << int(SimBroadcastAcks::Separate);
    }
    void rs485BusOfThreeOneCommandInFlight() {
        QFETCH(int, acks);
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.addresses = {7, 200, 3};
        o.rs485 = true;
        o.broadcastAcks = SimBroadcastAcks(acks);
        fx.attachSim(o);
        InprocPort* port = InprocPort::find("a");
        QByteArray last;
        int writtenDuringBroadcast = 0;
        const auto feed = port->onWrite;
        port->onWrite = [&, feed](const QByteArray& b) {
            if (last.startsWith("#*") && fx.sim->outputPending()) ++writtenDuringBroadcast;
            last = b;
            feed(b);
        };
        TForm1& f = fx.create();
        QTRY_VERIFY2_WITH_TIMEOUT(loaded(f), qPrintable(QString::fromLatin1(fx.allWritten().replace('\r', "|"))),
                                  20000);
        QVERIFY(f.S.RS485Mode);
        QCOMPARE(f.S.DriveCount, 3);
        QCOMPARE(f.S.DriveAddress, QByteArray("3"));
        QVERIFY(fx.allWritten().contains("#*p1716=12345678\r"));
        QCOMPARE(writtenDuringBroadcast, 0);
        QVERIFY(f.S.ParamRowCount > 150);
        QVERIFY(f.Queue.size() <= 1);
    }

    // Drives that answer without an echo are found by the short probe; the
    // link then runs as an RS-485 bus.
    void searchFindsADriveWithoutEcho() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.rs485 = true;
        o.addresses = {5};
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QVERIFY(f.S.RS485Mode);
        QCOMPARE(f.S.DriveAddress, QByteArray("5"));
        QVERIFY(f.S.ParamRowCount > 150);
    }

    void oldFirmwareGetsTheOthersP1127() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.addresses = {1, 2, 3};
        fx.attachSim(o);
        fx.sim->drive(2)->setFirmware(QStringLiteral("010101"));
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        const QByteArray all = fx.allWritten();
        QVERIFY(all.contains("#1P1127=1\r"));
        QVERIFY(all.contains("#3P1127=1\r"));
        QVERIFY(!all.contains("#2P1127=1\r"));
    }

    void noControllerEndsTheSearch() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 15000);
        QCOMPARE(f.ShownMessages.value(0), f.S.text(176));
        QVERIFY(!f.S.text(176).isEmpty());
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        QVERIFY(!f.Serial1->Active());
        QVERIFY(!f.Search->scanTimer.isActive());
        // The whole rate chain was tried.
        const QByteArray all = fx.allWritten();
        QCOMPARE(all.count("#*quit\r#200quit\r#200\r") + 1, 8);
        QCOMPARE(all.count("#*quit\r") - all.count("#*quit\r#200quit\r#200\r") - 1, 8);
        // "DRIX suchen" is the way on: it finds the controller plugged in since.
        QVERIFY(f.ui->Button11->isVisibleTo(&f));
        fx.attachSim({});
        QTest::mouseClick(f.ui->Button11, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QVERIFY(!f.ui->Button11->isVisibleTo(&f));
    }

    void noPortEndsTheSearchAtOnce() {
        MainWindowFixture fx("", kAutoscan);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0, 3000);
        QCOMPARE(f.ShownMessages.value(0), QStringLiteral("kein Com-Port installiert / no com-port installed"));
    }

    void cancelEndsTheSearch() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        TForm1& f = fx.create();
        QVERIFY(f.ui->Button17->isVisibleTo(&f));
        QVERIFY(f.ui->Button17->isEnabledTo(&f) && f.isEnabled());
        QVERIFY(!f.ui->Datei1->menuAction()->isEnabled());
        // The search says where it is and how far along: one port, eight
        // rates, two probes each.
        QCOMPARE(f.ui->Label22->text(), QStringLiteral("DRIX werden gesucht  COM1 19200 Bd  (1/16)"));
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label22->text().endsWith("(2/16)"), 3000);
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0, 3000);
        // Said as cancelled, not as "no drive found", and no link was lost.
        QVERIFY(f.ShownMessages.isEmpty());
        QCOMPARE(f.NoticeField->text(), QStringLiteral("Suche abgebrochen."));
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        QVERIFY(f.ui->Sprache1->isEnabled() && f.ui->Parameter1->isEnabled());
        QVERIFY(!f.Serial1->Active());
    }

    void directConnectionToRs485Bus() {
        MainWindowFixture fx("COM4=inproc:a",
                             "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=4\r\nBaudrate=38400\r\n"
                             "Hardwarehandshake=0\r\nAnzahl DRIX=2\r\nDRIXNr=5,6,\r\nRS485=1\r\n"
                             "DRIX_HILFE=h.hlp\r\nDRIX_HELP=e.hlp\r\n");
        SimBusOptions o;
        o.baudRate = 38400;
        o.rs485 = true;
        o.addresses = {5, 6};
        fx.attachSim(o);
        TForm1& f = fx.create();
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("COM4:38400 Baud - Adresse "));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 20000);
        QCOMPARE(f.S.DriveAddress, QByteArray("5"));
        QVERIFY(f.S.SingleListRequest);
        QVERIFY(!fx.allWritten().contains("#*P1050?"));
        QVERIFY(inOrder(fx.allWritten(), {"#5quit\r", "#5P265?\r", "#5P1017?\r", "#5ver\r", "#5P1028=40\r",
                                          "#5p1035=0\r", "#5p1716=12345678\r", "#5listp\r"}));
        QVERIFY(f.Params->Grid.rowCount() > 10);
    }

    void manualConfigurationWritesTheSettings() {
        MainWindowFixture fx("COM1=inproc:a,COM4=inproc:b", kAutoscan);
        SimBusOptions o;
        o.baudRate = 9600;
        fx.attachSim(o, "b");
        TForm1& f = fx.create();
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 3000);

        f.SerStdDlg1->AskUser = [](SerialDialogValues& v) {
            v.Baudrate = 9600;
            return true;
        };
        f.Manual->ManuellKonfigurieren1Click();
        QVERIFY(f.ui->ComboBox2->isVisibleTo(&f));
        QCOMPARE(f.ui->ComboBox2->count(), 2);
        QCOMPARE(f.ui->ListBox1->count(), 1);
        f.ui->ComboBox2->setCurrentIndex(1);
        f.Manual->ComboBox2Exit();
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("COM4:  9600 Baud - Adresse"));
        QCOMPARE(f.Poll.cycleTimer.interval(), 250);
        QVERIFY(f.Serial1->Active());
        QVERIFY(f.S.SaveSettingsPending);

        fx.written.clear();
        f.ui->ListBox1->setCurrentRow(0);
        f.Manual->ListBox1DblClick();
        QVERIFY(inOrder(fx.allWritten(), {"#1\r"}));
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QVERIFY(inOrder(fx.allWritten(), {"#1\r", "#1ver\r", "#1quit\r", "#1P265?\r", "#1P1017?\r", "#1P1028=40\r",
                                          "#1p1035=0\r", "#1p1716=12345678\r"}));
        QVERIFY(f.S.Connected);
        QVERIFY(!f.link.addressProbeTimeout.isActive());
        QFile ini(fx.dir.filePath("DRIX.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("Autoscan=0\r\n"));
        QVERIFY(text.contains("COMPort=4\r\n"));
        QVERIFY(text.contains("Baudrate=9600\r\n"));
        QVERIFY(text.contains("DRIXNr=1\r\n"));
    }

    // An address that does not answer falls back to the previous drive.
    void silentAddressFallsBackToThePreviousDrive() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.addresses = {3, 7};
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.S.DriveAddress, QByteArray("3"));
        f.ui->ListBox1->addItem("9");
        f.ui->ListBox1->setCurrentRow(f.ui->ListBox1->count() - 1);
        f.Manual->ListBox1DblClick();
        QCOMPARE(f.S.DriveAddress, QByteArray("9"));
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive() || f.S.DriveAddress == "3", 5000);
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && f.S.DriveAddress == "3" && !f.link.reconnectProbe.isActive(), 8000);
        QCOMPARE(f.ui->Label6->text(), QStringLiteral("3"));
    }

    // A lost reply: the watchdog clears the queue and the probe finds the drive again.
    void lostReplyIsRecovered() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        // The poll would arm the watchdog with its own 10 s on every cycle.
        f.Poll.hold();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 3000);
        fx.sim->dropNextReply();
        f.link.send("#1P1010?\r", rkStatus);
        f.link.send("#1P1011?\r", rkStatus);
        f.link.connectionWatchdog.setInterval(500);
        f.link.connectionWatchdog.stop();
        f.link.connectionWatchdog.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);
        QVERIFY(f.S.DriveAddress.isEmpty());
        QCOMPARE(f.ui->Label2->text(), f.S.text(74));
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 5000);
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));
        QCOMPARE(f.ui->Label2->text(), withAddressWord(f.S.InterfaceText, 1));
    }

    // The line goes away and comes back: the probe reopens the port and reconnects.
    void vanishedLineIsFoundAgain() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        // The poll would arm the watchdog with its own 10 s on every cycle.
        f.Poll.hold();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 3000);
        InprocPort::find("a")->vanish();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Serial1->Active(), 3000);
        f.link.connectionWatchdog.setInterval(300);
        f.link.connectionWatchdog.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);
        InprocPort::create("a");  // the device comes back, with a controller behind it
        fx.attachSim(o);
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 8000);
        QVERIFY(f.Serial1->Active());
    }

    // A manual configuration closes the port on purpose: the reconnect probe
    // of a lost link goes on, but does not open the port behind the user's
    // back; the configuration opens it again when it is applied.
    void manualConfigurationKeepsThePortClosed() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        // The poll would arm the watchdog with its own 10 s on every cycle.
        f.Poll.hold();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 3000);
        fx.sim->dropNextReply();
        f.link.send("#1P1010?\r", rkStatus);
        f.link.connectionWatchdog.setInterval(300);
        f.link.connectionWatchdog.stop();
        f.link.connectionWatchdog.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);

        f.SerStdDlg1->AskUser = [](SerialDialogValues&) { return true; };
        f.Manual->ManuellKonfigurieren1Click();
        QVERIFY(!f.Serial1->Active());
        QSignalSpy probes(&f.link.reconnectProbe, &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(probes.count() >= 2, 5000);
        QVERIFY(f.link.reconnectProbe.isActive());
        QVERIFY(!f.Serial1->Active());
        QVERIFY(f.link.PortHeldClosed);

        f.ui->ComboBox2->setCurrentIndex(0);
        f.Manual->ComboBox2Exit();
        QVERIFY(!f.link.PortHeldClosed);
        QVERIFY(f.Serial1->Active());
        // The probe finds the drive on the reopened port.
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 5000);
        QCOMPARE(f.S.DriveAddress, QByteArray("1"));
    }

    // A search that is cancelled or finds nothing leaves an address for the
    // reconnect probe: the one stored in the settings file, or none, in which
    // case no probe goes out at all; never the empty address "#\r".
    void failedSearchNeverProbesAnEmptyAddress_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("address");
        const QByteArray stored = "DRIX Schnittstellendaten:\r\nAutoscan=1\r\nCOMPort=1\r\nBaudrate=19200\r\n"
                                  "Hardwarehandshake=0\r\nAnzahl DRIX=1\r\nDRIXNr=4\r\nRS485=0\r\n";
        QTest::newRow("cancelled, address stored") << stored << true << QByteArray("4");
        QTest::newRow("nothing found, address stored") << stored << false << QByteArray("4");
        QTest::newRow("cancelled, no address stored") << kAutoscan << true << QByteArray();
        QTest::newRow("nothing found, no address stored") << kAutoscan << false << QByteArray();
    }
    void failedSearchNeverProbesAnEmptyAddress() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, cancel);
        QFETCH(QByteArray, address);
        const QList<QByteArray> probe =
            address.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{"#" + address + "\r"};
        MainWindowFixture fx("COM1=inproc:a", settings);
        TForm1& f = fx.create();
        QCOMPARE(f.S.LinkState, std::uint8_t(1));
        if (cancel) f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 15000);
        QCOMPARE(f.S.DriveAddress, address);
        QCOMPARE(f.S.SavedDriveAddress, address);

        // The reconnect probe, as after a lost link.
        fx.written.clear();
        f.Timer10Timer();
        QCOMPARE(fx.written, probe);
        f.clearQueue();

        // The manual configuration, with an address nobody answers: the
        // address probe's time-out falls back to the saved address.
        f.SerStdDlg1->AskUser = [](SerialDialogValues&) { return true; };
        f.Manual->ManuellKonfigurieren1Click();
        f.ui->ComboBox2->setCurrentIndex(0);
        f.Manual->ComboBox2Exit();
        QVERIFY(f.Serial1->Active());
        fx.written.clear();
        f.ui->ListBox1->setCurrentRow(0);
        f.Manual->ListBox1DblClick();
        QVERIFY(f.link.addressProbeTimeout.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!f.link.addressProbeTimeout.isActive(), 5000);
        QVERIFY(!f.S.Connected);
        QCOMPARE(fx.written, QList<QByteArray>{"#1\r"} + probe);
    }

    // The port list stays until the user chooses: closing it without a
    // choice leaves the box for another try, and Escape keeps the interface.
    void portListClosedWithoutAChoice() {
        MainWindowFixture fx("COM1=inproc:a,COM4=inproc:b", kAutoscan);
        TForm1& f = fx.create();
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 3000);
        int asked = 0;
        f.SerStdDlg1->AskUser = [&asked](SerialDialogValues&) {
            ++asked;
            return true;
        };
        const int before = f.Serial1->COMPort();
        f.Manual->ManuellKonfigurieren1Click();
        QTRY_VERIFY(f.ui->ComboBox2->view()->isVisible());
        f.ui->ComboBox2->hidePopup();
        QTest::qWait(50);
        QVERIFY(f.ui->ComboBox2->isVisibleTo(&f));
        QCOMPARE(asked, 0);
        QTest::keyClick(f.ui->ComboBox2, Qt::Key_Escape);
        QVERIFY(f.ui->ComboBox2->isHidden());
        QCOMPARE(asked, 0);
        QCOMPARE(f.Serial1->COMPort(), before);
        QVERIFY(!f.link.PortHeldClosed);
        QVERIFY(!f.S.SaveSettingsPending);
    }

    // Three ports: the keyboard chooses COM1, and each entry names its device.
    void portChooserPicksTheFirstOfThree() {
        MainWindowFixture fx("COM1=inproc:a,COM2=inproc:c,COM4=inproc:b", kAutoscan);
        TForm1& f = fx.create();
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 3000);
        f.SerStdDlg1->AskUser = [](SerialDialogValues& v) {
            v.Baudrate = 9600;
            return true;
        };
        f.Serial1->setCOMPort(2);
        f.Manual->ManuellKonfigurieren1Click();
        auto* box = f.ui->ComboBox2;
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentIndex(), 1);  // the port in use
        QVERIFY(box->itemText(0).startsWith("COM1") && box->itemText(0).contains("inproc:a"));
        QTRY_VERIFY(box->view()->isVisible());
        QAbstractItemView* list = box->view();
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(box->isHidden(), 3000);
        QCOMPARE(f.Serial1->COMPort(), 1);
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("COM1:  9600 Baud - Adresse"));
    }

    // A choice in the open list is taken once: the list hides before the
    // choice is reported, and that close-up is not handled a second time.
    void portChosenInTheOpenListIsTakenOnce() {
        MainWindowFixture fx("COM1=inproc:a,COM4=inproc:b", kAutoscan);
        TForm1& f = fx.create();
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 3000);
        int asked = 0;
        f.SerStdDlg1->AskUser = [&asked](SerialDialogValues& v) {
            ++asked;
            v.Baudrate = 9600;
            return true;
        };
        f.Manual->ManuellKonfigurieren1Click();
        QAbstractItemView* list = f.ui->ComboBox2->view();
        QTRY_VERIFY(list->isVisible());
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->ComboBox2->isHidden(), 3000);
        QCoreApplication::processEvents();  // runs a second close-up, if one was queued
        QCOMPARE(asked, 1);
        QCOMPARE(f.Serial1->COMPort(), 4);
        QVERIFY(f.Serial1->Active());
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("COM4:  9600 Baud - Adresse"));
    }
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
