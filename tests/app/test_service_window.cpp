// The terminal, master mode, version, about picture and help in the main
// window against the simulated drive.
#include "MainWindowFixture.h"

#include "app/HelpDisplay.h"
#include "app/ManualConfig.h"
#include "app/MasterDisplay.h"
#include "app/pages/TerminalPage.h"
#include "app/pages/TrafficLogDisplay.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit2.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "serial/InprocPort.h"
#include "ui_Unit1.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

namespace {}

class TestServiceWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> fx;
    TForm1* f = nullptr;

    void settle() {
        QTRY_VERIFY2_WITH_TIMEOUT(
            f->Queue.empty() && f->isEnabled(),
            qPrintable(QStringLiteral("head %1, enabled %2, messages %3, rx %4")
                           .arg(f->Queue.head() ? QString::fromLatin1(f->Queue.head()->text) : "-")
                           .arg(f->isEnabled())
                           .arg(f->ShownMessages.join(" | "))
                           .arg(QString::fromLatin1(f->S.RxText.toPercentEncoding()))),
            15000);
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<MainWindowFixture>("COM1=inproc:a", kAutoscan);
        fx->attachSim({});
        f = &fx->create();
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*f), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->ui->StringGrid2->isHidden(), 3000);
    }
    void cleanupTestCase() { fx.reset(); }

    // Typed in the input memo: one command a character, the answer shown,
    // polling held while typing; Up brings the line back.
    void terminalTypesAndShowsTheAnswer() {
        settle();
        f->ui->Terminal1->trigger();
        QVERIFY(f->S.TerminalOpen && f->ui->MemoTxD->isVisible() && f->ui->MemoRxD->isVisible());
        QCOMPARE(f->ui->MemoTxD->x(), f->ui->StringGrid2->x() + f->ui->StringGrid2->width());
        f->ui->MemoTxD->setFocus(Qt::MouseFocusReason);
        QVERIFY(f->S.TerminalTyping && !f->S.PollingActive);
        QVERIFY(f->ui->MemoRxD->toPlainText().isEmpty());
        settle();
        fx->written.clear();
        QTest::keyClicks(f->ui->MemoTxD, "#1ver");
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->ui->MemoRxD->toPlainText().contains("Version 150612"), 3000);
        const QList<QByteArray> sent = fx->written.mid(0, 6);
        QCOMPARE(sent, (QList<QByteArray>{"#", "1", "v", "e", "r", "\r"}));
        QVERIFY(!f->ui->MemoRxD->toPlainText().contains('\n' + QStringLiteral("\n")));
        QVERIFY(f->ui->MemoTxD->toPlainText().endsWith("#1ver\n"));
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Up);
        QVERIFY(f->ui->MemoTxD->toPlainText().endsWith("#1ver\n#1ver"));
        fx->written.clear();
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Return);
        QCOMPARE(fx->written.mid(0, 6), (QList<QByteArray>{"#", "1", "v", "e", "r", "\r"}));
        QTRY_COMPARE_WITH_TIMEOUT(f->ui->MemoRxD->toPlainText().count("Version 150612"), 2, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(f->ui->MemoRxD->toPlainText().contains(QRegularExpression("ok\\d?\n$")), 3000);

        // Leaving the memo lets the poll run again, unless Button18 holds it.
        f->ui->BitBtn2->setFocus(Qt::TabFocusReason);
        QVERIFY(!f->S.TerminalTyping && f->S.PollingActive);
        QTest::mouseClick(f->ui->Button18, Qt::LeftButton);
        QCOMPARE(f->ui->Button18->text(), QStringLiteral("RS232 Start"));
        f->ui->MemoTxD->setFocus(Qt::MouseFocusReason);
        f->ui->BitBtn2->setFocus(Qt::TabFocusReason);
        QVERIFY(!f->S.PollingActive && !f->Poll.cycleTimer.isActive());
        QTest::mouseClick(f->ui->Button18, Qt::LeftButton);
        QCOMPARE(f->ui->Button18->text(), QStringLiteral("RS232 Stop"));
        QVERIFY(f->S.PollingActive);
    }

    // Another window activated while the terminal's input has the focus lets
    // the poll run; coming back holds it again and keeps the output. What
    // follows p1716= goes out as typed but stands in the input as stars.
    void terminalLeftForAnotherWindow() {
        settle();
        f->Terminal1Click();
        QApplication::setActiveWindow(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->ui->MemoTxD->setFocus(Qt::MouseFocusReason);
        QVERIFY(f->S.TerminalTyping && !f->S.PollingActive);
        f->ui->MemoRxD->setPlainText(QStringLiteral("kept"));
        f->ui->Manuell1->trigger();
        QApplication::setActiveWindow(f->Form2);
        QTRY_VERIFY_WITH_TIMEOUT(!f->S.TerminalTyping && f->S.PollingActive, 2000);
        fx->written.clear();
        QTRY_VERIFY_WITH_TIMEOUT(fx->allWritten().contains("#P1300?\r"), 5000);
        QApplication::setActiveWindow(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->S.TerminalTyping && !f->S.PollingActive, 2000);
        QVERIFY(f->ui->MemoRxD->toPlainText().startsWith(QStringLiteral("kept")));
        f->Form2->hide();

        settle();
        fx->written.clear();
        QTest::keyClicks(f->ui->MemoTxD, "#1p1716=4711");
        QCOMPARE(fx->allWritten(), QByteArray("#1p1716=4711"));
        QVERIFY(f->ui->MemoTxD->toPlainText().endsWith(QStringLiteral("#1p1716=****")));
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Return);
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Up);
        QVERIFY(f->ui->MemoTxD->toPlainText().endsWith(QStringLiteral("\n#1p1716=****")));
        QVERIFY(!f->ui->MemoTxD->toPlainText().contains(QStringLiteral("4711")));
        QTest::keyClick(f->ui->MemoTxD, Qt::Key_Down);
        f->ui->BitBtn2->setFocus(Qt::TabFocusReason);
        f->Button13Click();
    }

    // Without drive 200 on the line the Master menu stays off, also after
    // the parameter editor, which switches the menus, has been closed.
    void masterMenuNeedsDrive200() {
        settle();
        QVERIFY(!f->S.Address200Present);
        QVERIFY(!f->ui->Master1->isEnabled() && !f->ui->Master1->menuAction()->isEnabled());
        auto* grid = f->ui->StringGrid2;
        const int row = rowOf(*f, QStringLiteral("P1010"));
        QVERIFY(row > 0);
        grid->scrollToItem(grid->item(row, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 3)).center());
        QVERIFY(!f->ui->Button9->isHidden());
        f->ui->Edit1->setText(QStringLiteral("12x5"));
        QTest::keyClick(f->ui->Edit1, Qt::Key_Return);
        // The reason a value is refused stands readable under the field.
        auto* reason = f->findChild<QLabel*>(QStringLiteral("EntryProblem"));
        QVERIFY(reason && reason->isVisible());
        QVERIFY(reason->height() >= reason->heightForWidth(reason->width()) && reason->height() > 0);
        QVERIFY(reason->geometry().bottom() < f->ui->Button9->y());
        f->ui->Button10->click();
        QVERIFY(f->ui->Manuell1->isEnabled());
        QVERIFY(!f->ui->Master1->isEnabled() && !f->ui->Master1->menuAction()->isEnabled());
        f->S.Address200Present = true;
        f->setMasterEnabled(true);
        QVERIFY(f->ui->Master1->menuAction()->isEnabled());
        f->S.Address200Present = false;
        f->setMasterEnabled(true);
    }

    // Text holding "**" that is no message is counted and shown in the
    // traffic view, never in a box; a Stop nobody confirms is an alarm.
    void lineNoiseAndAnUnansweredStop() {
        settle();
        const qsizetype boxes = f->ShownMessages.size();
        f->Traffic->show();
        InprocPort::find("a")->deliver(QByteArray("**\x01\x02\x7f garbage\r"));
        QTRY_COMPARE_WITH_TIMEOUT(f->link.NoiseDiscarded, 1, 3000);
        QVERIFY(!f->OKBottomDlg->isVisible() && !f->S.DialogMessageMode);
        QCOMPARE(f->ShownMessages.size(), boxes);
        f->Traffic->refresh();
        QVERIFY(f->Traffic->text()->toPlainText().contains(QStringLiteral("NOISE")));
        QVERIFY(f->Traffic->findChildren<QLabel*>().last()->text().contains(QStringLiteral("1 x")));
        f->Traffic->hide();

        f->urgentCommandUnanswered("#1s\r");
        QCOMPARE(f->ShownMessages.size(), boxes + 1);
        auto* alarm = f->findChild<QMessageBox*>(QStringLiteral("AlarmBox"));
        if (!alarm)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "AlarmBox") alarm = qobject_cast<QMessageBox*>(w);
        QVERIFY(alarm && alarm->isVisible());
        QVERIFY(alarm->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(alarm->text().contains(QStringLiteral("\"s\"")));
        alarm->close();
    }

    // The version read at connection, shown for a while in place of the interface text.
    void versionShown() {
        settle();
        QCOMPARE(f->ui->Label18->text(), QStringLiteral("Version 150612"));
        QCOMPARE(f->S.FirmwareVersion, 61512);
        f->ui->DRIXVersion1->trigger();
        QVERIFY(f->ui->Label18->isVisible() && !f->ui->Label2->isVisible());
        f->Manual->Logic.AddressPromptEnd.setInterval(1);
        QTRY_VERIFY_WITH_TIMEOUT(!f->ui->Label18->isVisible() && f->ui->Label2->isVisible(), 2000);
    }

    // The picture over the grid and the terminal hides both and brings both back.
    void aboutPictureHidesAndRestores() {
        settle();
        f->Terminal1Click();
        QVERIFY(f->ui->StringGrid2->isVisible() && f->ui->MemoRxD->isVisible());
        f->ui->Brenka1->trigger();
        QVERIFY(f->ui->Image1->isVisible());
        QVERIFY(!f->ui->StringGrid2->isVisible() && !f->ui->MemoRxD->isVisible() && !f->ui->BitBtn1->isVisible());
        QVERIFY(f->titlePictureTimer.isActive());
        f->Timer6Timer();
        QVERIFY(!f->ui->Image1->isVisible());
        QVERIFY(f->ui->StringGrid2->isVisible() && f->ui->MemoRxD->isVisible() && f->ui->MemoTxD->isVisible());
        QVERIFY(f->ui->BitBtn1->isVisible() && f->ui->Label7->isVisible());
        f->Button13Click();
    }

    // F1 on a parameter row opens that parameter's entry, in the language shown.
    void f1OnAParameterRow_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("page");
        QTest::newRow("German") << 1 << "de-parameter-reference.html";
        QTest::newRow("English") << 2 << "en-parameter-reference.html";
    }
    void f1OnAParameterRow() {
        QFETCH(int, language);
        QFETCH(QString, page);
        settle();
        if (language == 1)
            f->Deutsch1Click();
        else
            f->english1Click();
        settle();
        const int row = rowOf(*f, "P1010");
        QVERIFY(row > 0);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->ui->StringGrid2->setCurrentCell(row, 1);
        f->ui->StringGrid2->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(f->ui->StringGrid2, Qt::Key_F1);
        QVERIFY(f->Help->Window && f->Help->Window->isVisible());
        const QUrl source = f->Help->Window->Browser->source();
        QCOMPARE(source.fileName(), page);
        QCOMPARE(source.fragment(), QStringLiteral("par-1010"));
        QVERIFY(f->Help->Window->Browser->toPlainText().contains("P1010"));
        // An open help window follows a language switch, on the same entry.
        const auto switchLanguage = [this](int to) {
            if (to == 1)
                f->Deutsch1Click();
            else
                f->english1Click();
        };
        switchLanguage(3 - language);
        QCOMPARE(f->Help->Window->Browser->source().fileName(), language == 1
                                                                    ? QStringLiteral("en-parameter-reference.html")
                                                                    : QStringLiteral("de-parameter-reference.html"));
        QCOMPARE(f->Help->Window->Browser->source().fragment(), QStringLiteral("par-1010"));
        switchLanguage(language);
        QCOMPARE(f->Help->Window->Browser->source().fileName(), page);
        f->Help->Window->hide();
        // The menu's help file: the contents page of the language.
        f->ui->Hilfedatei1->trigger();
        QCOMPARE(f->Help->Window->Browser->source().fileName(),
                 language == 1 ? QStringLiteral("DRIX_HILFE_2008.html") : QStringLiteral("DRIX_HELP_2008.html"));
        f->Help->Window->hide();
        f->Deutsch1Click();
    }

    // Everything received is written back once, except "#0R"; polling stays
    // off while master mode runs and after it when Button18 holds it.
    // Last: the simulated drive is taken off the line.
    void masterModeRelays() {
        settle();
        fx->simClock.stop();
        f->ui->Master1->setEnabled(true);  // as with a drive at address 200
        f->Terminal1Click();
        fx->written.clear();
        f->ui->ON1->trigger();
        QVERIFY(f->S.MasterMode && f->ui->Label19->isVisible() && f->busyBlink.isActive());
        QVERIFY(!f->ui->ON1->isVisible() && f->ui->OFF1->isVisible());
        QVERIFY(!f->ui->Manuell1->isEnabled() && !f->ui->Button18->isEnabled());
        QVERIFY(!f->S.PollingActive && f->Queue.empty());
        QCOMPARE(fx->written, QList<QByteArray>{"#0RUN\r"});
        // The line from here on comes from the drives of the bus, played here.
        InprocPort* port = InprocPort::find("a");
        port->onWrite = [this](const QByteArray& b) { fx->written << b; };
        fx->written.clear();
        f->ui->MemoRxD->clear();
        // One piece at a time, each read before the next arrives.
        port->deliver("#0R");
        QTRY_VERIFY_WITH_TIMEOUT(f->ui->MemoRxD->toPlainText() == "#0R", 2000);
        QVERIFY(fx->written.isEmpty());
        port->deliver("#3P5=1\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(fx->written.size(), 1, 2000);
        port->deliver("ok\r");
        QTRY_COMPARE_WITH_TIMEOUT(fx->written.size(), 2, 2000);
        QCOMPARE(fx->written, (QList<QByteArray>{"#3P5=1\r\n", "ok\r"}));
        QVERIFY(f->S.RxText.isEmpty());
        QVERIFY(f->ui->MemoRxD->toPlainText().startsWith("#0R#3P5=1"));

        // Button18 pressed before master mode ends keeps polling off after it.
        f->ui->Button18->setEnabled(true);
        f->Button18Click();
        fx->written.clear();
        f->ui->OFF1->trigger();
        QVERIFY(!f->S.MasterMode && !f->ui->Label19->isVisible() && f->ui->ON1->isVisible());
        QCOMPARE(fx->written, (QList<QByteArray>{"#200S\r", "#200\r", "#*s\r", "#200\r"}));
        QVERIFY(!f->S.PollingActive && f->ui->Manuell1->isEnabled());
        f->Button18Click();
        QVERIFY(f->S.PollingActive);
    }
};

QTEST_MAIN(TestServiceWindow)
#include "test_service_window.moc"
