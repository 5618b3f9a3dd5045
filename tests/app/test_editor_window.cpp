// The parameter editor in the main window against the simulated drive:
// each kind opened from the grid, changed and written; a refused value put
// back once its message is confirmed; Cancel, Enter in the grid, and typed
// text that would add a command of its own.
#include "MainWindowFixture.h"

#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/ParameterPage.h"
#include "app/windows/Unit3.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>

namespace {
// Reads the value column, 3. A parameter without a row gives an empty string, so a comparison with
// a real value fails instead of reaching for a missing item.
QString valueShown(TForm1& f, const QString& name) {
    const int r = rowOf(f, name);
    return r < 0 ? QString() : f.ui->StringGrid2->item(r, 3)->text();
}

// A click on the row's value cell, as the user makes it.
void clickRow(TForm1& f, const QString& name, int col = 3) {
    auto* t = f.ui->StringGrid2;
    const int r = rowOf(f, name);
    // A failure here returns only to the caller, which goes on; that is why callers check
    // afterwards that the editor opened.
    QVERIFY2(r >= 0, qPrintable(name + " not in the grid"));
    QTableWidgetItem* item = t->item(r, col);
    // The cell must be scrolled into view first, as a click can only hit what lies inside the
    // viewport. visualItemRect() answers in viewport coordinates, so the click goes to the
    // viewport and not to the table.
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
}

// Finds the question by its object name among the top-level windows, and only while it is visible.
// Null therefore also tells that a question has been closed.
QMessageBox* openQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->objectName() == "EditorQuestion" && box->isVisible())
            return box;
    return nullptr;
}
}

// All tests share one window and one simulated drive, so written values stay for the tests that
// follow: numeric() expects P1010 at 1000 and leaves it at 2000. Tests that compare with an
// unchanged value therefore read it first.
class TestEditorWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindowFixture> fx;
    // Refers to the form made by the fixture; it is not deleted here and must not be used after
    // cleanupTestCase().
    TForm1* f = nullptr;

    editor::ParameterEditor& ed() { return f->Editor->editor(); }
    // The drive at address 1, which is why the expected commands begin with #1.
    SimDrive& drive() { return *fx->sim->drive(1); }
    // Waits until no command is outstanding and the window accepts input. Without it a click could
    // meet a locked window, or an earlier command could be mistaken for one of the current test.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(f->Queue.empty() && f->isEnabled(), 15000); }

    // Opens a row's editor, lets `change` act on it, presses OK, and checks
    // that the command went out and that the grid and the drive agree.
    void writeThrough(const QString& name, const std::function<void()>& change, const QString& expected) {
        settle();
        fx->written.clear();
        clickRow(*f, name);
        QVERIFY2(ed().isOpen(), qPrintable(name));
        // The grid is locked while an editor is open, so no second row can be chosen under it.
        QVERIFY(!f->ui->StringGrid2->isEnabled());
        change();
        QTest::mouseClick(f->ui->Button9, Qt::LeftButton);
        QVERIFY(!ed().isOpen());
        QVERIFY(f->ui->StringGrid2->isEnabled());
        // For P1010 and 2000 this gives #1P1010=2000 and a carriage return. The end is part of the
        // search, so 20001 would not pass for 2000.
        const QByteArray command = "#1" + name.toLatin1() + "=" + expected.toLatin1() + "\r";
        // Searches the whole output instead of comparing it, so other traffic on the line does not
        // disturb the check.
        QTRY_VERIFY2_WITH_TIMEOUT(fx->allWritten().contains(command), qPrintable(fx->allWritten()), 3000);
        // The drive gets the command only after it was written, so this waits as well. The grid is
        // compared last, when the drive has already taken the value.
        QTRY_COMPARE_WITH_TIMEOUT(drive().valueText(name), expected, 3000);
        QCOMPARE(valueShown(*f, name), expected);
    }

    // Clicks near the left edge, on the indicator. Radio buttons and check boxes react only over
    // their indicator and text, so the middle of a wide button with a short text could miss.
    void click(QAbstractButton* b) {
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<MainWindowFixture>("COM1=inproc:a", kAutoscan);
        // The simulated drive is attached before the form exists, so it is there to answer as soon
        // as the form begins its search.
        fx->attachSim({});
        f = &fx->create();
        f->show();
        // Reading in all parameters takes many exchanges, hence the long limit. The tests rely on
        // rows that exist only afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*f), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->ui->StringGrid2->isHidden(), 3000);
        f->BitBtn2Click();  // the full view: every parameter has a row
        QVERIFY(!f->S.BasicViewSelected);
        QVERIFY(rowOf(*f, "P1010") >= 0);
    }
    void cleanupTestCase() { fx.reset(); }

    void numeric() {
        writeThrough(
            "P1010",
            [this] {
                QVERIFY(f->ui->GroupBox2->isVisible());
                QCOMPARE(f->ui->Edit1->text(), QStringLiteral("1000"));
                // Emptied first so that the typed digits stand alone and do not join the 1000
                // already there.
                f->ui->Edit1->clear();
                QTest::keyClicks(f->ui->Edit1, "2000");
            },
            "2000");
    }

    void options() {
        writeThrough(
            "P1009",
            [this] {
                QVERIFY(f->ui->RadioGroup1->isVisible());
                const auto options = f->Editor->options(f->ui->RadioGroup1);
                // Guards the index used below: options[3] needs at least four entries.
                QVERIFY(options.size() >= 4);
                QCOMPARE(f->Editor->chosenOption(), 0);
                // For this parameter the position in the list is the value, so the fourth option
                // writes 3.
                click(options[3]);
            },
            "3");
        QCOMPARE(f->Editor->options(f->ui->RadioGroup1).size(), 0);  // nothing left behind
    }

    void signedOutput() {
        writeThrough(
            "P1125",
            [this] {
                const editor::EditorEntry* e = ed().openEntry();
                QVERIFY(e && e->kind == editor::EditorKind::SignedChoice);
                // The hidden "minus zero" lies under its mask panel.
                QWidget* mask = f->Editor->maskPanel();
                QVERIFY(mask && mask->isVisible());
                const auto options = f->Editor->options(f->ui->RadioGroup1);
                // The option's geometry is relative to its group, the panel's to another parent.
                // Both rectangles must be in the panel's parent coordinates before they can be
                // tested for overlap.
                const QRect hidden(
                    f->ui->RadioGroup1->mapTo(mask->parentWidget(), options[e->hiddenPosition]->geometry().topLeft()),
                    options[e->hiddenPosition]->size());
                QVERIFY2(mask->geometry().intersects(hidden), "mask panel beside the hidden option");
                // The negative choices count on from the hidden minus zero: one further is -1, two
                // further is -2.
                click(options[e->hiddenPosition + 2]);
            },
            "-2");
        // Both panels are checked, the one this parameter uses and the one that belongs to other
        // signed choices.
        QVERIFY(f->ui->Panel2->isHidden() && f->ui->Panel3->isHidden());
    }

    void bits() {
        writeThrough(
            "P1011",
            [this] {
                QVERIFY(f->ui->GroupBox1->isVisible());
                // Boxes 1 and 3 stand for bits 0 and 2, so starting from 0 the value becomes 1 + 4
                // = 5.
                click(f->ui->CheckBox1);
                click(f->ui->CheckBox3);
            },
            "5");
    }

    void threeWayBoxesExcludeEachOther() {
        writeThrough(
            "P1038",
            [this] {
                // The drive's 0 opens with the first of the three boxes, the
                // other two locked.
                QVERIFY(f->ui->CheckBox1->isChecked());
                QVERIFY(!f->ui->CheckBox2->isEnabled() && !f->ui->CheckBox3->isEnabled());
                // Clearing the checked box is what unlocks the others; only then can the second be
                // chosen, which in turn locks the first and third.
                click(f->ui->CheckBox1);
                QVERIFY(f->ui->CheckBox2->isEnabled() && f->ui->CheckBox3->isEnabled());
                click(f->ui->CheckBox2);
                QVERIFY(!f->ui->CheckBox1->isEnabled() && !f->ui->CheckBox3->isEnabled());
            },
            [] {
                // The expected text comes from the editor's own table instead of a literal. boxes
                // counts from 0, so boxes[1] is CheckBox2, the one left checked above.
                const editor::EditorEntry* e = &editor::editorEntry(1038);
                editor::EditorState s;
                s.boxes[1] = true;
                return *editor::valueForState(*e, s);
            }());
    }

    void stacked() {
        const editor::EditorEntry* e = &editor::editorEntry(147);
        QVERIFY(e && !e->groups.isEmpty());
        writeThrough(
            "P147",
            [this, e] {
                // Each group sits directly under the one before, none overlapping.
                for (int i = 1; i < e->groups.size(); ++i) {
                    const QRect above = f->Editor->stackGroup(i - 1)->geometry();
                    const QRect here = f->Editor->stackGroup(i)->geometry();
                    QVERIFY(!above.intersects(here));
                }
                // The second option of the first group sets that group's bit, and the other groups
                // stay at zero. The value is thus one power of two: a bit of 3 would give 8.
                click(f->Editor->options(f->Editor->stackGroup(0))[1]);
            },
            QString::number(1 << e->groups[0].bit));
        for (int i = 0; i < e->groups.size(); ++i) QCOMPARE(f->Editor->options(f->Editor->stackGroup(i)).size(), 0);
        // The stack pushes the panel with the buttons down; closing must bring it back, or the
        // next editor would start from the wrong place.
        QCOMPARE(f->ui->Panel1->y(), ParameterEditorDisplay::kPanel1RestTop);
    }

    void sixteenBitsThenSixShowsSix() {
        settle();
        clickRow(*f, "P1060");
        QVERIFY(ed().isOpen());
        // A box from the second half of the sixteen proves that the large editor was really shown
        // before the small one follows.
        QVERIFY(f->ui->CheckBox17->isVisible());
        QTest::mouseClick(f->ui->Button10, Qt::LeftButton);
        clickRow(*f, "P1011");
        int shown = 0;
        // Each visible box adds 1. Boxes left over from P1060 would raise the sum above the six of
        // P1011.
        for (int k = 0; k < 16; ++k) shown += f->Editor->bitBox(k)->isVisible();
        QCOMPARE(shown, 6);
        QTest::mouseClick(f->ui->Button10, Qt::LeftButton);
    }

    void cancelSendsNothing() {
        settle();
        fx->written.clear();
        const QString before = valueShown(*f, "P1009");
        clickRow(*f, "P1009");
        // A changed choice is pending when Cancel is pressed; otherwise there would be nothing to
        // discard.
        click(f->Editor->options(f->ui->RadioGroup1)[1]);
        QTest::mouseClick(f->ui->Button10, Qt::LeftButton);
        QVERIFY(!ed().isOpen());
        QCOMPARE(f->Editor->options(f->ui->RadioGroup1).size(), 0);
        QVERIFY(f->ui->RadioGroup1->isHidden());
        QVERIFY(f->isEnabled() && f->ui->StringGrid2->isEnabled());
        QTest::qWait(100);
        // The equals sign limits the search to writes, so a query of the same parameter would not
        // count as a failure. The wait before it gives a late command time to appear.
        QVERIFY(!fx->allWritten().contains("P1009="));
        QCOMPARE(valueShown(*f, "P1009"), before);
    }

    void refusedValueComesBackAfterTheMessage() {
        settle();
        const QString before = valueShown(*f, "P1010");
        clickRow(*f, "P1010");
        f->ui->Edit1->setText("99999");
        QTest::mouseClick(f->ui->Button9, Qt::LeftButton);
        // The grid takes the typed value at once, before the drive has answered; the refusal then
        // has to undo it.
        QCOMPARE(valueShown(*f, "P1010"), QStringLiteral("99999"));
        QTRY_VERIFY_WITH_TIMEOUT(f->OKBottomDlg->isVisible(), 3000);
        QVERIFY(f->OKBottomDlg->ui->Label1->text().contains("**") || f->S.RxText.contains("**"));
        QVERIFY(f->S.EditorWriteFailed);
        // Confirming is the step that puts the old value back and clears EditorWriteFailed. Until
        // then the grid may differ from the drive.
        f->OKBottomDlg->OKBtnClick();
        QCOMPARE(valueShown(*f, "P1010"), before);
        QVERIFY(!f->S.EditorWriteFailed);
        QCOMPARE(drive().valueText("P1010"), before);
    }

    void enterInTheGrid() {
        settle();
        auto* t = f->ui->StringGrid2;
        fx->written.clear();
        t->setCurrentCell(rowOf(*f, "P1010"), 3);
        // Return on a numeric row sends the shown value again without opening the editor.
        QTest::keyClick(t, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(fx->allWritten().contains("#1P1010=" + valueShown(*f, "P1010").toLatin1() + "\r"),
                                 3000);
        QVERIFY(!ed().isOpen());
        settle();
        fx->written.clear();
        t->setCurrentCell(rowOf(*f, "P1009"), 3);
        QTest::keyClick(t, Qt::Key_Return);
        QTest::qWait(100);
        // An option parameter is neither written nor queried by Return, so its name must not
        // appear at all.
        QVERIFY(!fx->allWritten().contains("P1009"));
    }

    // Text that would put a second command on the line is refused where it
    // is typed, and nothing goes out.
    void typedCommandIsRefused_data() {
        QTest::addColumn<QString>("typed");
        // A carriage return ends a command and a hash begins one. Sent as typed, this would give
        // P1010=5 and then a second command for P1004.
        QTest::newRow("carriage return") << QStringLiteral("5\r#*P1004=3");
        QTest::newRow("hash") << QStringLiteral("5#*P1004=3");
        QTest::newRow("line feed") << QStringLiteral("5\n");
    }
    void typedCommandIsRefused() {
        QFETCH(QString, typed);
        settle();
        fx->written.clear();
        const QString before = valueShown(*f, "P1010");
        clickRow(*f, "P1010");
        f->ui->Edit1->setText(typed);
        QTest::mouseClick(f->ui->Button9, Qt::LeftButton);
        // The refusal leaves the editor open, so the user can correct the entry; the reason
        // appears in the label looked up below.
        QVERIFY(ed().isOpen());
        auto* problem = f->findChild<QLabel*>("EntryProblem");
        QVERIFY(problem && problem->isVisible() && !problem->text().isEmpty());
        QCOMPARE(valueShown(*f, "P1010"), before);
        // Escape closes the editor without writing and also takes the notice away, so it does not
        // show at the next opening.
        QTest::keyClick(f->ui->Edit1, Qt::Key_Escape);
        QVERIFY(!ed().isOpen());
        QVERIFY(problem->isHidden());
        QTest::qWait(100);
        QVERIFY(!fx->allWritten().contains("P1010") && !fx->allWritten().contains("P1004"));
    }

    // The reset asks twice; declining at either step sends nothing.
    void resetAsksTwice() {
        settle();
        fx->written.clear();
        clickRow(*f, "P1004");
        // The click returns while the question is still open, so the test can look it up and press
        // its button.
        QMessageBox* box = openQuestion();
        QVERIFY(box);
        box->button(QMessageBox::No)->click();
        // After a No the whole sequence must end: no question may remain visible, neither this one
        // nor a second.
        QTRY_VERIFY(!openQuestion());
        QTest::qWait(100);
        QVERIFY(!fx->allWritten().contains("P1004"));
        QVERIFY(f->ui->StringGrid2->isEnabled());
    }

    // Where the display puts each editor as it opens, before it grows the
    // groups to their font: the window layout's positions and sizes.
    void designLayout() {
        settle();
        const auto open = [this](const char* name) {
            const int r = rowOf(*f, name);
            QVERIFY2(r >= 0, name);
            // Column first, then the row counted from 1, one more than rowOf() gives: row 4 is
            // passed as 5.
            ed().rowClicked(3, r + 1);
            QVERIFY2(ed().isOpen(), name);
        };
        const auto cancel = [this] { QTest::mouseClick(f->ui->Button10, Qt::LeftButton); };
        // The first line below the widget. QRect::bottom() would be one less, and the panel would
        // then seem to be one pixel off.
        const auto bottom = [](const QWidget* w) { return w->y() + w->height(); };
        // Editors open directly to the right of the grid, so its right edge is their left one.
        const int left = f->ui->StringGrid2->x() + f->ui->StringGrid2->width();
        auto* list = f->ui->RadioGroup1;
        auto* boxes = f->ui->GroupBox1;
        const auto actionsUnder = [this](int top) {
            QCOMPARE(f->ui->Panel1->y(), top);
            QCOMPARE(f->ui->Button9->y(), top + 8);
            QCOMPARE(f->ui->Button10->y(), top + 8);
        };

        // Each editor takes the focus as it opens.
        open("P1010");
        QCOMPARE(f->focusWidget(), static_cast<QWidget*>(f->ui->Edit1));
        QCOMPARE(f->ui->GroupBox2->pos(), QPoint(left, 300));
        actionsUnder(bottom(f->ui->GroupBox2));
        QCOMPARE(f->ui->Panel1->x(), left);
        QCOMPARE(f->ui->Button9->x(), left + 10);
        QCOMPARE(f->ui->Button10->x(), left + 10 + f->ui->Button9->width() + 5);
        cancel();

        open("P1009");
        // The list may hand the focus on to one of its options, so either counts.
        QVERIFY(f->focusWidget() == list || f->Editor->options(list).contains(f->focusWidget()));
        QCOMPARE(list->geometry().topLeft(), QPoint(left, 100));
        QCOMPARE(list->height(), 129);
        actionsUnder(bottom(list));
        cancel();
        open("P1034");
        QCOMPARE(list->height(), 200);
        cancel();

        // 1053 opens lower, and after a write its list moves.
        open("P1053");
        QCOMPARE(list->y(), 190);
        QCOMPARE(list->height(), 179);
        // 190 + 179: the panel follows the list's actual bottom edge.
        actionsUnder(369);
        // The shown value chosen again: the drive keeps what it has.
        f->Editor->options(list)[std::max(0, f->Editor->chosenOption())]->click();
        QTest::mouseClick(f->ui->Button9, Qt::LeftButton);
        QVERIFY(!ed().isOpen());
        // The list moves down by 34 and loses 34 in height, so its bottom edge stays at 369: 224 +
        // 145.
        QCOMPARE(list->y(), 224);
        QCOMPARE(list->height(), 145);
        // The write above is still on its way; the next editor is opened only after it has been
        // answered.
        settle();

        // Signed choices: the mask panel at the list's top plus an offset,
        // its left by the window's width.
        const struct {
            const char* name;
            QWidget* mask;
            int offset;
            int height;
        } masks[] = {{"P1025", f->ui->Panel3, 20, 200},
                     {"P1160", f->ui->Panel3, 20, 200},
                     {"P1036", f->ui->Panel3, 18, 129},
                     {"P1125", f->ui->Panel2, 16, 129}};
        for (const auto& m : masks) {
            open(m.name);
            QCOMPARE(list->height(), m.height);
            QCOMPARE(f->Editor->maskPanel(), m.mask);
            QVERIFY(m.mask->isVisible());
            QCOMPARE(m.mask->y(), list->y() + m.offset);
            // The limit is the window's width: 900 gives 110, 901 gives 125.
            QCOMPARE(m.mask->x(), list->x() + (f->width() < 901 ? 110 : 125));
            cancel();
            QVERIFY(m.mask->isHidden());
        }

        // Bits: one box row per bit up to eight; sixteen bits in two columns.
        const struct {
            const char* name;
            int top;
            int rows;
            int count;
        } bits[] = {{"P1011", 100, 6, 6}, {"P1021", 100, 8, 8}, {"P1038", 256, 5, 5}, {"P1061", 100, 8, 16}};
        for (const auto& b : bits) {
            open(b.name);
            QCOMPARE(f->focusWidget(), static_cast<QWidget*>(boxes));
            QCOMPARE(boxes->pos(), QPoint(left, b.top));
            // Sixteen bits count as eight rows, since they stand in two columns. With boxes 20
            // high, six rows would give 128.
            QCOMPARE(boxes->height(), f->ui->CheckBox1->height() * b.rows + 8);
            // With two columns the left one ends 5 pixels before CheckBox10; a single column fills
            // the group except for 7 pixels.
            const int leftColumn = b.count == 16 ? f->ui->CheckBox10->x() - 5 : boxes->width() - 7;
            for (int k = 0; k < 16; ++k) {
                QCOMPARE(f->Editor->bitBox(k)->isVisibleTo(boxes), k < b.count);
                if (k < 8 && k < b.count) QCOMPARE(f->Editor->bitBox(k)->width(), leftColumn);
            }
            actionsUnder(bottom(boxes));
            cancel();
        }

        // Stacks: groups of SmallGroupHeight from their top, one under the other.
        const int h = f->SmallGroupHeight;
        // From top to bottom, not in the order of the numbers. RadioGroup1, otherwise the single
        // option list, is borrowed as the third group, which is why its left edge and width must
        // match RadioGroup4.
        const QStringList order147 = {"RadioGroup4", "RadioGroup7", "RadioGroup1",  "RadioGroup8", "RadioGroup2",
                                      "RadioGroup3", "RadioGroup9", "RadioGroup10", "RadioGroup5"};
        open("P147");
        for (int i = 0; i < order147.size(); ++i) {
            QWidget* g = f->Editor->stackGroup(i);
            QCOMPARE(g->objectName(), order147[i]);
            QCOMPARE(g->y(), h * i);
            QCOMPARE(g->height(), h);
        }
        QCOMPARE(list->x(), f->ui->RadioGroup4->x());
        QCOMPARE(list->width(), f->ui->RadioGroup4->width());
        // Nine groups from 0 upwards, so the panel begins at nine times the height.
        actionsUnder(h * 9);
        cancel();
        QCOMPARE(f->ui->Panel1->y(), ParameterEditorDisplay::kPanel1RestTop);
        QCOMPARE(f->ui->Button9->y(), ParameterEditorDisplay::kButtonRestTop);
        QCOMPARE(f->ui->Button10->y(), ParameterEditorDisplay::kButtonRestTop);
        // The plain numbers pin the constants themselves: if a constant were changed, the
        // comparisons above would still pass.
        QCOMPARE(f->ui->Panel1->y(), 368);
        QCOMPARE(f->ui->Button9->y(), 376);

        open("P1140");
        QCOMPARE(f->Editor->stackGroup(0), static_cast<QWidget*>(f->ui->RadioGroup4));
        QCOMPARE(f->Editor->stackGroup(1), static_cast<QWidget*>(list));
        QCOMPARE(f->ui->RadioGroup4->y(), 180);
        QCOMPARE(list->y(), 180 + h);
        actionsUnder(180 + 2 * h);
        // Second in the stack of P147 but not used here, so it must not remain from the editor
        // before.
        QVERIFY(f->ui->RadioGroup7->isHidden());
        cancel();
        QCOMPARE(f->ui->Panel1->y(), 368);
    }

    // With DRIX_SHOTS naming a folder, each kind of editor is photographed
    // open, in German and in English. Either way every opened editor must
    // fit the window: nothing of it cut off at the right or the bottom.
    void editorsFitTheWindow() {
        // Empty when the variable is not set. The pictures are then skipped, while the checks run
        // all the same.
        const QString folder = qEnvironmentVariable("DRIX_SHOTS");
        for (const char* language : {"de", "en"}) {
            if (QByteArray(language) == "en")
                f->english1Click();
            else
                f->Deutsch1Click();
            // One parameter for each kind: option list, signed choice, sixteen bits and a stack of
            // groups.
            for (const char* name : {"P1009", "P1125", "P1060", "P147"}) {
                settle();
                clickRow(*f, name);
                QVERIFY2(ed().isOpen(), name);
                QTest::qWait(20);
                if (!folder.isEmpty()) f->grab().save(folder + "/editor-" + name + "-" + language + ".png");
                QWidget* central = f->centralWidget();
                // Only direct children have coordinates relative to the central widget; deeper
                // ones would be measured against their own parent.
                for (QWidget* w : central->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    // Hidden widgets keep their old geometry, which may lie outside without being
                    // seen.
                    if (!w->isVisible()) continue;
                    const QString what = QString(name) + " " + language + " " + w->objectName();
                    // right() is x + width - 1, so a widget flush with the edge of a 900 wide area
                    // gives 899 and passes; bottom() works the same way.
                    QVERIFY2(w->geometry().right() < central->width() && w->geometry().bottom() < central->height(),
                             qPrintable(what + " outside the window"));
                }
                // Empty for editors that do not use this list, such as P1060, so the loop then
                // checks nothing.
                for (QRadioButton* b : f->Editor->options(f->ui->RadioGroup1))
                    QVERIFY2(b->width() >= b->sizeHint().width() - 2,
                             qPrintable(QString(name) + " option cut: " + b->text()));
                QTest::mouseClick(f->ui->Button10, Qt::LeftButton);
            }
        }
        f->Deutsch1Click();
    }
};

QTEST_MAIN(TestEditorWindow)
#include "test_editor_window.moc"
