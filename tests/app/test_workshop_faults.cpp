// Faults seen in the workshop, in the running window against the simulated
// line, each under three reply timings (the "ok" with its value, 10 ms
// after it, every byte on its own) on RS-232 and on a bus of three: a Stop
// behind a lost reply, a controller message left open while a program or
// parameter write or an editor value waits behind it, a watchdog during
// program entry, and the encoder set-up's test state. Each checks what
// reached the line and what the drive holds afterwards.
#include "MainWindowFixture.h"

#include "app/EncoderDisplay.h"
#include "app/windows/ManualDisplay.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/pages/ProgramPage.h"
#include "app/windows/Unit2.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit4.h"
#include "program/ProgramText.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"
#include "ui_Unit4.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(SimBusOptions)

namespace {

QByteArray directIni(const SimBusOptions& o) {
    QByteArray list;
    for (int d : o.addresses) list += QByteArray::number(d) + ",";
    return "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\nHardwarehandshake=0\r\n"
           "Anzahl DRIX=" +
           QByteArray::number(o.addresses.size()) + "\r\nDRIXNr=" + list + "\r\nRS485=" + (o.rs485 ? "1" : "0") +
           "\r\nDRIX_HILFE=h.hlp\r\nDRIX_HELP=e.hlp\r\n";
}

// Every row: the line and the reply timing.
void lineTimings() {
    QTest::addColumn<SimBusOptions>("options");
    SimBusOptions single;
    SimBusOptions bus;
    bus.addresses = {1, 2, 3};
    bus.rs485 = true;
    // DRIX_FAULT_LINE=rs232 or rs485 runs one line only, so that ctest runs both side by side.
    const QByteArray only = qgetenv("DRIX_FAULT_LINE");
    for (const auto& [lineName, line] : {std::pair{"RS-232", single}, std::pair{"RS-485 bus 1, 2, 3", bus}}) {
        if (!only.isEmpty() && (only == "rs485") != line.rs485) continue;
        SimBusOptions together = line, later = line, byteWise = line;
        together.ackGapMs = kAckTogether;
        later.ackGapMs = 10;
        byteWise.faults.byteByByte = true;
        QTest::addRow("%s, ok with its value", lineName) << together;
        QTest::addRow("%s, ok 10 ms later", lineName) << later;
        QTest::addRow("%s, byte by byte", lineName) << byteWise;
    }
}

// Connected from the settings file, list read, poll running.
TForm1& start(MainWindowFixture& fx, const SimBusOptions& o) {
    fx.attachSim(o);
    TForm1& f = fx.create();
    if (!QTest::qWaitFor([&] { return loaded(f); }, 30000)) qFatal("no connection");
    return f;
}

QByteArray addressOf(TForm1& f) {
    return "#" + f.S.DriveAddress;
}
SimDrive& driveOf(MainWindowFixture& fx, TForm1& f) {
    return *fx.sim->drive(f.S.DriveAddress.toInt());
}

// The window's running timers, as if the user left a message open for
// minutes: every one that is running fires a few times.
void letRunningTimersFire(TForm1& f) {
    const std::pair<QTimer*, void (TForm1::*)()> handlers[] = {
        {&f.Poll.cycleTimer, &TForm1::Timer3Timer},
        {&f.Status->Polling.positionAnimation, &TForm1::Timer4Timer},
        {&f.link.programLineTimeout, &TForm1::Timer7Timer},
        {&f.link.addressProbeTimeout, &TForm1::Timer8Timer},
        {&f.link.connectionWatchdog, &TForm1::Timer9Timer},
        {&f.link.reconnectProbe, &TForm1::Timer10Timer}};
    for (int i = 0; i < 3; ++i) {
        for (const auto& [timer, handler] : handlers)
            if (timer->isActive()) (f.*handler)();
        QTest::qWait(20);
    }
}

// The program view opened (which reads the drive's program), then `lines` in the editor.
void editProgram(TForm1& f, const QStringList& lines) {
    f.BitBtn1Click();
    QTRY_VERIFY_WITH_TIMEOUT(!f.S.ProgramReadActive && f.Queue.empty(), 5000);
    f.Program->setEditorText(program::editorText(lines));
}

bool shown(const TForm1& f, const QString& part) {
    for (const QString& m : f.ShownMessages)
        if (m.contains(part)) return true;
    return false;
}

// A command never reaches the line twice, nor any bare probe while a
// download holds program entry.
}

class TestWorkshopFaults : public QObject {
    Q_OBJECT
private slots:
    // Jogging; the reply to a poll query is lost; Stop goes on the line at
    // once, ahead of the stalled queue, and the drive stops. When the
    // watchdog later gives the lost query up, nothing the user meant is
    // named as lost, and the poll runs again.
    void stopOvertakesALostReply_data() { lineTimings(); }
    void stopOvertakesALostReply() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        TForm1& f = start(fx, options);
        f.ui->Manuell1->trigger();
        f.Form2->FormActivate();
        Ui::TForm2* m = f.Form2->ui;
        SimDrive& d = driveOf(fx, f);
        m->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(d.isOn(), 3000);
        m->Button6->click();
        QTRY_VERIFY_WITH_TIMEOUT(d.isMoving(), 3000);

        const int before = fx.sim->commandCount();
        fx.sim->dropNextReply();
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->commandCount() > before, 3000);
        QVERIFY(f.Queue.head() && f.Queue.headWritten());
        const QByteArray lost = f.Queue.head()->text;
        // Whatever the drive was going to say has gone; the query still waits.
        QTRY_VERIFY_WITH_TIMEOUT(!fx.sim->outputPending(), 3000);
        QVERIFY(f.Queue.head() && f.Queue.head()->text == lost);

        fx.written.clear();
        m->Button12->click();
        QCOMPARE(fx.written.value(0), addressOf(f) + "s\r");
        QTRY_VERIFY_WITH_TIMEOUT(!d.isMoving(), 3000);
        QCOMPARE(count(fx.allWritten(), "s\r"), 1);

        f.ShownMessages.clear();
        f.Timer9Timer();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 10000);
        QVERIFY(!d.isMoving());
        for (const QString& said : f.ShownMessages)
            QVERIFY2(!said.contains("s\"") && !said.contains(": s"), qPrintable(said));
    }

    // A line the drive rejects in the middle of a program write: while its
    // message is open no watchdog, poll or probe reaches the line (a probe
    // would be stored as an empty program line). Once confirmed, program
    // entry ends with quit, the drive holds no empty line, the lamp stays
    // red and the write is said to be incomplete.
    void messageHeldDuringProgramWrite_data() { lineTimings(); }
    void messageHeldDuringProgramWrite() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        TForm1& f = start(fx, options);
        SimDrive& d = driveOf(fx, f);
        QStringList lines{"ON", "W=1", "P9999=1"};
        for (int i = 2; i <= 20; ++i) lines << QStringLiteral("W=%1").arg(i);
        lines << "OFF";
        editProgram(f, lines);
        fx.written.clear();
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 10000);
        QVERIFY(d.programEntry());

        const QByteArray held = fx.allWritten();
        letRunningTimersFire(f);
        QCOMPARE(fx.allWritten(), held);
        QVERIFY(f.OKBottomDlg->isVisible());

        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(!d.programEntry() && f.Queue.empty() && f.isEnabled(), 10000);
        QCOMPARE(count(fx.allWritten(), "quit\r"), 1);
        for (const QString& line : d.programLines())
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(d.programLines().join('|')));
        // Only the rejected line is missing.
        lines.removeAll("P9999=1");
        QCOMPARE(d.programLines(), lines);
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("red"));
        QVERIFY(!f.Program->Control.downloadComplete());
        QVERIFY(loaded(f));
    }

    // The link is lost during a program write (a line's reply does not
    // come and the connection watchdog runs out): quit goes before any
    // probe, the drive leaves program entry without stored probes, the
    // lines that did not reach the drive are counted for the user, and the
    // lamp stays red.
    void watchdogDuringProgramEntry_data() { lineTimings(); }
    void watchdogDuringProgramEntry() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        TForm1& f = start(fx, options);
        SimDrive& d = driveOf(fx, f);
        QStringList lines{"ON"};
        for (int i = 1; i <= 30; ++i) lines << QStringLiteral("W=%1").arg(i);
        editProgram(f, lines);
        fx.sim->dropReplyTo(addressOf(f) + "W=5\r");
        f.ShownMessages.clear();
        fx.written.clear();
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(!fx.sim->armedFaultsPending() && !fx.sim->outputPending(), 5000);
        QVERIFY(d.programEntry());
        // The line watchdog and the connection watchdog both give up.
        f.Timer9Timer();
        QTRY_VERIFY_WITH_TIMEOUT(!d.programEntry(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f) && f.Queue.empty(), 15000);
        const QByteArray all = fx.allWritten();
        const qsizetype quitAt = all.indexOf("quit\r");
        QVERIFY(quitAt > all.indexOf("W=5\r"));
        QVERIFY2(!all.mid(all.indexOf("W=5\r"), quitAt - all.indexOf("W=5\r")).contains("W=6\r"), all.constData());
        for (const QString& line : d.programLines())
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(d.programLines().join('|')));
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("red"));
        QVERIFY2(shown(f, QStringLiteral("nicht vollständig")), qPrintable(f.ShownMessages.join('|')));
    }

    // A parameter file whose first row the drive rejects: its message stays
    // open while the watchdogs run; afterwards every other row reaches the
    // drive, and the list is read again.
    void messageHeldDuringTransfer_data() { lineTimings(); }
    void messageHeldDuringTransfer() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        fx.writeFile("set.par", "DRIX-Parameter\r\n"
                                "Motorstrom:P1010=999999 [ mA]\r\n"
                                "Spannung:P91 (V)=777\r\n"
                                "Beschleunigung:P47=1234\r\n");
        TForm1& f = start(fx, options);
        SimDrive& d = driveOf(fx, f);
        QVERIFY(f.Files->Sets.loadFrom(fx.dir.filePath("set.par")));
        fx.written.clear();
        f.ui->Button8->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 10000);
        const QByteArray held = fx.allWritten();
        letRunningTimersFire(f);
        // The transfer's own watchdog, shortened, runs out twice.
        f.Files->Sets.TransferWatchdog.setInterval(50);
        QTest::qWait(150);
        QCOMPARE(fx.allWritten(), held);
        QVERIFY(f.Files->Sets.TransferActive);

        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Files->Sets.TransferActive && loaded(f) && f.Queue.empty(), 15000);
        QCOMPARE(d.valueText("P91"), QStringLiteral("777"));
        QCOMPARE(d.valueText("P47"), QStringLiteral("1234"));
        QCOMPARE(d.valueText("P1010"), QStringLiteral("1000"));
        QVERIFY(fx.allWritten().contains("listp"));
    }

    // An editor value the drive rejects, its message open for long: nothing
    // else is sent meanwhile; afterwards the grid shows what the drive holds.
    void rejectedEditorValueHeld_data() { lineTimings(); }
    void rejectedEditorValueHeld() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        TForm1& f = start(fx, options);
        SimDrive& d = driveOf(fx, f);
        f.show();
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden(), 3000);
        f.BitBtn2Click();
        const int row = rowOf(f, "P1010");
        QVERIFY(row >= 0);
        auto* grid = f.ui->StringGrid2;
        grid->scrollToItem(grid->item(row, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 3)).center());
        QVERIFY(f.Editor->editor().isOpen());
        f.ui->Edit1->setText("999999");
        fx.written.clear();
        QTest::mouseClick(f.ui->Button9, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 5000);
        QVERIFY(fx.allWritten().contains(addressOf(f) + "P1010=999999\r"));
        const QByteArray held = fx.allWritten();
        letRunningTimersFire(f);
        QCOMPARE(fx.allWritten(), held);
        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f) && f.Queue.empty(), 10000);
        QCOMPARE(d.valueText("P1010"), QStringLiteral("1000"));
        QTRY_COMPARE_WITH_TIMEOUT(f.ui->StringGrid2->item(row, 3)->text(), QStringLiteral("1000"), 5000);
    }

    // The encoder set-up gives back every setting its test state changed,
    // however the "ok" after a value line is timed.
    void encoderGivesBackTheTestState_data() { lineTimings(); }
    void encoderGivesBackTheTestState() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx("COM1=inproc:a", directIni(options));
        fx.attachSim(options);
        for (SimDrive* d : fx.sim->drives())
            for (const char* s : {"P44=1", "P76=3", "P160=0", "P1054=0.5"}) d->execute(s);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        SimDrive& d = driveOf(fx, f);
        f.ui->EncoderAutoset1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.Form4->isVisible(), 15000);
        // Well inside the connection watchdog: no reply was left waiting.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QCOMPARE(d.valueText("P44"), QStringLiteral("1"));
        QCOMPARE(d.valueText("P76"), QStringLiteral("3"));
        QCOMPARE(d.valueText("P160"), QStringLiteral("0"));
        QCOMPARE(d.valueText("P1054").toDouble(), 0.25);
        for (SimDrive* other : fx.sim->drives()) {
            if (other == &d) continue;
            QCOMPARE(other->valueText("P44"), QStringLiteral("1"));
            QCOMPARE(other->valueText("P1054"), QStringLiteral("0.5"));
        }
    }
};

QTEST_MAIN(TestWorkshopFaults)
#include "test_workshop_faults.moc"
