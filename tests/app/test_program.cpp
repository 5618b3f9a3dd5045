// The sequence program in the main window against the simulated controller:
// write and read back, rejected lines, lines refused before anything is
// sent and lines left out, damaged files, trace, run control, teach-in, files,
// the overwrite question, a simulator that vanishes during a download, and
// closing with unsaved changes.
#include "MainWindowFixture.h"
#include "SimProcess.h"
#include "SimTimings.h"

#include "app/CloseGuard.h"
#include "app/pages/ProgramPage.h"
#include "app/windows/Unit3.h"
#include "program/ProgramText.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(SimBusOptions)

namespace {

// The main window connected to drive 1 of the simulated line, with the texts loaded.
TForm1& connectTo(MainWindowFixture& fx, const SimBusOptions& o) {
    fx.attachSim(o);
    fx.simClock.setInterval(1);
    TForm1& f = fx.create(false);
    f.S.StartDirectory = QDir::currentPath();
    f.init_Texte();
    f.Serial1->setCOMPort(1);
    f.Serial1->setBaudrate(o.baudRate);
    f.Serial1->setActive(true);
    f.S.DriveAddress = "1";
    f.S.SavedDriveAddress = "1";
    f.S.DriveCount = 1;
    f.S.Connected = true;
    f.S.RS485Mode = o.rs485;
    f.S.P1017Is2 = o.rs485;  // the drive's P1017 on RS-485
    f.setEnabled(true);
    return f;
}

ProgramPage& display(TForm1& f) {
    return *f.Program;
}

QString programText(int lines) {
    QStringList l{"L1 ON"};
    for (int i = 1; i < lines - 2; ++i) {
        switch (i % 4) {
        case 0: l << QStringLiteral("W=%1").arg(i * 10); break;
        case 1: l << QStringLiteral("O1=1 D=0.%1").arg(i % 10); break;
        case 2: l << QStringLiteral("L%1 X=%2").arg(i + 1).arg(i); break;
        default: l << QStringLiteral("IF X=%1 GS 3").arg(i); break;
        }
    }
    l << "L3 RT"
      << "GT 1";
    return program::editorText(l);
}

bool idle(TForm1& f) {
    return !f.Program->Control.downloadRunning() && !f.S.ProgramReadActive && f.Queue.empty() && !f.S.DialogMessageMode;
}

// Opens the editor view the first time (which reads the controller's program).
void openEditor(TForm1& f) {
    f.BitBtn1Click();
    QTRY_VERIFY_WITH_TIMEOUT(!f.S.ProgramReadActive && f.Queue.empty(), 5000);
}

QString selected(TForm1& f) {
    return f.ui->Memo2->textCursor().selectedText();
}
int selectedLine(TForm1& f) {
    return program::caretPosition(f.ui->Memo2->toPlainText(), f.ui->Memo2->textCursor().selectionStart()).line;
}

// Answers the next message box shown with `button`.
void answerNextBox(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [button] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->button(button)->click();
    });
}

// Clicks `button` in the first message box that shows one, whenever it
// comes; the flag tells whether it came.
std::shared_ptr<bool> answerBoxWhenShown(QMessageBox::StandardButton button) {
    auto answered = std::make_shared<bool>(false);
    // Owned by the application, so that one whose box never came goes with it.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, button, answered] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || !box->button(button)) continue;
            poll->stop();
            poll->deleteLater();
            *answered = true;
            box->button(button)->click();
            return;
        }
    });
    poll->start();
    return answered;
}

// How the drive's acknowledgement follows its reply.
SimBusOptions timing(const QString& profile) {
    SimBusOptions o;
    o.ackGapMs = profile == "ok later" ? 5 : kAckTogether;
    if (profile == "byte-wise") o.faults.byteByByte = true;
    // At the wire's pace, so that a write of a few hundred lines takes seconds.
    o.pace = true;
    return o;
}
const char* const kProfiles[] = {"ok together", "ok later", "byte-wise"};

// One drive at 115200 baud on the simulator's pseudo-terminal.
const QStringList kOneDrive = {"--baud", "115200", "--drives", "1"};
}

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    // A 999-line program goes to the controller and comes back the same; the
    // first read finds the simulator's empty program. On RS-485 the empty
    // program's listing is a bare "ok".
    void writeAndReadBack999Lines_data() {
        QTest::addColumn<bool>("rs485");
        QTest::newRow("RS-232") << false;
        QTest::newRow("RS-485") << true;
    }
    void writeAndReadBack999Lines() {
        QFETCH(bool, rs485);
        MainWindowFixture fx;
        SimBusOptions o;
        o.rs485 = rs485;
        o.baudRate = 115200;
        TForm1& f = connectTo(fx, o);
        openEditor(f);
        QCOMPARE(f.ui->Memo2->toPlainText(), QString());
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("lime"));
        QVERIFY(f.S.PollingActive);
        QVERIFY(f.ui->Button12->isVisibleTo(&f));
        QVERIFY(f.ui->Label3->isHidden());

        const QString text = programText(999);
        display(f).setEditorText(text);
        f.ui->Liste_Speichern->click();
        QVERIFY(f.ui->Label4->isVisibleTo(&f));
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 60000);
        const QStringList written = fx.sim->drive(1)->programLines();
        QCOMPARE(written.size(), 999);
        QCOMPARE(written, program::editorLines(text));
        QVERIFY(f.isEnabled());
        QVERIFY(f.S.PollingActive);
        QVERIFY(!f.link.programLineTimeout.isActive());
        QVERIFY(f.ui->Label4->isHidden());
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("lime"));

        display(f).setEditorText("something else\n");
        f.ui->DRIXffnen1->trigger();
        QVERIFY(f.ui->Label3->isVisibleTo(&f));
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 60000);
        QCOMPARE(f.ui->Memo2->toPlainText(), text);
        QCOMPARE(f.ui->Label11->text(), QStringLiteral("DRIX-EEProm Programm - Adresse 1"));
        QVERIFY(f.ui->Label11->isVisibleTo(&f));
        QVERIFY(f.S.PollingActive);
        QVERIFY(!f.Program->Control.hasUnsavedChanges());
    }

    // The listing's "IF RUN" comes back as "IF P0=1"; a line "#12 ON" is
    // sent without its address part and kept so in the editor.
    void listingAndHashRulesInTheWindow() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("#12 ON\nL1 IF RUN GT 1\n\nOFF\n");
        f.Program->Control.writeProgramToDrive();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{" ON", "L1 IF RUN GT 1"}));
        QVERIFY(fx.allWritten().contains("#1 ON\r#1L1 IF RUN GT 1\r#1quit\r"));
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral(" ON\nL1 IF RUN GT 1\n\nOFF\n"));
        f.Program->DRIXffnen1Click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral(" ON\nL1 IF P0=1 GT 1\n"));
    }

    // The position display counts editor lines, not wrapped screen lines,
    // wherever the caret goes by typing or by placing it.
    void positionDisplayFollowsTheCaret() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        const QString longLine = QString(400, QLatin1Char('A'));
        display(f).setEditorText(" ON\n" + longLine + "\n\nOFF");
        struct Place {
            int offset, line, column;
        };
        for (const Place& p : {Place{0, 1, 1}, Place{2, 1, 3}, Place{4 + 399, 2, 400}, Place{4 + 400 + 1, 3, 1},
                               Place{4 + 400 + 2 + 3, 4, 4}}) {
            QTextCursor c = f.ui->Memo2->textCursor();
            c.setPosition(p.offset);
            f.ui->Memo2->setTextCursor(c);
            QCOMPARE(f.ui->Label23->text(), QString::number(p.line));
            QCOMPARE(f.ui->Label26->text(), QString::number(p.column));
        }
        f.ui->Memo2->setFocus();
        QTest::keyClicks(f.ui->Memo2, "X1");
        QCOMPARE(f.ui->Label23->text(), QStringLiteral("4"));
        QCOMPARE(f.ui->Label26->text(), QStringLiteral("6"));
    }

    // The simulator refuses a line: it is found and selected, the message
    // names it and says the controller's program may be incomplete; after OK
    // the download goes on and the editor keeps every line.
    void rejectedLineIsSelected() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        const QString text = "ON\nW=100\nFOO 1\nOFF\n";
        display(f).setEditorText(text);
        f.ui->Liste_Speichern->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 10000);
        QVERIFY(f.S.DialogMessageMode);
        QCOMPARE(selected(f), QStringLiteral("FOO 1"));
        QCOMPARE(selectedLine(f), 2);
        const QString shown = f.OKBottomDlg->ui->Label1->text();
        QVERIFY2(shown.contains(f.S.text(73) + "3\n\"FOO 1\""), qPrintable(shown));
        QVERIFY(shown.startsWith("** unknown command: FOO"));
        QVERIFY(shown.contains(f.Program->Control.incompleteNote()));
        QCOMPARE(f.OKBottomDlg->windowTitle(), f.S.text(191));
        QVERIFY(!f.isEnabled());
        // Nothing of the message is cut off.
        QVERIFY(f.OKBottomDlg->ui->Label1->mapTo(f.OKBottomDlg, QPoint(0, f.OKBottomDlg->ui->Label1->height())).y() <
                f.OKBottomDlg->ui->OKBtn->y());
        // Above the main window and usable while it is disabled.
        QCOMPARE(f.OKBottomDlg->parentWidget(), &f);
        QVERIFY(f.OKBottomDlg->isEnabled() && f.OKBottomDlg->ui->OKBtn->isEnabled());
        QVERIFY(f.OKBottomDlg->ui->OKBtn->geometry().bottom() < f.OKBottomDlg->height());
        QVERIFY(f.OKBottomDlg->ui->Label1->height() >=
                f.OKBottomDlg->ui->Label1->heightForWidth(f.OKBottomDlg->ui->Label1->width()));

        f.OKBottomDlg->OKBtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{"ON", "W=100", "OFF"}));
        QCOMPARE(f.ui->Memo2->toPlainText(), text);
        QVERIFY(f.isEnabled());
        QVERIFY(f.S.PollingActive);
        QCOMPARE(f.Program->Control.rejectedLines(), 1);
        QVERIFY(!f.OKBottomDlg->ui->Image1->isVisibleTo(f.OKBottomDlg));
    }

    // A line that would carry a command of its own (to drive 7 of the bus,
    // or a control byte) is named before anything is sent: the drive keeps
    // its program and drive 7 its settings. "Zeile ausführen" refuses it too.
    // Lines after the program's end are named in a notice, and the drive
    // holds the lines up to there.
    void smuggledLinesAreRefusedAndLeftOutLinesNamed_data() {
        QTest::addColumn<SimBusOptions>("options");
        SimBusOptions bus;
        bus.addresses = {1, 7, 3};
        bus.rs485 = true;
        bus.baudRate = 115200;
        for (const auto& [name, o] : simTimings(bus)) QTest::addRow("RS-485 bus 1, 7, 3, %s", name) << o;
        SimBusOptions single;
        single.baudRate = 115200;
        single.ackGapMs = 5;
        QTest::newRow("RS-232, ok 5 ms later") << single;
    }
    void smuggledLinesAreRefusedAndLeftOutLinesNamed() {
        QFETCH(SimBusOptions, options);
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, options);
        openEditor(f);
        display(f).setEditorText("L1 ON\nW=10\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{"L1 ON", "W=10"}));

        for (const QString& text :
             {QStringLiteral("ON\nW=5 #7P1010=2222\nOFF\n"), QStringLiteral("ON\nW=5\u001b#7\nOFF\n"),
              QStringLiteral("#1ON\n#12#7P1010=2222\n")}) {
            display(f).setEditorText(text);
            f.ShownMessages.clear();
            fx.written.clear();
            f.ui->Liste_Speichern->click();
            QVERIFY(!f.OKBottomDlg->isVisible());
            QCOMPARE(f.ShownMessages.size(), 1);
            QVERIFY2(f.ShownMessages[0].contains("nichts wurde gesendet") && f.ShownMessages[0].contains("Zeile 2 (\""),
                     qPrintable(f.ShownMessages[0]));
            QCOMPARE(f.ui->Memo2->toPlainText(), text);  // the "#" rule changed nothing either

            // The caret on the refused line: "Zeile ausführen" sends nothing.
            display(f).selectText(int(text.indexOf('\n')) + 1, 0);
            f.ui->Button4->click();
            QCOMPARE(f.ShownMessages.size(), 2);
            QVERIFY2(f.ShownMessages[1].startsWith("Nicht gesendet: Zeile 2"), qPrintable(f.ShownMessages[1]));
            QVERIFY(f.isEnabled());
            QVERIFY(f.S.PollingActive);
            QVERIFY2(!fx.allWritten().contains("new") && !fx.allWritten().contains("P1010") &&
                         !fx.allWritten().contains("#7"),
                     fx.allWritten().constData());
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{"L1 ON", "W=10"}));
        for (int a : options.addresses) QCOMPARE(fx.sim->drive(a)->valueText("P1010"), QStringLiteral("1000"));

        // Lines after an empty one: sent up to there, the rest named.
        display(f).setEditorText("ON\nW=20\n\nOFF\nGT1\n\n");
        f.ShownMessages.clear();
        f.ui->Liste_Speichern->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{"ON", "W=20"}));
        QCOMPARE(f.ShownMessages.size(), 1);
        QCOMPARE(f.ShownMessages[0], QStringLiteral("Die Zeilen 3 bis 5 werden nicht in die DRIX geschrieben: das "
                                                    "Programm endet vor Zeile 3, die leer ist."));
    }

    // A binary, UTF-16 or cut-off file is named with the line where it
    // breaks; the editor keeps its text and nothing is sent.
    void damagedFileIsNotOpened_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10)
                                << "p.prg, Zeile 1: Steuerzeichen 0x7F";
        QTest::newRow("UTF-16") << QByteArray("\xff\xfeO\0N\0\r\0\n\0", 10) << "p.prg, Zeile 1: UTF-16-Text";
        QTest::newRow("cut off") << QByteArray("ON\r\nW=100\r\nW=10") << "p.prg, Zeile 3: bricht ohne Zeilenende ab";
    }
    void damagedFileIsNotOpened() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("L1 ON\n");
        fx.writeFile("p.prg", bytes);
        f.ShownMessages.clear();
        fx.written.clear();
        f.Program->Control.openProgramFile(fx.dir.filePath("p.prg"));
        QCOMPARE(f.ShownMessages.size(), 1);
        QVERIFY2(f.ShownMessages[0].contains(says), qPrintable(f.ShownMessages[0]));
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("L1 ON\n"));
        QVERIFY(!f.S.ConfirmOverwrite);
        QCOMPARE(fx.allWritten(), QByteArray());
    }

    // A jump to a missing label: the controller's "label" message ends the
    // download at once (window enabled, no time-out pending; the poll runs
    // again once the message is confirmed).
    void labelMessageEndsTheDownload() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("ON\nGT 5\nOFF\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(f.OKBottomDlg->isVisible(), 10000);
        QVERIFY(f.OKBottomDlg->ui->Label1->text().contains("label"));
        QVERIFY(!f.S.ProgramWriteActive);
        // The poll waits while the message is read, and goes on after it.
        QVERIFY(!f.S.PollingActive);
        QVERIFY(!f.link.programLineTimeout.isActive());
        QVERIFY(f.ui->Label4->isHidden());
        QVERIFY(!f.Program->Control.downloadRunning());
        f.OKBottomDlg->OKBtnClick();
        QVERIFY(f.S.PollingActive);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QVERIFY(f.isEnabled());
    }

    // A "label" message for a line in the middle of a download drops the
    // lines still waiting; "quit" still goes so that program entry ends.
    void labelMessageMidDownloadDropsTheRest() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "0";
        f.S.Connected = true;
        display(f).setEditorText("ON\nGT 5\nW=1\nW=2\n");
        f.Program->Control.DRIX_Programm_Speichern();
        f.link.handlePiece("#0TROFF\r\nok0\n\r");
        f.link.handlePiece("#0S\r\nok0\n\r");
        f.link.handlePiece("#0new\r\npgm\n\r");
        f.link.handlePiece("#0ON\r\npgm\n\r");
        f.link.handlePiece("#0GT 5\r\n** undefined label\n\r");
        QCOMPARE(f.Queue.size(), 2);
        QCOMPARE(f.Queue.head()->text, QByteArray("#0GT 5\r"));
        QVERIFY(f.S.DialogMessageMode);
        QVERIFY(!f.S.ProgramWriteActive);
        f.messageDialogConfirmed();
        QCOMPARE(f.Queue.head()->text, QByteArray("#0quit\r"));
    }

    // An empty program listed as the echo directly followed by "ok" ends the
    // read with an empty editor and the poll running again.
    void emptyProgramEchoThenOk() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "0";
        f.S.Connected = true;
        display(f).setEditorText("OLD\n");
        f.Program->DRIXffnen1Click();
        QVERIFY(f.S.ProgramReadActive);
        QVERIFY(!f.S.PollingActive);
        f.link.handlePiece("#0TROFF\r\nok0\n\r");
        f.link.handlePiece("#0p1028=40\r\nok0\n\r");
        f.link.handlePiece("#0list\r\nok0\n\r");
        QVERIFY(!f.S.ProgramReadActive);
        QVERIFY(f.S.PollingActive);
        QVERIFY(f.Queue.empty());
        QCOMPARE(f.ui->Memo2->toPlainText(), QString());
        QVERIFY(f.ui->Label3->isHidden());
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("lime"));
    }

    // A file opened while a read still runs is not overwritten by the
    // listing that arrives afterwards.
    void fileOpenedDuringAReadIsKept() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "0";
        f.S.Connected = true;
        fx.writeFile("a.prg", "FROM FILE\r\n");
        f.Program->DRIXffnen1Click();
        f.Program->Control.openProgramFile(fx.dir.filePath("a.prg"));
        for (const char* piece :
             {"#0TROFF\r\nok0\n\r", "#0p1028=40\r\nok0\n\r", "#0list\r\n\n\rON\n\rok0\n\r", "#0TROFF\r\nok0\n\r"})
            f.link.handlePiece(piece);
        QVERIFY(f.Queue.empty());
        QVERIFY(!f.S.ProgramReadActive);
        QVERIFY(f.S.PollingActive);
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("FROM FILE\n"));
    }

    // The download notice ends after 100 ms; a line already in flight keeps
    // its time-out, so that a line lost early still ends the download.
    void noticeEndKeepsTheLineTimeOut() {
        MainWindowFixture fx;
        TForm1& f = fx.create(false);
        f.Serial1->setCOMPort(1);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "0";
        f.S.Connected = true;
        display(f).setEditorText("ON\n");
        f.Program->Control.DRIX_Programm_Speichern();
        f.link.handlePiece("#0TROFF\r\nok0\n\r");
        f.link.handlePiece("#0S\r\nok0\n\r");
        QCOMPARE(f.Queue.head()->text, QByteArray("#0new\r"));
        QVERIFY(f.link.programLineTimeout.isActive());
        f.Program->Control.endWriteNotice();
        QVERIFY(f.link.programLineTimeout.isActive());
        QVERIFY(f.ui->Label4->isHidden());
        QVERIFY(f.isEnabled());
    }

    // New and open from the menu: New empties the editor only while a
    // controller is connected; the open dialog loads the chosen file and
    // switches trace mode off in the controller.
    void newAndOpenFromTheMenus() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("ON\n");
        f.ui->Fileffnen1->trigger();
        QCOMPARE(f.ui->Memo2->toPlainText(), QString());
        QCOMPARE(f.ui->Label11->text(), QString());
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("lime"));
        QVERIFY(f.S.ConfirmOverwrite);
        QVERIFY(f.ui->Button12->isHidden());
        f.S.Connected = false;
        display(f).setEditorText("ON\n");
        f.ui->Fileffnen1->trigger();
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("ON\n"));
        f.S.Connected = true;

        fx.writeFile("a.prg", "L1 ON\r\nGT 1\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        fx.written.clear();
        f.ui->N1->trigger();
        auto* dialog = f.findChild<QFileDialog*>("OpenDialog1");
        QVERIFY(dialog);
        dialog->selectFile(fx.dir.filePath("a.prg"));
        static_cast<QDialog*>(dialog)->accept();
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("L1 ON\nGT 1\n"));
        QVERIFY(fx.allWritten().startsWith("#1TROFF\r"));
        QVERIFY(f.ui->Label11->text().endsWith("a.prg"));
    }

    // Trace through a loop, a subroutine and a delay: after each step the
    // highlight stands on the command the simulator lists next.
    void traceFollowsTheSimulator() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("ON\nL1 D=3 GS 5\nGT 1\nL5 O1=1 RT\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);

        f.ui->Button12->click();
        QVERIFY(f.S.TraceMode);
        QVERIFY(f.ui->Memo2->isReadOnly());
        QVERIFY(f.ui->Button14->isVisibleTo(&f));
        QVERIFY(f.ui->Label12->isVisibleTo(&f));
        QCOMPARE(f.ui->Button12->text(), f.S.text(156));
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label12->text() == "ON" && f.ui->Button12->isEnabled(), 5000);
        QCOMPARE(selected(f), QStringLiteral("ON"));
        QVERIFY(fx.sim->drive(1)->traceMode());

        const QList<QPair<int, QString>> expected = {{1, "D=3"},  {1, "GS 5"}, {3, "O1=1"}, {3, "RT"},
                                                     {2, "GT 1"}, {1, "D=3"},  {1, "GS 5"}};
        for (const auto& [line, command] : expected) {
            QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button14->isEnabled(), 5000);
            const bool delay = f.ui->Label12->text() == "D=3";
            QElapsedTimer clock;
            clock.start();
            f.ui->Button14->click();
            QVERIFY(!f.ui->Button14->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label12->text() == command && f.Queue.empty(), 5000);
            QCOMPARE(selected(f), command);
            QCOMPARE(selectedLine(f), line);
            if (delay) {
                // D=3 holds the next step for 300 ms.
                QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button14->isEnabled(), 5000);
                QVERIFY2(clock.elapsed() >= 295, qPrintable(QString::number(clock.elapsed())));
            }
        }
        QCOMPARE(fx.sim->drive(1)->valueText("O1"), QStringLiteral("1"));

        // A click into the editor leaves the caret where the trace holds it.
        const int held = f.S.TraceCaret;
        QTest::mouseClick(f.ui->Memo2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.ui->Memo2->textCursor().position(), held);

        f.ui->Button12->click();
        QVERIFY(!f.S.TraceMode);
        QVERIFY(!f.ui->Memo2->isReadOnly());
        QVERIFY(f.ui->Button14->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        QVERIFY(!fx.sim->drive(1)->traceMode());
        QVERIFY(!fx.sim->drive(1)->programRunning());
    }

    // At the program's end the simulator lists nothing: trace mode ends by itself.
    void traceEndsWithTheProgram() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("ON\nOFF\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        f.ui->Button12->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label12->text() == "ON" && f.ui->Button14->isEnabled(), 5000);
        f.ui->Button14->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Label12->text() == "OFF" && f.ui->Button14->isEnabled(), 5000);
        fx.written.clear();
        f.ui->Button14->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.S.TraceMode, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        // The stop goes out at once, ahead of any poll query in flight; TROFF queues behind.
        const QByteArray w = fx.allWritten();
        QVERIFY2(w.contains("#1S\r") && w.indexOf("#1S\r") < w.lastIndexOf("#1TROFF\r"), w.constData());
        QCOMPARE(f.ui->Memo2->textCursor().position(), 0);
        QVERIFY(f.ui->Button14->isHidden());
        QVERIFY(!fx.sim->drive(1)->traceMode());
    }

    // Run and stop reach the simulator; "Zeile ausführen" selects the caret
    // line and sends it as it stands, behind "#".
    void runStopAndExecuteLine() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("L1 X=1 D=10 GT 1\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        f.ui->Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->drive(1)->programRunning(), 5000);
        // Stop goes out at once, although the answer to "run" is still on its way.
        fx.written.clear();
        f.ui->Button2->click();
        QCOMPARE(fx.written.value(0), QByteArray("#1s\r"));
        QTRY_VERIFY_WITH_TIMEOUT(!fx.sim->drive(1)->programRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty() && f.link.urgentRepliesOwed() == 0, 5000);

        display(f).setEditorText("ON\nD=3\nOFF");
        display(f).selectText(9, 0);
        fx.written.clear();
        f.ui->Button4->click();
        QCOMPARE(selected(f), QStringLiteral("OFF"));
        QCOMPARE(f.ui->Memo2->textCursor().selectionStart(), 7);
        QCOMPARE(f.S.TraceCaret, 7);
        QCOMPARE(fx.written.value(0), QByteArray("#OFF\r"));
    }

    // Teach-in inserts the drive's position, as the position display shows
    // it, as a new line above the caret line.
    void teachInInsertsThePosition() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        for (const char* c : {"#1ON\r", "#1W=1234\r", "#1E\r"}) f.link.send(c);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty() && fx.sim->drive(1)->inPosition(), 10000);
        const QString position = fx.sim->drive(1)->valueText("P51");
        QVERIFY(position.toInt() != 0);
        f.ui->Label5->setText(position + " ");  // as the status poll shows it
        display(f).setEditorText("ON\nE\n");
        display(f).selectText(3, 0);
        f.ui->Button16->click();
        QCOMPARE(f.ui->Memo2->toPlainText(), "ON\nW=" + position + "\nE\n");
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape1), QStringLiteral("red"));
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("red"));
        QVERIFY(f.Program->Control.hasUnsavedChanges());
        answerNextBox(QMessageBox::Yes);  // closing asks about the unsaved line
    }

    // Files: LF-only lines load like CR LF, the title shows the name, a
    // failed open or save changes nothing, a save writes CR LF; after opening,
    // writing asks first: cancel writes nothing and lets the poll run again,
    // OK writes.
    void filesAndTheOverwriteQuestion() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        fx.writeFile("lf.prg", "ON\nW=5\nOFF\n");
        const QString path = fx.dir.filePath("lf.prg");
        f.Program->Control.openProgramFile(path);
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("ON\nW=5\nOFF\n"));
        QCOMPARE(f.ui->Label11->text(), path.size() <= 50 ? path : "\\..." + path.right(50));
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("lime"));
        QVERIFY(f.S.ConfirmOverwrite);
        QVERIFY(f.ui->Button12->isHidden());

        const int messages = f.ShownMessages.size();
        f.Program->Control.openProgramFile(fx.dir.filePath("missing.prg"));
        QCOMPARE(f.ShownMessages.size(), messages + 1);
        QVERIFY(f.ShownMessages.last().contains("missing.prg"));
        QCOMPARE(f.ui->Memo2->toPlainText(), QStringLiteral("ON\nW=5\nOFF\n"));

        QTest::keyClicks(f.ui->Memo2, "X");
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("red"));
        f.Program->Control.saveProgramFile(fx.dir.filePath("no/such/folder/a.prg"));
        QCOMPARE(f.ShownMessages.size(), messages + 2);
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("red"));
        display(f).setEditorText("ON\nW=5\nOFF\n");
        f.Program->Control.saveProgramFile(fx.dir.filePath("out.prg"));
        QFile out(fx.dir.filePath("out.prg"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("ON\r\nW=5\r\nOFF\r\n"));
        QCOMPARE(ProgramPage::lampColour(f.ui->Shape2), QStringLiteral("lime"));

        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        fx.written.clear();
        f.ui->Liste_Speichern->click();
        QVERIFY(f.OKBottomDlg->isVisible());
        QVERIFY(f.OKBottomDlg->ui->CancelBtn->isVisibleTo(f.OKBottomDlg));
        QCOMPARE(f.OKBottomDlg->ui->Label1->text(), f.S.text(68));
        QCOMPARE(f.OKBottomDlg->windowTitle(), f.S.text(69));
        QVERIFY(!f.isEnabled());
        QVERIFY(!f.S.PollingActive);
        f.OKBottomDlg->ui->CancelBtn->click();
        QVERIFY(f.isEnabled());
        QVERIFY(f.S.PollingActive);
        QVERIFY(!fx.allWritten().contains("new"));

        f.ui->Liste_Speichern->click();
        f.OKBottomDlg->ui->OKBtn->click();
        QVERIFY(!f.S.ConfirmOverwrite);
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        QCOMPARE(fx.sim->drive(1)->programLines(), (QStringList{"ON", "W=5", "OFF"}));
        // Written since: the next write goes without the question.
        f.ui->Liste_Speichern->click();
        QVERIFY(!f.OKBottomDlg->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
    }

    // Closing the window with changes stored nowhere asks first.
    void closingWithUnsavedChangesAsks() {
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        f.show();
        QTest::keyClicks(f.ui->Memo2, "ON");
        QVERIFY(f.Program->Control.hasUnsavedChanges());
        answerNextBox(QMessageBox::No);
        QVERIFY(!f.close());
        QVERIFY(f.isVisible());
        QVERIFY(f.Serial1->Active());
        answerNextBox(QMessageBox::Yes);
        QVERIFY(f.close());
    }

    // Closing the window while the program is written asks: Finish keeps the
    // window until quit follows the last line; Abort sends no further line,
    // ends program entry with quit and closes, leaving the drive with the
    // lines it took. A quit that is never answered still closes the window
    // in bounded time, with quit sent again past the queue.
    void closingDuringAWrite_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("answer");
        for (const char* p : kProfiles)
            for (const char* a : {"finish", "abort"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(p, a))) << QString(p) << QString(a);
        QTest::newRow("ok later, abort, quit unanswered") << "ok later"
                                                          << "abort, quit unanswered";
    }
    void closingDuringAWrite() {
        QFETCH(QString, profile);
        QFETCH(QString, answer);
        const bool abort = answer.startsWith("abort");
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, timing(profile));
        openEditor(f);
        f.show();
        QStringList lines;
        for (int i = 1; i <= 300; ++i) lines << QStringLiteral("W=%1").arg(i);
        // The last line typed, so that the editor holds changes stored nowhere else.
        display(f).setEditorText(program::editorText(lines.mid(0, 299)));
        f.ui->Memo2->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.ui->Memo2, "W=300");
        QVERIFY(f.Program->Control.hasUnsavedChanges());
        f.ui->Liste_Speichern->click();
        SimDrive* d = fx.sim->drive(1);
        QTRY_VERIFY_WITH_TIMEOUT(d->programEntry() && fx.allWritten().count("#1W=") >= 30, 20000);

        QVERIFY(!f.close());
        QMessageBox* question = f.Closing->question();
        QVERIFY(question && question->isVisible());
        QVERIFY(question->text().startsWith(QStringLiteral("Das Programm wird gerade")));
        QVERIFY(question->text().contains(QStringLiteral("unvollständiges Programm")));
        if (answer.endsWith("quit unanswered")) fx.sim->dropReplyTo("quit");
        // The editor's program is then stored nowhere: closing asks about it.
        const auto unsavedAsked = abort ? answerBoxWhenShown(QMessageBox::Yes) : nullptr;
        question->findChild<QPushButton*>(abort ? "AbortButton" : "FinishButton")->click();
        if (!abort) QVERIFY(f.isVisible() && f.Program->Control.downloadRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible(), abort ? CloseGuard::kAbortWaitMs + 3000 : 60000);
        if (abort) QVERIFY(*unsavedAsked);

        QVERIFY(!d->programEntry());
        const QStringList stored = d->programLines();
        QCOMPARE(stored, lines.mid(0, stored.size()));
        const QByteArray all = fx.allWritten();
        const qsizetype quitAt = all.lastIndexOf("#1quit\r");
        QVERIFY(quitAt > 0);
        // quit follows the last line sent; no line goes after it.
        QVERIFY(all.indexOf("#1W=" + QByteArray::number(stored.size()) + "\r") < quitAt);
        QVERIFY(!all.mid(quitAt).contains("#1W="));
        if (abort) {
            QVERIFY(stored.size() < lines.size());
            QVERIFY(!all.contains("#1W=" + QByteArray::number(stored.size() + 1) + "\r"));
            QCOMPARE(all.count("#1quit\r"), answer.endsWith("quit unanswered") ? 2 : 1);
        } else {
            QCOMPARE(stored, lines);
            QCOMPARE(all.count("#1quit\r"), 1);
        }
    }

    // F12 is the program's Stop wherever the focus is in the window; its
    // hint says so in both languages.
    void stopKeyWhereverTheFocusIs_data() {
        QTest::addColumn<QString>("focus");
        for (const char* w : {"editor", "terminal"}) QTest::newRow(w) << QString(w);
    }
    void stopKeyWhereverTheFocusIs() {
        QFETCH(QString, focus);
        MainWindowFixture fx;
        TForm1& f = connectTo(fx, SimBusOptions{});
        openEditor(f);
        display(f).setEditorText("L1 X=1 D=10 GT 1\n");
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 10000);
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget* target = f.ui->Memo2;
        if (focus == "terminal") {
            f.Terminal1Click();
            target = f.ui->MemoTxD;
        }
        target->setFocus(Qt::MouseFocusReason);
        QVERIFY(target->hasFocus());
        f.ui->Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->drive(1)->programRunning(), 5000);
        fx.written.clear();
        QTest::keyClick(target, Qt::Key_F12);
        QCOMPARE(fx.written.value(0), QByteArray("#1s\r"));
        QTRY_VERIFY_WITH_TIMEOUT(!fx.sim->drive(1)->programRunning(), 5000);
        QVERIFY(!f.ui->MemoTxD->toPlainText().contains('s'));

        QVERIFY(f.ui->Button2->toolTip().contains(QStringLiteral("Taste F12")));
        f.english1Click();
        QVERIFY(f.ui->Button2->toolTip().contains(QStringLiteral("key F12")));
    }

    // The simulator vanishes in the middle of a download: the line's time-out
    // ends it, the editor keeps its text, the user is told the program may be
    // incomplete, and once the simulator is back the tool reconnects and the
    // program goes over whole.
    void vanishDuringDownloadKeepsTheEditor() {
        QTemporaryDir tmp;
        SimProcess sim(tmp.path(), kOneDrive + QStringList{"--vanish-after", "40", "--return-after", "700"});
        MainWindowFixture fx("COM1=" + sim.link);
        TForm1& f = fx.create(false);
        f.S.StartDirectory = QDir::currentPath();
        f.init_Texte();
        f.Serial1->setCOMPort(1);
        f.Serial1->setBaudrate(115200);
        f.Serial1->setActive(true);
        f.S.DriveAddress = "1";
        f.S.SavedDriveAddress = "1";
        f.S.DriveCount = 1;
        f.S.Connected = true;
        f.setEnabled(true);
        f.link.programLineTimeout.setInterval(1000);

        const QString text = programText(120);
        display(f).setEditorText(text);
        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(!f.Serial1->Active(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Program->Control.downloadRunning(), 10000);
        QVERIFY(f.Queue.empty());
        QVERIFY(f.ShownMessages.last().contains(f.Program->Control.incompleteNote()));
        QCOMPARE(f.ui->Memo2->toPlainText(), text);
        QVERIFY(f.isEnabled());
        QVERIFY(f.S.PollingActive);

        // The status poll's watchdog notices the lost line.
        f.link.connectionWatchdog.setInterval(200);
        f.link.connectionWatchdog.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        f.link.connectionWatchdog.stop();

        f.Program->Control.DRIX_Programm_Speichern();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 20000);
        QCOMPARE(f.Program->Control.rejectedLines(), 0);
        f.Program->DRIXffnen1Click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), 20000);
        QCOMPARE(f.ui->Memo2->toPlainText(), text);
    }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
