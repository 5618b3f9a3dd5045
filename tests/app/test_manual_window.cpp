// The manual operation window and the status poll in the running main
// window, against the simulated drives in process: moving the drive by hand,
// outputs, error and warning words, the address "*", the slider's guard, and
// a reply lost in the middle of a poll cycle.
#include "MainWindowFixture.h"

#include "app/windows/ManualDisplay.h"
#include "app/pages/ProgramPage.h"
#include "app/windows/Unit2.h"
#include "manual/ManualOperation.h"
#include "serial/InprocPort.h"
#include "texts/OwnTexts.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QApplication>
#include <QTest>

namespace {
QByteArray directIni(const QList<int>& drives) {
    QByteArray list;
    for (int d : drives) list += QByteArray::number(d) + ",";
    return "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\nHardwarehandshake=0\r\n"
           "Anzahl DRIX=" +
           QByteArray::number(drives.size()) + "\r\nDRIXNr=" + list +
           "\r\nRS485=0\r\n"
           "DRIX_HILFE=h.hlp\r\nDRIX_HELP=e.hlp\r\n";
}

// Connected to the drives, the parameter list read, the manual window open.
TForm1& openManualWindow(MainWindowFixture& fx, const QList<int>& drives = {1}) {
    SimBusOptions o;
    o.addresses = drives;
    fx.attachSim(o);
    TForm1& f = fx.create();
    if (!QTest::qWaitFor([&] { return loaded(f); }, 20000)) qFatal("no connection");
    f.ui->Manuell1->trigger();
    // Where the platform reports no activation, as on the offscreen one.
    f.Form2->FormActivate();
    return f;
}

}

class TestManualWindow : public QObject {
    Q_OBJECT
private slots:
    void fieldsFilledFromTheList() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        QVERIFY(f.Form2->isVisible());
        SimDrive* d = fx.sim->drive(1);
        QCOMPARE(m->Edit1->text(), d->valueText("P1019"));
        QCOMPARE(m->Edit9->text(), d->valueText("W"));
        QVERIFY(m->Edit1->isEnabled());
        QVERIFY(!m->unit_v_hand_langsam->text().isEmpty());
        QCOMPARE(m->Label26->text(), d->valueText("P108") + "%");
        QVERIFY(m->ComboBox1->isHidden());
        QCOMPARE(f.S.ManualAddress, QByteArray("1"));
        QCOMPARE(f.Form2->windowTitle(), f.S.text(63));
    }

    // Jog, stop, reference run and positioning from the window's buttons,
    // at speeds typed into the window's fields.
    void drivingByHand() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        SimDrive* d = fx.sim->drive(1);
        const auto enter = [&](QLineEdit* field, const QString& text) {
            field->setFocus();
            field->setText(text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        m->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Image3->isVisibleTo(&f) && !f.ui->Image2->isVisibleTo(&f), 3000);
        enter(m->Edit5, QStringLiteral("100"));  // reference run, fast
        enter(m->Edit3, QStringLiteral("50"));   // positioning speed
        QTRY_VERIFY_WITH_TIMEOUT(d->valueText("P41") == "100" && d->valueText("V") == "50", 3000);

        m->Button6->click();  // right, slow
        QTRY_VERIFY_WITH_TIMEOUT(f.Status->Polling.positionAnimation.isActive(), 3000);
        QVERIFY(m->Label1->text().isEmpty());
        const int start = m->Label5->text().toInt();
        QTRY_VERIFY_WITH_TIMEOUT(m->Label5->text().toInt() > start + 500, 5000);
        QCOMPARE(f.ui->Label5->text(), m->Label5->text());

        m->Button12->click();  // stop
        QTRY_COMPARE_WITH_TIMEOUT(m->Label1->text(), QStringLiteral("In Position"), 5000);
        QVERIFY(!f.Status->Polling.positionAnimation.isActive());
        for (QLabel* l : {f.ui->Image4, f.ui->Image5, f.ui->Image6}) QVERIFY(!l->isVisibleTo(&f));
        QTRY_COMPARE_WITH_TIMEOUT(m->Label5->text().trimmed(), d->valueText("P51"), 3000);

        m->Button9->click();  // reference run
        QTRY_VERIFY_WITH_TIMEOUT(f.Status->Polling.positionAnimation.isActive(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Status->Polling.positionAnimation.isActive() && m->Label1->text() == "In Position",
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label5->text().trimmed(), d->valueText("P1039"), 3000);

        enter(m->Edit9, QStringLiteral("1000"));  // the target
        QTRY_COMPARE_WITH_TIMEOUT(d->valueText("W"), QStringLiteral("1000"), 3000);
        m->Button11->click();  // positioning
        QTRY_VERIFY_WITH_TIMEOUT(f.Status->Polling.positionAnimation.isActive() && m->Label1->text().isEmpty(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Status->Polling.positionAnimation.isActive() && m->Label1->text() == "In Position",
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label5->text().trimmed(), d->valueText("P51"), 3000);
        QVERIFY(fx.allWritten().contains("#1w=1000\r"));
    }

    void outputsErrorsAndInputs() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        SimDrive* d = fx.sim->drive(1);

        m->Out3->click();
        QTRY_COMPARE_WITH_TIMEOUT(d->valueText("O3"), QStringLiteral("1"), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label42->text(), QStringLiteral("1"), 3000);
        QVERIFY(m->Out3->font().bold());
        m->Out3->click();
        QTRY_COMPARE_WITH_TIMEOUT(d->valueText("O3"), QStringLiteral("0"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(m->Label42->text() == "0" && !m->Out3->font().bold(), 3000);

        d->setErrorWord(3);
        d->setWarningWord(17);
        d->setInputs(5);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label2->text(), f.S.text(53), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label3->text(), f.S.text(47), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(m->I1->text() + m->I2->text() + m->I3->text() + m->I8->text(), QStringLiteral("1010"),
                                  3000);
        d->setWarningWord(16);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label3->text(), f.S.text(52), 3000);
        m->Button13->click();  // reset the error
        QTRY_COMPARE_WITH_TIMEOUT(m->Label2->text(), f.S.text(61), 3000);
        d->setErrorWord(1);
        QTRY_COMPARE_WITH_TIMEOUT(m->Label2->text(), QStringLiteral("1"), 3000);
    }

    // "*" sends the buttons to every drive; the fields keep to DriveAddress.
    void allDrives() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1, 2}));
        TForm1& f = openManualWindow(fx, {1, 2});
        Ui::TForm2* m = f.Form2->ui;
        QVERIFY(!m->ComboBox1->isHidden());
        QCOMPARE(m->ComboBox1->count(), 3);
        QCOMPARE(m->ComboBox1->itemText(2), QStringLiteral("*"));
        f.Form2->ComboBox1Click(2);
        QCOMPARE(f.S.ManualAddress, QByteArray("*"));
        fx.written.clear();
        m->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->drive(1)->isOn() && fx.sim->drive(2)->isOn(), 3000);
        QVERIFY(fx.allWritten().contains("#*ON\r"));
        m->Out2->click();
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->drive(1)->valueText("O2") == "1" && fx.sim->drive(2)->valueText("O2") == "1",
                                 3000);
        QVERIFY(fx.allWritten().contains("#*O2?\r"));
        m->Edit1->setFocus();
        m->Edit1->setText(QStringLiteral("321"));
        QTest::keyClick(m->Edit1, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(fx.sim->drive(1)->valueText("P1019"), QStringLiteral("321"), 3000);
        QVERIFY(fx.allWritten().contains("#1P1019=321\r"));
        QVERIFY(fx.sim->drive(2)->valueText("P1019") != "321");
    }

    // Typed text that is not a number stays in the field, marked, and is not sent.
    void refusedEntry() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        fx.written.clear();
        m->Edit4->setFocus();
        m->Edit4->setText(QStringLiteral("5#1P1004=3"));
        QTest::keyClick(m->Edit4, Qt::Key_Return);
        QVERIFY(!fx.allWritten().contains("P1020="));
        QVERIFY(!fx.allWritten().contains("P1004"));
        QCOMPARE(m->Edit4->text(), QStringLiteral("5#1P1004=3"));
        QVERIFY(!m->Edit4->styleSheet().isEmpty());
        QCOMPARE(m->Edit4->toolTip(), valueinput::reasonText(valueinput::Verdict::InvalidCharacter, f.S.Language));
        QTest::keyClick(m->Edit4, Qt::Key_Backspace);
        QVERIFY(m->Edit4->styleSheet().isEmpty());
    }

    void sliderGuard() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form2->Operation.sliderGuard.isActive(), 1000);
        fx.written.clear();
        for (int p = 101; p <= 120; ++p) m->TrackBar1->setValue(p);
        QCOMPARE(m->Label26->text(), QStringLiteral("120%"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form2->Operation.sliderGuard.isActive(), 1000);
        QCOMPARE(count(fx.allWritten(), "P108="), 1);
        QVERIFY(fx.allWritten().contains("#1P108=101\r"));
        QTRY_COMPARE_WITH_TIMEOUT(fx.sim->drive(1)->valueText("P108"), QStringLiteral("101"), 3000);
    }

    // F12 stops the jog wherever the focus is in the window. With the link
    // lost the values are greyed with the grid's note, a jog button sends
    // nothing and says why, while F12 still goes out; once the drive answers
    // again the values are live and the main window shows the position.
    void stopKeyAndLostLink() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        Ui::TForm2* m = f.Form2->ui;
        SimDrive* d = fx.sim->drive(1);
        QApplication::setActiveWindow(f.Form2);
        QVERIFY(QTest::qWaitForWindowActive(f.Form2));
        QVERIFY(m->Button12->toolTip().contains(QStringLiteral("F12")));
        m->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->isOn(), 3000);
        m->Button6->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->isMoving(), 3000);
        m->Edit1->setFocus(Qt::MouseFocusReason);
        QVERIFY(m->Edit1->hasFocus());
        fx.written.clear();
        QTest::keyClick(m->Edit1, Qt::Key_F12);
        QCOMPARE(fx.written.value(0), QByteArray("#1s\r"));
        QTRY_VERIFY_WITH_TIMEOUT(!d->isMoving(), 3000);

        // The drive no longer answers; the watchdog gives the link up.
        InprocPort* port = InprocPort::find("a");
        const auto line = port->onWrite;
        port->onWrite = [&fx](const QByteArray& b) { fx.written << b; };
        f.link.declareConnectionLost();
        QVERIFY(!f.Form2->valuesLive());
        QVERIFY(f.Form2->stateNote()->isVisibleTo(f.Form2));
        QVERIFY(f.Form2->stateNote()->text().contains(kNotLiveNote.in(f.S.Language)));
        QVERIFY(m->Label5->palette().color(QPalette::WindowText) != f.Form2->palette().color(QPalette::WindowText));
        QVERIFY(!f.ui->Label5->isVisibleTo(&f));
        fx.written.clear();
        m->Button6->click();
        QVERIFY(!fx.allWritten().contains("rs\r"));
        QVERIFY(f.Form2->stateNote()->text().contains(
            manual::notSentReasonText(manual::NotSentReason::LinkLost, f.S.Language)));
        // The error boxes the loss brought up are confirmed first.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QMessageBox") && w->isVisible()) w->close();
        QApplication::setActiveWindow(f.Form2);
        QTest::keyClick(m->Edit1, Qt::Key_F12);
        QVERIFY(fx.allWritten().contains("#1s\r"));

        port->onWrite = line;
        QTRY_VERIFY_WITH_TIMEOUT(f.Form2->valuesLive(), 5000);
        QVERIFY(f.Form2->stateNote()->isHidden());
        QVERIFY(f.ui->Label5->isVisibleTo(&f) && f.ui->Position->isVisibleTo(&f));
        QVERIFY(f.ui->Position->width() >= f.ui->Position->fontMetrics().horizontalAdvance(f.ui->Position->text()));
        m->Button6->click();
        QTRY_VERIFY_WITH_TIMEOUT(d->isMoving(), 3000);
        m->Button12->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d->isMoving(), 3000);
    }

    // A reply lost in the middle of a cycle: the watchdog armed by the cycle
    // ends the stall, the probe finds the drive, and the poll runs again.
    void lostReplyInAPollCycle() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        // A cycle of its own, so that the lost reply falls in its middle.
        f.Poll.hold();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 3000);
        fx.sim->dropReplyIn(4);
        f.Timer3Timer();
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.head() && f.Queue.head()->text == "#P12?\r", 3000);
        QTest::qWait(300);
        QCOMPARE(f.Queue.head()->text, QByteArray("#P12?\r"));
        QVERIFY(f.Status->Polling.cycleInFlight());
        QVERIFY(!f.Poll.cycleTimer.isActive());
        QVERIFY(f.link.connectionWatchdog.isActive());
        QCOMPARE(f.link.connectionWatchdog.interval(), 10000);
        // The cycle waits for the lost reply until the watchdog gives up; its
        // 10 s are shortened here.
        const int inputsBefore = count(fx.allWritten(), "P1300?");
        f.link.connectionWatchdog.setInterval(300);
        f.link.connectionWatchdog.stop();
        f.link.connectionWatchdog.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);
        QCOMPARE(f.ui->Label2->text(), f.S.text(74));
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive() && f.S.DriveAddress == "1", 5000);
        QTRY_VERIFY_WITH_TIMEOUT(count(fx.allWritten(), "P1300?") >= inputsBefore + 2, 5000);
        QVERIFY(f.S.PollingActive);
    }

    // A traced motion command gives the step button back only when the poll
    // reports the drive in position.
    void tracedMotionWaitsForInPosition() {
        MainWindowFixture fx("COM1=inproc:a", directIni({1}));
        TForm1& f = openManualWindow(fx);
        f.BitBtn1Click();  // the program editor, which reads the drive's program
        QTRY_VERIFY_WITH_TIMEOUT(!f.S.ProgramReadActive && f.Queue.empty(), 5000);
        f.Program->setEditorText(QStringLiteral("ON\nV=50 W=1000 E\nOFF\n"));
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Program->Control.downloadRunning() && f.Queue.empty() && f.isEnabled(), 10000);
        f.ui->Button12->click();  // trace on
        for (const char* command : {"V=50", "W=1000", "E"}) {
            QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button14->isEnabled(), 5000);
            f.ui->Button14->click();
            QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label12->text() == command, 5000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button14->isEnabled(), 5000);
        f.ui->Button14->click();  // E: the drive moves for about 2 s
        QTRY_VERIFY_WITH_TIMEOUT(f.Status->Polling.positionAnimation.isActive(), 3000);
        QVERIFY(!f.ui->Button14->isEnabled());
        QVERIFY(!f.S.MotionDone);
        QTRY_VERIFY_WITH_TIMEOUT(f.Form2->ui->Label1->text() == "In Position", 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button14->isEnabled() && f.S.MotionDone, 3000);
        QCOMPARE(fx.sim->drive(1)->valueText("P51").toInt(), 1000);
    }
};

QTEST_MAIN(TestManualWindow)
#include "test_manual_window.moc"
