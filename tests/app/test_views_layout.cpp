// The main window's views against the simulated drive: the order of the view
// switches in both languages, the language switch from the program view, the
// grid headings, the adjustment to the window width and the wait-message
// blinking.
#include "MainWindowFixture.h"

#include "app/pages/ParameterPage.h"
#include "ui_Unit1.h"

#include <QHeaderView>
#include <QTest>

namespace {
// Every parameter row shows its own description in the current language.
void verifyOwnDescriptions(TForm1& f) {
    const int plane = f.S.Language == 2 ? 2 : 1;
    int checked = 0;
    for (int r = 0; r < f.ui->StringGrid2->rowCount(); ++r) {
        const QString name = cell(f, r, 1);
        if (name.isEmpty()) continue;
        int i = 1;
        while (i < 201 && f.S.ParameterDescriptions[plane][i].Key != name) ++i;
        QVERIFY2(i < 201, qPrintable(name));
        QCOMPARE(cell(f, r, 0), f.S.ParameterDescriptions[plane][i].Description);
        ++checked;
    }
    QVERIFY(checked > 30);
}

void verifyHeadings(TForm1& f) {
    for (int c = 0; c < 4; ++c) QCOMPARE(f.ui->StringGrid2->horizontalHeaderItem(c)->text(), f.S.text(64 + c));
}
}

class TestViewsLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> fx;
    TForm1* f = nullptr;

    void settle() { QTRY_VERIFY_WITH_TIMEOUT(f->Queue.empty() && f->isEnabled(), 15000); }
    bool programView() const { return f->ui->Memo2->isVisible(); }
    bool parameterView() const { return f->ui->StringGrid2->isVisible(); }

private slots:
    void initTestCase() {
        fx = std::make_unique<MainWindowFixture>("COM1=inproc:a", kAutoscan);
        fx->attachSim({});
        f = &fx->create();
        f->show();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*f), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->ui->StringGrid2->isHidden(), 3000);
        QVERIFY(f->S.BasicViewSelected);
    }
    void cleanupTestCase() { fx.reset(); }

    // Basic view, then the program view, then English, then the parameter
    // view: each row carries its own English description.
    void languageSwitchFromTheProgramView_data() {
        QTest::addColumn<bool>("basic");
        QTest::newRow("basic view chosen") << true;
        QTest::newRow("full list chosen") << false;
    }
    void languageSwitchFromTheProgramView() {
        QFETCH(bool, basic);
        settle();
        f->Deutsch1Click();
        if (basic)
            f->Params->nachFunktionSortieren1Click();
        else
            f->Params->ffnen1Click();
        settle();
        f->BitBtn1Click();
        QVERIFY(programView());
        settle();
        f->english1Click();
        QVERIFY(programView());
        verifyHeadings(*f);
        f->BitBtn2Click();
        QVERIFY(parameterView() && !programView());
        QCOMPARE(f->S.BasicViewSelected, basic);
        verifyOwnDescriptions(*f);
        verifyHeadings(*f);
        f->Deutsch1Click();
        verifyOwnDescriptions(*f);
        verifyHeadings(*f);
    }

    // The drive's stored language, adopted at connection, sets the headings too.
    void headingsFollowTheAdoptedLanguage() {
        settle();
        f->Deutsch1Click();
        QCOMPARE(f->ui->StringGrid2->horizontalHeaderItem(0)->text(), f->S.TextCatalogue[1][64]);
        // The drive holds English; its answer to the query turns the tool.
        f->link.send("#1P265=1\r");
        f->link.send("#1P265?\r", rkSettingQuery);
        QTRY_COMPARE_WITH_TIMEOUT(f->S.Language, std::uint8_t(2), 3000);
        verifyHeadings(*f);
        QVERIFY(f->S.TextCatalogue[2][64] != f->S.TextCatalogue[1][64]);
        f->Deutsch1Click();
    }

    // PAR twice toggles the list; from the program view it keeps the list
    // shown last; the program is read at the first opening only; Button5
    // closes the current view; in both languages.
    void viewSwitchOrder_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }
    void viewSwitchOrder() {
        QFETCH(int, language);
        settle();
        if (language == 1)
            f->Deutsch1Click();
        else
            f->english1Click();
        f->BitBtn2Click();
        QVERIFY(parameterView());
        const bool before = f->S.BasicViewSelected;
        f->BitBtn2Click();
        QCOMPARE(f->S.BasicViewSelected, !before);
        f->BitBtn2Click();
        QCOMPARE(f->S.BasicViewSelected, before);
        verifyOwnDescriptions(*f);

        settle();
        fx->written.clear();
        const bool firstOpening = !f->EditorOpenedOnce;
        f->BitBtn1Click();
        QVERIFY(programView() && !parameterView() && f->ui->Button5->isVisible());
        // The terminal's controls follow the program editor's buttons.
        QCOMPARE(f->ui->MemoTxD->x(), f->ui->Button4->x() + f->ui->Button4->width() + 2);
        settle();
        QCOMPARE(fx->allWritten().contains("list\r"), firstOpening);
        settle();
        fx->written.clear();
        f->BitBtn2Click();
        QCOMPARE(f->S.BasicViewSelected, before);
        QVERIFY(parameterView() && !programView());
        QCOMPARE(f->ui->MemoTxD->x(), f->ui->StringGrid2->x() + f->ui->StringGrid2->width() + 2);
        f->BitBtn1Click();
        settle();
        QVERIFY(!fx->allWritten().contains("list\r"));

        // Closing the program view in trace mode ends the trace: TROFF, then s.
        settle();
        fx->written.clear();
        f->S.TraceMode = true;
        f->Button5Click();
        QVERIFY(!programView() && !parameterView() && !f->ui->Button5->isVisible());
        QVERIFY(!f->S.TraceMode);
        QTRY_VERIFY_WITH_TIMEOUT(fx->allWritten().contains("#1s\r"), 3000);
        const QByteArray all = fx->allWritten();
        QVERIFY2(all.indexOf("#1TROFF\r") >= 0 && all.indexOf("#1s\r") > all.indexOf("#1TROFF\r"), all.constData());
        f->BitBtn2Click();
        QVERIFY(parameterView());
        f->Button5Click();
        QVERIFY(!parameterView() && !f->ui->Button3->isVisible());
        f->BitBtn2Click();
        QVERIFY(parameterView());
        f->Deutsch1Click();
    }

    void windowAdjustment_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column0");
        QTest::addColumn<int>("gridFont");
        QTest::addColumn<int>("groupBoxFont");
        QTest::addColumn<int>("editorFont");
        QTest::addColumn<int>("groupHeight");
        QTest::newRow("800") << 800 << 270 << 9 << -1 << -1 << 45;
        QTest::newRow("850") << 850 << 350 << 8 << 9 << 8 << 45;
        QTest::newRow("950") << 950 << 350 << 8 << 8 << 8 << 60;
    }
    void windowAdjustment() {
        QFETCH(int, width);
        QFETCH(int, column0);
        QFETCH(int, gridFont);
        QFETCH(int, groupBoxFont);
        QFETCH(int, editorFont);
        QFETCH(int, groupHeight);
        // Fonts the narrow window leaves alone keep what they had.
        for (QWidget* w : {static_cast<QWidget*>(f->ui->GroupBox1), static_cast<QWidget*>(f->ui->RadioGroup1)}) {
            QFont font = w->font();
            font.setPointSize(11);
            w->setFont(font);
        }
        f->resize(width, f->height());
        QCOMPARE(f->width(), width);
        f->Fenster_Justieren();
        QCOMPARE(f->ui->StringGrid2->columnWidth(0), column0);
        QCOMPARE(f->ui->StringGrid2->font().pointSize(), gridFont);
        QCOMPARE(f->ui->GroupBox1->font().pointSize(), groupBoxFont < 0 ? 11 : groupBoxFont);
        QCOMPARE(f->ui->RadioGroup1->font().pointSize(), editorFont < 0 ? 11 : editorFont);
        QCOMPARE(f->SmallGroupHeight, groupHeight);
        QCOMPARE(f->ui->Label1->text(), QStringLiteral(" "));
        int columns = 0;
        for (int c = 0; c < 4; ++c) columns += f->ui->StringGrid2->columnWidth(c);
        QVERIFY(f->ui->StringGrid2->width() >= columns);
    }

    // While the list loads, the wait message, the progress bar, its
    // percentage, the view buttons, the close and store buttons and the
    // interface status overlap nothing, at both widths and in both languages.
    void nothingOverlapsDuringALoad_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("language");
        QTest::newRow("800 German") << 800 << 1;
        QTest::newRow("800 English") << 800 << 2;
        QTest::newRow("1366 German") << 1366 << 1;
        QTest::newRow("1366 English") << 1366 << 2;
    }
    void nothingOverlapsDuringALoad() {
        QFETCH(int, width);
        QFETCH(int, language);
        settle();
        if (language == 1)
            f->Deutsch1Click();
        else
            f->english1Click();
        f->BitBtn2Click();
        f->resize(width, f->height());
        f->Fenster_Justieren();
        f->Params->listingStarted();
        const QList<QWidget*> top = {f->ui->Label3,  f->ui->ProgressBar1, f->ui->Label17, f->ui->Button5,
                                     f->ui->Button3, f->ui->BitBtn1,      f->ui->BitBtn2, f->ui->BitBtn3,
                                     f->ui->Label2,  f->ui->Label6,       f->ui->Label7,  f->ui->StringGrid2};
        for (int i = 0; i < top.size(); ++i)
            for (int j = i + 1; j < top.size(); ++j) {
                if (top[i]->isHidden() || top[j]->isHidden()) continue;
                QVERIFY2(!top[i]->geometry().intersects(top[j]->geometry()),
                         qPrintable(top[i]->objectName() + " overlaps " + top[j]->objectName()));
            }
        QVERIFY(f->ui->Label3->isVisible() && f->ui->ProgressBar1->isVisible());
        // The message is not cut: its text fits the width it was given.
        QVERIFY(f->ui->Label3->fontMetrics().horizontalAdvance(f->ui->Label3->text()) <= f->ui->Label3->width());
        f->Params->listingFinished(false);
        QVERIFY(f->ui->Label7->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(f->ui->ProgressBar1->isHidden(), 3000);
        f->Deutsch1Click();
    }

    // The first visible wait message blinks; a label of another colour is left alone.
    void waitMessagesBlink_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("next");
        QTest::newRow("Label3") << "Label3"
                                << "aqua"
                                << "blue";
        QTest::newRow("Label3 back") << "Label3"
                                     << "blue"
                                     << "aqua";
        QTest::newRow("Label4") << "Label4"
                                << "aqua"
                                << "blue";
        QTest::newRow("Label19") << "Label19"
                                 << "aqua"
                                 << "menu";
        QTest::newRow("Label19 back") << "Label19"
                                      << "menu"
                                      << "aqua";
        QTest::newRow("other colour") << "Label3"
                                      << "red"
                                      << "red";
    }
    void waitMessagesBlink() {
        QFETCH(QString, label);
        QFETCH(QString, colour);
        QFETCH(QString, next);
        auto* l = f->findChild<QLabel*>(label);
        QVERIFY(l);
        for (QLabel* other : {f->ui->Label3, f->ui->Label4, f->ui->Label19}) other->hide();
        f->ui->ProgressBar1->hide();
        l->show();
        TForm1::setLabelColour(l, colour);
        f->Timer2Timer();
        QCOMPARE(l->property("colourName").toString(), next);
        l->hide();
    }
};

QTEST_MAIN(TestViewsLayout)
#include "test_views_layout.moc"
