// The parameter list read from the simulated controller and shown in the
// basic and the full view, in German and English.
#include "MainWindowFixture.h"

#include "app/windows/Unit2.h"
#include "app/windows/Unit3.h"
#include "connection/DeviceSearch.h"
#include "app/pages/ParameterPage.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"

#include <QTest>

namespace {
// Every parameter row of the grid as shown shows a description, a name and a value.
void verifyRowsDescribed(TForm1& f) {
    int parameters = 0;
    for (int r = 0; r < f.ui->StringGrid2->rowCount(); ++r) {
        // Column 0 holds the description, column 1 the name, column 3 the value. A row without a
        // name is no parameter, so it is neither checked nor counted.
        if (cell(f, r, 1).isEmpty()) continue;
        ++parameters;
        // QVERIFY2 returns only from this helper when it fails: the calling test is marked as
        // failed but runs on.
        QVERIFY2(!cell(f, r, 0).isEmpty(),
                 qPrintable("no description in row " + QString::number(r) + " " + cell(f, r, 1)));
        QVERIFY2(!cell(f, r, 3).isEmpty(), qPrintable("no value in row " + QString::number(r) + " " + cell(f, r, 1)));
    }
    // Without a minimum, an empty grid would pass, since the loop would then check nothing.
    QVERIFY(parameters > 30);
}
}

// QTest runs each private slot as a test of its own. Every slot builds a new fixture and window,
// so no language, view or drive value carries over to the next.
class TestParameterViews : public QObject {
    Q_OBJECT
private slots:
    void basicAndFullViewInBothLanguages() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        TForm1& f = fx.create();
        // Taken before the list is loaded: the growth by 22 is measured against this height.
        const int height = f.height();
        // The QTRY macros keep the event loop running while they wait, which lets timers and
        // replies through; a plain QVERIFY here would look once and fail.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QVERIFY(f.S.BasicViewSelected);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden() && f.ui->ProgressBar1->isHidden(), 3000);
        QCOMPARE(f.height(), height + 22);

        // Basic view: the groups of the layout, every parameter described.
        QCOMPARE(f.ui->StringGrid2->rowCount(), 55);
        // The first index of TextCatalogue is the language, 1 for German and 2 for English; the
        // second is the number of the text.
        QCOMPARE(cell(f, 0, 0), f.S.TextCatalogue[1][193]);
        QCOMPARE(cell(f, 1, 1), QStringLiteral("P1010"));
        QCOMPARE(cell(f, 18, 1), QStringLiteral("P91 (V)"));
        QCOMPARE(cell(f, 18, 2), QStringLiteral(" Hz"));
        verifyRowsDescribed(f);
        QCOMPARE(f.ui->Label7->text(), QStringLiteral("DRIX-EEProm Parameter - Adresse 1"));

        // The view button toggles to the full list and back.
        f.BitBtn2Click();
        QVERIFY(!f.S.BasicViewSelected);
        // Entry 0 of the parameter table has no grid row: grid row r shows entry r + 1. With a
        // ParamRowCount of 151 the grid would have 150 rows, 0 to 149, for entries 1 to 150.
        QCOMPARE(f.ui->StringGrid2->rowCount(), f.S.ParamRowCount - 1);
        QVERIFY(f.S.ParamRowCount > 150);
        verifyRowsDescribed(f);
        QCOMPARE(cell(f, 0, 1), QStringLiteral("P134"));
        f.BitBtn2Click();
        QVERIFY(f.S.BasicViewSelected);
        QCOMPARE(f.ui->StringGrid2->rowCount(), 55);

        // English: the same rows, English descriptions, P265 stored in the drive.
        fx.written.clear();
        f.english1Click();
        QCOMPARE(f.S.Language, std::uint8_t(2));
        QCOMPARE(cell(f, 0, 0), f.S.TextCatalogue[2][193]);
        QVERIFY(cell(f, 0, 0) != f.S.TextCatalogue[1][193]);
        verifyRowsDescribed(f);
        // The log was cleared just before the switch, so a match here cannot stem from the
        // start-up traffic.
        QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("#1P265=1\r"), 3000);
        f.BitBtn2Click();
        verifyRowsDescribed(f);
        // P1010 stands in row 1 of the basic view but elsewhere in the full list, which starts
        // with P134, so its row is searched by name.
        const int p1010 = [&] {
            for (int r = 0; r < f.ui->StringGrid2->rowCount(); ++r)
                if (cell(f, r, 1) == "P1010") return r;
            return -1;
        }();
        // Must come before the lookups below: with -1 they would read entry 0 and compare the
        // wrong description.
        QVERIFY(p1010 >= 0);
        QCOMPARE(cell(f, p1010, 0), f.S.ParameterDescriptions[2][p1010 + 1].Description);
        QVERIFY(cell(f, p1010, 0) != f.S.ParameterDescriptions[1][p1010 + 1].Description);
        // The bytes sent are not enough: the simulated drive itself must have taken the value.
        QTRY_VERIFY_WITH_TIMEOUT(fx.sim->drive(1)->valueText("P265") == "1", 3000);
    }

    void captionsFollowTheLanguage() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        // No simulator is attached, so the captions have to change without any controller.
        TForm1& f = fx.create();
        QCOMPARE(f.ui->Sprache1->title(), f.S.TextCatalogue[1][1]);
        QVERIFY(!f.S.Connected);
        fx.written.clear();
        f.english1Click();
        QVERIFY(!fx.allWritten().contains("P265"));  // not connected: nothing stored
        QCOMPARE(f.ui->Sprache1->title(), f.S.TextCatalogue[2][1]);
        QCOMPARE(f.ui->Button5->text(), f.S.TextCatalogue[2][21]);
        QCOMPARE(f.ui->BitBtn1->toolTip(), f.S.TextCatalogue[2][247]);
        QCOMPARE(f.windowTitle(), f.S.TextCatalogue[2][62] + " V2.13");
        f.Form2->show();
        QCOMPARE(f.Form2->windowTitle(), f.S.TextCatalogue[2][63]);
        QCOMPARE(f.Form2->ui->Button4->text(), f.S.TextCatalogue[2][29]);
        QCOMPARE(f.Form2->ui->Label56->text(), f.S.TextCatalogue[2][290]);
        f.Sprachauswahl_unit3();
        QCOMPARE(f.OKBottomDlg->windowTitle(), f.S.TextCatalogue[2][69]);
        QCOMPARE(f.OKBottomDlg->ui->Label1->text(), f.S.TextCatalogue[2][68]);
        f.Deutsch1Click();
        // Literals instead of catalogue entries: a wrong German text in the catalogue would
        // otherwise be compared with itself. The two blanks before the version belong to the
        // title.
        QCOMPARE(f.ui->Sprache1->title(), QStringLiteral("&Sprache"));
        QCOMPARE(f.windowTitle(), QStringLiteral("BRENKA - DRIX/KDRIX Ansteuerung  V2.13"));
    }

    // A drive that keeps English as its language turns the tool to English.
    void controllerLanguageIsAdopted() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        // Fed straight to the simulator before the window exists, so that the drive already holds
        // English when the start-up reads its parameters.
        fx.sim->feed("#1P265=1\r");
        QCOMPARE(fx.sim->drive(1)->valueText("P265"), QStringLiteral("1"));
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QCOMPARE(f.S.Language, std::uint8_t(2));
        QCOMPARE(f.ui->Sprache1->title(), f.S.TextCatalogue[2][1]);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden(), 3000);
        QCOMPARE(cell(f, 0, 0), f.S.TextCatalogue[2][193]);
    }

    void chunkedListingFromABus() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        SimBusOptions o;
        // Two drives, neither at address 1: the requests must carry the address 4, and the listing
        // is fetched in chunks instead of one single request.
        o.addresses = {4, 9};
        fx.attachSim(o);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(f), 30000);
        QVERIFY(!f.S.SingleListRequest);
        QVERIFY(fx.allWritten().contains("#4listp221.20\r"));
        QVERIFY(f.S.ParamRowCount > 150);
        f.Params->ffnen1Click();
        verifyRowsDescribed(f);
        // No row is left over from the chunks past the end.
        QVERIFY(cell(f, f.ui->StringGrid2->rowCount() - 1, 3) != "ok");
    }

    // The controller goes away during the listing: the load watchdog restarts
    // the whole start-up once.
    void interruptedListingEndsThroughTheWatchdog() {
        MainWindowFixture fx("COM1=inproc:a", kAutoscan);
        fx.attachSim({});
        InprocPort* port = InprocPort::find("a");
        // The handler installed so far is kept and called first, so the simulator still receives
        // every byte. The wrapper has to be in place before the window is created, or it could
        // miss the listing request.
        auto forward = port->onWrite;
        port->onWrite = [forward, port](const QByteArray& b) {
            forward(b);
            // The zero timer lets the port vanish only once control is back in the event loop, not
            // in the middle of the write that is still running.
            if (b.contains("listp")) QTimer::singleShot(0, [port] { port->vanish(); });
        };
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(fx.allWritten().contains("#1listp\r"), 20000);
        // RetryOnce is still set while the first listing runs; its change to false shows that the
        // one retry has been used.
        QVERIFY(f.Search->RetryOnce);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Search->RetryOnce, 5000);
        // The retry is a new start-up with a new search.
        QCOMPARE(f.S.LinkState, std::uint8_t(1));
        QVERIFY(f.ShownMessages.isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestParameterViews)
#include "test_parameter_views.moc"
