// What a new user meets in the first minutes: a wrong stored rate is no dead
// end, and the settings file is written only for a drive that answered.
#include "MainWindowFixture.h"

#include "app/ManualConfig.h"
#include "app/pages/ParameterPage.h"
#include "connection/DeviceSearch.h"
#include "connection/LastSearch.h"
#include "connection/SettingsFile.h"
#include "serial/SerStdDlg.h"
#include "serial/SerialSettingsDialog.h"
#include "serial/InprocPort.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSet>
#include <QTest>

namespace {
const QByteArray kStored57600 = "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=57600\r\n"
                                "Hardwarehandshake=0\r\nAnzahl DRIX=1\r\nDRIXNr=1,\r\nRS485=0\r\n";

// The manual configuration of COM4 at `rate`, then address 1 chosen; the
// dialog is answered with `confirm`.
void configureByHand(TForm1& f, int rate, bool confirm) {
    f.SerStdDlg1->AskUser = [rate, confirm](SerialDialogValues& v) {
        v.Baudrate = rate;
        return confirm;
    };
    f.Manual->ManuellKonfigurieren1Click();
    if (!f.ui->ComboBox2->isVisibleTo(&f)) return;
    f.ui->ComboBox2->setCurrentIndex(1);
    f.Manual->ComboBox2Exit();
    if (f.ui->ListBox1->count() == 0) return;
    f.ui->ListBox1->setCurrentRow(0);
    f.Manual->ListBox1DblClick();
}
}

class TestFirstMinutes : public QObject {
    Q_OBJECT
private slots:
    // A stored rate the drive does not use: the direct connection fails, the
    // menus that need no drive stay usable, and "DRIX suchen" searches every
    // port and rate instead of repeating the stored setting.
    void wrongStoredRateEndsConnectedAfterTheSearch() {
        MainWindowFixture fx("COM1=inproc:a", kStored57600);
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button11->isVisibleTo(&f), 20000);
        for (QMenu* m : {f.ui->Sprache1, f.ui->Parameter1, f.ui->Info1})
            QVERIFY2(m->isEnabled(), qPrintable(m->objectName()));
        QVERIFY(f.ui->Schnittstelle1->isEnabled() && f.ui->Automatisch1->isEnabled() &&
                f.ui->ManuellKonfigurieren1->isEnabled());
        QVERIFY(f.ui->Beenden2->isEnabled());
        QVERIFY(!f.ui->DRIX1->isEnabled());
        QVERIFY(!f.ui->Manuell1->isEnabled() && !f.ui->Datei1->isEnabled());

        QTest::mouseClick(f.ui->Button11, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.Serial1->Baudrate(), 19200);
        QVERIFY(f.ui->DRIX1->isEnabled() && f.ui->Manuell1->isEnabled());
    }

    // The settings file is written only once the chosen drive has answered.
    void settingsFileOnlyForADriveThatAnswered_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("written");
        QTest::newRow("drive answers") << 9600 << true << true;
        QTest::newRow("wrong rate: drive silent") << 57600 << true << false;
        QTest::newRow("dialog cancelled") << 9600 << false << false;
    }
    void settingsFileOnlyForADriveThatAnswered() {
        QFETCH(int, rate);
        QFETCH(bool, confirm);
        QFETCH(bool, written);
        MainWindowFixture fx("COM1=inproc:a,COM4=inproc:b", kAutoscan);
        QFile::remove(fx.dir.filePath("DRIX.ini"));
        SimBusOptions o;
        o.baudRate = 9600;
        fx.attachSim(o, "b");
        TForm1& f = fx.create();
        f.Search->Button17Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled(), 5000);
        configureByHand(f, rate, confirm);
        // The probe's answer, or its watchdog, ends it either way.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty() && !f.link.addressProbeTimeout.isActive(), 8000);
        // No DRIX.ini in the working folder: it is kept per user.
        QCOMPARE(settingsFilePath(), fx.dir.filePath("config/drix/DRIX.ini"));
        QCOMPARE(QFile::exists(settingsFilePath()), written);
        QVERIFY(!QFile::exists(fx.dir.filePath("DRIX.ini")));
        QVERIFY(!f.Manual->Logic.pendingSettings());
    }

    // Started in a folder that holds none of the text and description files
    // (as from the top of the repository), the tool finds the shipped ones.
    void dataFilesFoundFromAnotherFolder() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
            QVERIFY(QFile::remove(fx.dir.filePath(name)));
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.ui->Sprache1->title(), QStringLiteral("&Sprache"));
        QVERIFY(!f.S.text(64).isEmpty());
        QVERIFY(!f.S.ParameterDescriptions[1][1].Description.isEmpty());
        QVERIFY2(f.ShownMessages.isEmpty(), qPrintable(f.ShownMessages.join('|')));
    }

    // Every step of the search ends, by its answer or by a time-out, in a
    // result the user can act on.
    void lostAnswersDuringTheSearch_data() {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("times");    // how many of them are lost
        QTest::addColumn<bool>("vanish");  // the controller goes away instead
        QTest::addColumn<bool>("connects");
        QTest::newRow("address query lost once") << QByteArray("#*P1050?\r") << 1 << false << true;
        QTest::newRow("address query never answered") << QByteArray("#*P1050?\r") << 99 << false << false;
        QTest::newRow("version never answered") << QByteArray("ver\r") << 99 << false << false;
        QTest::newRow("controller vanishes at the address query") << QByteArray("#*P1050?\r") << 1 << true << false;
    }
    void lostAnswersDuringTheSearch() {
        QFETCH(QByteArray, command);
        QFETCH(int, times);
        QFETCH(bool, vanish);
        QFETCH(bool, connects);
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        InprocPort* port = InprocPort::find("a");
        auto forward = port->onWrite;
        int lost = 0;
        port->onWrite = [&, forward, port](const QByteArray& b) {
            if (b.contains(command) && lost < times) {
                ++lost;
                fx.written << b;
                if (vanish) QTimer::singleShot(0, [port] { port->vanish(); });
                return;
            }
            forward(b);
        };
        TForm1& f = fx.create();
        if (connects) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
            QVERIFY(f.ShownMessages.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(lost > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.S.LinkState == 0 && f.isEnabled() && !f.ShownMessages.isEmpty(), 15000);
        QVERIFY(f.ui->Label22->isHidden());  // "DRIX werden gesucht" is gone
        QVERIFY(f.ui->Sprache1->isEnabled() && f.ui->Parameter1->isEnabled() && f.ui->Beenden2->isEnabled());
        QVERIFY(!f.Search->addressQueryTimer.isActive() && !f.Search->VersionGuard.isActive());
    }

    // Values on screen are honest: greyed with a note while the link is
    // down, live again once the drive answers the reconnect probe.
    void gridShowsWhenItsValuesAreNotLive() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden(), 3000);
        const QColor live = f.ui->StringGrid2->palette().color(QPalette::Text);
        InprocPort* port = InprocPort::find("a");
        auto forward = port->onWrite;
        port->onWrite = [](const QByteArray&) {};  // the drive is gone
        f.Timer9Timer();
        QVERIFY(f.ui->Label7->text().contains("nicht aktuell"));
        QVERIFY(f.ui->StringGrid2->palette().color(QPalette::Text) != live);
        port->onWrite = forward;  // and back
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 10000);
        QVERIFY(!f.ui->Label7->text().contains("nicht aktuell"));
        QCOMPARE(f.ui->StringGrid2->palette().color(QPalette::Text), live);
    }

    // Choosing another drive of the bus reloads the list for that drive.
    void switchingTheAddressReloadsTheList() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        o.addresses = {3, 7};
        fx.attachSim(o);
        fx.sim->drive(7)->execute("P1010=2222");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.Params->ListAddress, QByteArray("3"));
        QCOMPARE(f.ui->ListBox1->count(), 2);
        // The list, opened from its menu, shows both addresses whole, each
        // wide enough for three digits, under a caption.
        f.Manual->Achse1Click();
        QListWidget* list = f.ui->ListBox1;
        QVERIFY(list->isVisibleTo(&f));
        QVERIFY(list->viewport()->width() >= list->fontMetrics().horizontalAdvance("200"));
        QVERIFY(list->height() - 2 * list->frameWidth() >= 2 * list->sizeHintForRow(0));
        auto* caption = f.findChild<QLabel*>("AddressListCaption");
        QVERIFY(caption && caption->isVisibleTo(&f) && !caption->text().isEmpty());
        QVERIFY(caption->geometry().right() < list->x());
        f.ui->ListBox1->setCurrentRow(1);
        f.Manual->ListBox1DblClick();
        QVERIFY(!caption->isVisibleTo(&f));
        QTRY_VERIFY_WITH_TIMEOUT(f.Params->ListAddress == QByteArray("7") && loaded(f), 30000);
        QVERIFY(f.ui->Label7->text().endsWith("Adresse 7"));
        f.Params->ffnen1Click();
        bool seen = false;
        for (int r = 0; r < f.ui->StringGrid2->rowCount(); ++r)
            if (f.ui->StringGrid2->item(r, 1) && f.ui->StringGrid2->item(r, 1)->text() == "P1010")
                seen = f.ui->StringGrid2->item(r, 3)->text() == "2222";
        QVERIFY(seen);
    }

    // A controller that goes away in the middle of the listing and comes back
    // is found again by the next search: each search takes the ports present.
    void controllerBackAfterVanishingIsFoundAgain() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        InprocPort* port = InprocPort::find("a");
        auto forward = port->onWrite;
        port->onWrite = [forward, port](const QByteArray& b) {
            forward(b);
            if (b.contains("listp")) QTimer::singleShot(0, [port] { port->vanish(); });
        };
        TForm1& f = fx.create();
        // The automatic retry searches while the device is absent, and ends.
        QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("listp"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Search->RetryOnce && f.S.LinkState == 0 && f.isEnabled() && !f.S.Connected &&
                                     !f.ShownMessages.isEmpty(),
                                 30000);
        // No empty page of drive values beside the button, and nothing was
        // connected, so nothing is said to be interrupted, even once the
        // link's own watchdog has given up too.
        for (QWidget* w : {static_cast<QWidget*>(f.ui->StringGrid2), static_cast<QWidget*>(f.ui->Memo2),
                           static_cast<QWidget*>(f.ui->Button3)})
            QVERIFY2(!w->isVisibleTo(&f), qPrintable(w->objectName()));
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        f.connectionLost();
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        // The controller is back.
        InprocPort::create("a");
        fx.attachSim({});
        f.Search->Automatisch1Click();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.Serial1->COMPort(), 1);
    }

    // Every menu of the menu bar has an Alt letter of its own, in both languages.
    void menuLettersAreUnique() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        TForm1& f = fx.create();
        for (int language : {1, 2}) {
            if (language == 2) f.english1Click();
            QSet<QChar> letters;
            for (QAction* a : f.menuBar()->actions()) {
                const QString text = a->text();
                const qsizetype amp = text.indexOf('&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable("no Alt letter: " + text));
                const QChar letter = text.at(amp + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable("Alt letter used twice: " + text));
                letters << letter;
            }
        }
    }

    // Tab reaches the parameter page's buttons, not only the grid's cells.
    void tabLeavesTheGrid() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        TForm1& f = fx.create();
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f) && !f.ui->StringGrid2->isHidden(), 30000);
        f.activateWindow();
        f.ui->StringGrid2->setFocus();
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        QVERIFY(reached.contains(f.ui->Button5));
        QVERIFY(reached.contains(f.ui->Button3));
    }

    // A search remembers where it found the drive; the next start tries that
    // port and rate first, and falls back to the whole search by itself.
    void nextSearchStartsWhereTheLastOneFound() {
        MainWindowFixture fx("COM1=inproc:a,COM4=inproc:b", kAutoscan);
        SimBusOptions o;
        o.baudRate = 57600;
        fx.attachSim(o, "b");
        fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*fx.form), 30000);
        QCOMPARE(readLastSearch(lastSearchPath()), (std::optional<LastSearch>{LastSearch{4, 57600}}));
        QVERIFY(lastSearchPath().startsWith(fx.dir.path()));

        // Next start: COM4 at 57600 is the first thing tried.
        fx.form.reset();
        TForm1& again = fx.create();
        QCOMPARE(again.Serial1->COMPort(), 4);
        QCOMPARE(again.Serial1->Baudrate(), 57600);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(again), 10000);

        // The drive now runs at 19200: the search goes on through the rest.
        fx.form.reset();
        SimBusOptions slower;
        slower.baudRate = 19200;
        fx.attachSim(slower, "b");
        TForm1& third = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(third), 60000);
        QCOMPARE(third.Serial1->Baudrate(), 19200);
        QCOMPARE(readLastSearch(lastSearchPath()), (std::optional<LastSearch>{LastSearch{4, 19200}}));
    }
};

QTEST_MAIN(TestFirstMinutes)
#include "test_first_minutes.moc"
