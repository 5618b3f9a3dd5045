// The whole parameter list against the simulated controller, in the main
// window: a parameter file saved from one drive and written to another, the
// reset's two questions, the EEPROM store, a file that would change a
// drive's address or outputs or smuggle a reset, a transfer whose last
// command is rejected, and the encoder auto set-up.
#include "MainWindowFixture.h"
#include "SimTimings.h"
#include "SmuggledParameterFile.h"

#include "app/EncoderDisplay.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/pages/ParameterPage.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit4.h"
#include "parameters/ParameterAliases.h"
#include "ui_Unit1.h"
#include "ui_Unit4.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

Q_DECLARE_METATYPE(SimBusOptions)

namespace {
// Answers the next modal dialog as soon as it is up.
void answerNextDialog(std::function<void(QWidget*)> answer) {
    // Owned by the application, so that one whose box never came goes with it.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(w);
        }
    });
    poll->start();
}

void answerFileDialog(const QString& path) {
    answerNextDialog([path](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        QVERIFY(d);
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
    });
}

// The value of the grid row whose parameter (as sent) is `name`.
QString gridValue(TForm1& f, const QString& name) {
    const ParamGrid& g = f.Params->Grid;
    for (int r = 1; r < g.rowCount(); ++r)
        if (params::inverseAlias(g.cell(ParamGrid::colName, r)) == name) return g.cell(ParamGrid::colValue, r);
    return {};
}

// The value of a parameter in the stored list, whichever view is shown.
QString listValue(TForm1& f, const QString& name) {
    const int plane = f.S.Language == 2 ? 2 : 1;
    for (int r = 1; r < f.S.ParamRowCount; ++r)
        if (params::inverseAlias(f.S.ParameterDescriptions[plane][r].Key) == name)
            return f.S.ParameterDescriptions[plane][r].Value;
    return {};
}

int listingsWritten(const MainWindowFixture& fx) {
    return int(fx.allWritten().count("listp"));
}

// Confirms every controller message until `done` holds.
bool confirmMessagesUntil(TForm1& f, const std::function<bool()>& done, int timeoutMs, int* confirmed = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        if (f.OKBottomDlg->isVisible()) {
            f.OKBottomDlg->OKBtnClick();
            if (confirmed) ++*confirmed;
        }
        QTest::qWait(10);
    }
    return true;
}

// Settings of drive A that differ from the simulator's defaults.
const QList<QPair<QString, QString>> kChanged{{"P1010", "2500"}, {"P91", "777"},   {"P47", "1234"},
                                              {"P44", "3"},      {"P1054", "0.5"}, {"P1034", "5"}};
}

class TestParameterSets : public QObject {
    Q_OBJECT
    QTemporaryDir files;

private slots:
    void fileFromOneDriveToAnother() {
        const QString path = files.filePath("drive-a.par");
        QByteArray saved;
        {
            MainWindowFixture fx("COM1=inproc:a", kAutoscan);
            fx.attachSim({});
            for (const auto& [name, value] : kChanged) fx.sim->drive(1)->execute(name + "=" + value);
            TForm1& f = fx.create();
            QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);

            // The menu's save: the full view, the dialog, the file, its name in Label7.
            answerFileDialog(path);
            f.ui->ParameterSpeichern1->trigger();
            QVERIFY(!f.S.BasicViewSelected);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            saved = file.readAll();
            QCOMPARE(f.ui->Label7->text(), "\\..." + path.right(26));

            // Store in EEPROM: one "psave" to the drive.
            fx.written.clear();
            f.ui->Button3->click();
            QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("#1psave\r"), 3000);
        }
        QVERIFY(saved.startsWith("DRIX-Parameter\r\n"));
        QVERIFY(saved.contains("P1010=2500 [ mA]\r\n"));
        QVERIFY(saved.contains(":P91 (V)=777"));
        QCOMPARE(saved.count("\r\n"), saved.count('\n'));

        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(gridValue(f, "P1010"), QStringLiteral("1000"));

        // Load: the file's rows in the grid, its name in Label7, Button8 offered.
        answerFileDialog(path);
        f.ui->Parameterffnen1->trigger();
        QCOMPARE(gridValue(f, "P1010"), QStringLiteral("2500"));
        QCOMPARE(f.ui->Label7->text(), "\\..." + path.right(26));
        QVERIFY(!f.ui->Button8->isHidden());
        QVERIFY(!f.ui->StringGrid2->isHidden());
        QCOMPARE(f.ui->StringGrid2->rowCount(), int(saved.count("\r\n")) - 1);

        // Transfer: polling off and the window held until the last row is
        // acknowledged; then the list is read back from drive B.
        fx.written.clear();
        f.ui->Button8->click();
        QVERIFY(!f.isEnabled());
        QVERIFY(!f.S.PollingActive);
        QVERIFY(!f.ui->Label8->isHidden());
        // The trace stop first; a poll query already on the line may still
        // be answered before it.
        QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("#1TROFF\r"), 3000);
        const QByteArray sent = fx.allWritten();
        QVERIFY2(!sent.left(sent.indexOf("#1TROFF\r")).contains('='), sent.constData());
        int confirmed = 0;
        QVERIFY(confirmMessagesUntil(
            f, [&] { return !f.Files->Sets.TransferActive && loaded(f) && listingsWritten(fx) > 0; }, 60000,
            &confirmed));
        QVERIFY(f.ui->Label8->isHidden());
        const QByteArray all = fx.allWritten();
        // The skip list: status words, read-only values, outputs, the reset.
        for (const char* never : {"P1004=", "P1031=", "P1043=", "P1046=", "P0=", "P2=", "P11=", "P12=", "P134=", "O"})
            QVERIFY2(!all.contains(QByteArray("#1") + never), never);
        for (const auto& [name, value] : kChanged) {
            QVERIFY2(all.contains("#1" + name.toLatin1() + "=" + value.toLatin1() + "\r"), qPrintable(name));
            QCOMPARE(QString::number(fx.sim->drive(1)->valueText(name).toDouble()), QString::number(value.toDouble()));
            QCOMPARE(gridValue(f, name).toDouble(), value.toDouble());
        }
        // Read back equal: every row the transfer writes has the file's value.
        const QStringList lines = QString::fromLatin1(saved).split("\r\n", Qt::SkipEmptyParts).mid(1);
        int compared = 0;
        for (const QString& line : lines) {
            const QString name = params::inverseAlias(line.section(':', -1).section('=', 0, 0));
            QString value = line.section('=', 1);
            if (value.contains(" [")) value = value.left(value.indexOf(" ["));
            if (!all.contains("#1" + name.toLatin1() + "=" + value.toLatin1() + "\r")) continue;
            QCOMPARE(gridValue(f, name), value);
            ++compared;
        }
        QVERIFY(compared > 100);
    }

    void resetAsksTwice_data() {
        QTest::addColumn<int>("first");   // answer to text 102
        QTest::addColumn<int>("second");  // answer to text 103, 0: not asked
        QTest::addColumn<bool>("reset");
        QTest::newRow("yes, OK: reset") << int(QMessageBox::Yes) << int(QMessageBox::Ok) << true;
        QTest::newRow("yes, cancel") << int(QMessageBox::Yes) << int(QMessageBox::Cancel) << false;
        QTest::newRow("no: the warning is not shown") << int(QMessageBox::No) << 0 << false;
    }
    void resetAsksTwice() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, reset);
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        fx.sim->drive(1)->execute("P1010=2500");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        fx.written.clear();

        QStringList asked;
        const auto answer = [&asked](int button) {
            answerNextDialog([&asked, button](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                asked << box->text();
                box->button(QMessageBox::StandardButton(button))->click();
            });
        };
        answer(first);
        if (second) QTimer::singleShot(0, [&] { answer(second); });
        f.ui->ResetParameter1->trigger();
        QStringList expected{f.S.text(102)};
        if (second) expected << f.S.text(103);
        QCOMPARE(asked, expected);

        // Declined or not, the list is read anew.
        QTRY_VERIFY_WITH_TIMEOUT(listingsWritten(fx) > 0 && loaded(f), 30000);
        QCOMPARE(fx.allWritten().contains("#1P1004=3\r"), reset);
        QCOMPARE(gridValue(f, "P1010"), reset ? QStringLiteral("1000") : QStringLiteral("2500"));
    }

    // A file that would change the drive's identity, switch its outputs or
    // smuggle a reset: the address and output rows are left out under every
    // name, the rows that are not one parameter and one number are named and
    // not sent, and the drive keeps its address, outputs and settings. The
    // last row is rejected: the transfer still ends once the message is
    // confirmed. On a bus the other drives are untouched.
    void fileNeverChangesIdentityOutputsOrResets_data() {
        QTest::addColumn<SimBusOptions>("options");
        for (const auto& [name, o] : simTimings()) QTest::addRow("RS-232, %s", name) << o;
        SimBusOptions bus;
        bus.addresses = {1, 7, 3};
        bus.rs485 = true;
        bus.ackGapMs = 5;
        QTest::newRow("RS-485 bus 1, 7, 3, ok 5 ms later") << bus;
    }
    void fileNeverChangesIdentityOutputsOrResets() {
        QFETCH(SimBusOptions, options);
        const QString path = files.filePath("smuggled.par");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kSmuggledParameterFile + "Zu gross:P1010=999999 [ mA]\r\n");
        file.close();

        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim(options);
        for (int address : options.addresses) fx.sim->drive(address)->execute("P1007=33");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 60000);
        const int address = f.S.DriveAddress.toInt();
        f.ShownMessages.clear();
        QVERIFY(f.Files->Sets.loadFrom(path));
        // Named once loaded, before the user relies on the file.
        QCOMPARE(f.ShownMessages.size(), 1);
        for (const char* row : {"P1014=1 P1004=3", "P1012=1#*P1004=3", "P1007=20 mA"})
            QVERIFY2(f.ShownMessages[0].contains(row), qPrintable(f.ShownMessages[0]));

        fx.written.clear();
        f.ui->Button8->click();
        QVERIFY(!f.isEnabled());
        int confirmed = 0;
        QVERIFY(confirmMessagesUntil(
            f, [&] { return !f.Files->Sets.TransferActive && loaded(f) && listingsWritten(fx) > 0; }, 60000,
            &confirmed));
        QCOMPARE(confirmed, 1);  // P1010=999999
        const QByteArray all = fx.allWritten();
        const QByteArray at = "#" + QByteArray::number(address);
        QVERIFY(all.contains(at + "P1010=2000\r"));
        QVERIFY(all.contains(at + "P1018=77\r"));
        QVERIFY(all.contains(at + "P1010=999999\r"));
        for (const char* never : {"P1004", "P1014=", "P1012=", "P1007=", "P1050=", "p1050",
                                  "P1201=", "O2=", "P1203=", "o4=", "p1205", "#*", "P00001050", "o06", "p01004"})
            QVERIFY2(!all.contains(never), never);
        for (int a : options.addresses) {
            SimDrive* drive = fx.sim->drive(a);
            QVERIFY2(drive, qPrintable(QString::number(a)));
            QCOMPARE(drive->valueText("P1050"), QString::number(a));
            for (const char* o : {"O1", "O2", "O3", "O4", "O5"}) QCOMPARE(drive->valueText(o), QStringLiteral("0"));
            QCOMPARE(drive->valueText("P1007"), QStringLiteral("33"));  // no reset
            QCOMPARE(drive->valueText("P1014"), QStringLiteral("0"));
            QCOMPARE(drive->valueText("P1010"), a == address ? QStringLiteral("2000") : QStringLiteral("1000"));
            QCOMPARE(drive->valueText("P1018"), a == address ? QStringLiteral("77") : QStringLiteral("50"));
        }
    }

    // A transfer whose answers stop: the window is given back and the link
    // is taken as lost, so the reconnect probe finds the drive again.
    void transferWithoutAnswersGivesTheWindowBack() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        f.Params->ffnen1Click();
        f.Files->Sets.TransferWatchdog.setInterval(200);
        f.ShownMessages.clear();
        fx.sim->dropNextReply();  // the trace stop that opens the transfer
        fx.written.clear();
        f.ui->Button8->click();
        QVERIFY(!f.isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.Files->Sets.TransferActive, 5000);
        QVERIFY(f.isEnabled());
        QVERIFY(f.ui->Label8->isHidden());
        QCOMPARE(f.ShownMessages.size(), 1);
        QVERIFY(f.ShownMessages[0].contains("antwortet nicht"));
        QVERIFY(!fx.allWritten().contains("P1010="));  // the rows behind it went with the queue
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && f.S.DriveAddress == "1" && f.S.PollingActive, 10000);
    }

    void encoderAutoSetup_data() {
        QTest::addColumn<double>("counts");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("factor");
        QTest::newRow("4 counts a unit") << 4.0 << 1 << "Encoder mit  200 Strichen"
                                         << "0.25000";
        QTest::newRow("reversed") << -4.0 << 2 << "Encoder with  200 increments"
                                  << "-0.25000";
        QTest::newRow("no encoder, German") << 0.0 << 1 << "Kein Encoder gefunden"
                                            << "1";
        QTest::newRow("no encoder, English") << 0.0 << 2 << "   No Encoder found"
                                             << "1";
    }
    void encoderAutoSetup() {
        QFETCH(double, counts);
        QFETCH(int, language);
        QFETCH(QString, message);
        QFETCH(QString, factor);
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions options;
        options.encoderCounts = counts;
        fx.attachSim(options);
        SimDrive* drive = fx.sim->drive(1);
        drive->execute(language == 1 ? "P265=0" : "P265=1");
        // Settings the test state changes, to be given back.
        for (const char* s : {"P44=1", "P76=3", "P160=0", "V=2000", "W=50", "P51=1000"}) drive->execute(s);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(int(f.S.Language), language);

        f.ui->EncoderAutoset1->trigger();
        QVERIFY(f.S.EncoderSetupActive);
        QVERIFY(f.S.TerminalOpen);
        QVERIFY(!f.ui->MemoRxD->isHidden());
        QCOMPARE(f.ui->MemoRxD->x(), f.ui->StringGrid2->x() + f.ui->StringGrid2->width());
        QVERIFY(!f.link.connectionWatchdog.isActive());

        QTRY_VERIFY_WITH_TIMEOUT(f.Form4->isVisible(), 10000);
        QCOMPARE(f.Form4->ui->Label1->text(), message);
        QCOMPARE(f.Form4->windowTitle(), QStringLiteral("Encoder"));
        QVERIFY(!f.S.EncoderSetupActive);
        QVERIFY(!f.S.TerminalOpen);
        QVERIFY(f.ui->MemoRxD->isHidden());
        QVERIFY(f.link.connectionWatchdog.isActive());
        QCOMPARE(f.link.connectionWatchdog.interval(), 10000);
        QVERIFY(f.S.PollingActive);
        QCOMPARE(listValue(f, "P1054"), factor);

        // What the test state changed is given back once the queue has drained.
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        const QByteArray all = fx.allWritten();
        QVERIFY(all.contains("#1V=100 W=360 E\r"));
        QCOMPARE(drive->valueText("P1054").toDouble(), factor.toDouble());
        QCOMPARE(drive->valueText("P44"), QStringLiteral("1"));
        QCOMPARE(drive->valueText("P76"), QStringLiteral("3"));
        QCOMPARE(drive->valueText("V"), QStringLiteral("2000"));
        QCOMPARE(drive->valueText("W"), QStringLiteral("50"));
        QCOMPARE(drive->valueText("P1029"), counts == 0 ? QStringLiteral("0") : QStringLiteral("2"));
        QVERIFY(all.contains("#1P51=1000\r"));

        // The pop-up goes after five seconds; then a new set-up may start.
        QVERIFY(f.Form4->Timer1.isActive());
        QCOMPARE(f.Form4->Timer1.interval(), 5000);
        QVERIFY(f.Encoder->Setup.EncoderStarted);
        f.Form4->Timer1Timer();
        QVERIFY(f.Form4->isHidden());
        QVERIFY(!f.Encoder->Setup.EncoderStarted);
    }

    // The P51 answer is lost: the set-up ends after its time-out, gives back
    // what it changed, says so, and the link watchdog runs again.
    void encoderSetupWithoutPositionAnswer() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        fx.sim->drive(1)->execute("P44=1");
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        f.Encoder->Setup.StepTimeoutMs = 300;

        f.ui->EncoderAutoset1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("#1P12?\r"), 5000);
        fx.sim->dropNextReply();  // the next command is the P51 query
        QTRY_VERIFY_WITH_TIMEOUT(f.Form4->isVisible(), 5000);
        QCOMPARE(f.Form4->ui->Label1->text(), QStringLiteral("Encoder Auto Setup: keine Antwort der DRIX"));
        QVERIFY(!f.S.EncoderSetupActive);
        QVERIFY(f.link.connectionWatchdog.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(f.Queue.empty(), 5000);
        const QByteArray all = fx.allWritten();
        QVERIFY(all.contains("#1P51?\r"));
        QVERIFY(all.contains("#1P1054=1\r"));
        QCOMPARE(fx.sim->drive(1)->valueText("P44"), QStringLiteral("1"));
        QCOMPARE(fx.sim->drive(1)->valueText("P1029"), QStringLiteral("0"));
        QVERIFY(f.S.Connected);

        // Started again while the pop-up still shows: the old result goes,
        // and its timer cannot disturb the new set-up.
        QVERIFY(f.Form4->Timer1.isActive());
        f.ui->EncoderAutoset1->trigger();
        QVERIFY(f.Form4->isHidden());
        QVERIFY(!f.Form4->Timer1.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(f.Form4->isVisible(), 5000);
        QCOMPARE(f.Form4->ui->Label1->text(), QStringLiteral("Encoder mit  200 Strichen"));
    }
};

QTEST_MAIN(TestParameterSets)
#include "test_parameter_sets.moc"
