// The editor frame against a fake view: opening and laying out
// every editor kind, OK and Cancel, the keys, the re-send on Enter, the
// P1004 reset, and the restore after a rejected write.
#include "FakeEditorView.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterStore.h"
#include "parameters/ParameterViews.h"
#include "parameters/editor/ParameterEditor.h"

#include <QTest>
#include <memory>

using namespace editor;
using C = EditorControl;

Q_DECLARE_METATYPE(valueinput::Verdict)

namespace {

// The rows of the grid: name and value.
const std::pair<const char*, const char*> kRows[] = {
    {"P1010", "3"},         // 1  numeric
    {"P1009", "2"},         // 2  options
    {"P1011", "5"},         // 3  6 bits
    {"P1070", "1"},         // 4  16 bits
    {"P44", "5"},           // 5  value set
    {"P1025", "-3"},        // 6  signed
    {"P1038", "7"},         // 7  three-way
    {"P147", "5"},          // 8  stacked
    {"P1140", "2"},         // 9  stacked
    {"P1004", "0"},         // 10 command
    {"P0", "1"},            // 11 display only
    {"P1017", "0"},         // 12 options, P1017Is2
    {"P1152", "0"},         // 13 options, P1053=0 first
    {"P1023", "7"},         // 14 options, value past the list
    {"D", "12"},            // 15 bare alias, no editor
    {"P1083 (R3)", "100"},  // 16 numeric by alias
    {"V", "1000"},          // 17 bare alias
    {"P1053", "3"},         // 18 options, placed lower
    {"", ""},               // 19 heading
    {"P1061", "3"},         // 20 16 bits, names as captions
    {"P1148", "5"},         // 21 numeric, main window help
    {"P12", "x"},           // 22 display only
    {"P47 (W)", "360"},     // 23 numeric by alias
    {"P1034", "99"},        // 24 options, value past the list
    {"P1099", "1"},         // 25 not in the catalogue
    {"O5", "1"},            // 26 bare output name
    {"P1021", "3"},         // 27 8 bits
};
constexpr int kRowCount = int(std::size(kRows));

int rowOf(const char* name) {
    for (int r = 0; r < kRowCount; ++r)
        if (QLatin1String(kRows[r].first) == QLatin1String(name)) return r + 1;
    return 0;
}

const C kWindowControls[] = {C::StringGrid2, C::ManualWindow, C::Button3,    C::Button5,  C::Button8,
                             C::Sprache1,    C::Datei1,       C::Parameter1, C::Manuell1, C::Achse1,
                             C::Terminal1,   C::Beenden2,     C::Master1};

struct Rig {
    std::unique_ptr<Shared> s = std::make_unique<Shared>();
    ParamGrid grid;
    FakeEditorView view;
    QList<Command> sent;
    bool portOpen = true;
    std::unique_ptr<ParameterEditor> ed;

    Rig() {
        for (int n = 1; n <= kTextCount; ++n) {
            s->TextCatalogue[1][n] = QStringLiteral("t%1").arg(n);
            s->TextCatalogue[2][n] = QStringLiteral("e%1").arg(n);
        }
        for (int i = 1; i <= kParamRows; ++i) s->ParameterNames[i] = QStringLiteral("N%1").arg(i);
        for (int r = 1; r <= kRowCount; ++r) {
            grid.setCell(ParamGrid::colDescription, r, QStringLiteral("d%1").arg(r));
            grid.setCell(ParamGrid::colName, r, QLatin1String(kRows[r - 1].first));
            grid.setCell(ParamGrid::colValue, r, QLatin1String(kRows[r - 1].second));
            s->RowDescriptions[r][1] = QStringLiteral("d%1").arg(r);
            s->RowDescriptions[r][2] = QStringLiteral("e%1").arg(r);
        }
        params::storeList(grid, *s, kRowCount);
        s->ParamRowCount = kRowCount + 1;
        s->FullViewShown = true;
        s->DriveAddress = "0";
        s->Connected = true;
        ed = std::make_unique<ParameterEditor>(
            *s, grid, view, [this](const Command& c) { sent << c; }, [this] { return portOpen; });
    }

    void click(const char* name, int col = ParamGrid::colName) { ed->StringGrid2Click(col, rowOf(name)); }
    QString value(const char* name) const { return grid.cell(ParamGrid::colValue, rowOf(name)); }
    QString tableValue(int plane, const char* name) const { return s->ParameterDescriptions[plane][rowOf(name)].Value; }
    bool windowEnabled() const {
        for (C c : kWindowControls)
            if (!view.enabled(c)) return false;
        return true;
    }
    bool windowDisabled() const {
        for (C c : kWindowControls)
            if (view.enabled(c)) return false;
        return true;
    }
    bool nothingShown() const {
        for (C c : {C::RadioGroup1, C::RadioGroup2, C::RadioGroup3, C::RadioGroup4, C::RadioGroup5, C::RadioGroup7,
                    C::RadioGroup8, C::RadioGroup9, C::RadioGroup10, C::GroupBox1, C::GroupBox2, C::Panel1, C::Panel2,
                    C::Panel3, C::Button9, C::Button10})
            if (view.shown(c)) return false;
        return true;
    }
};

}

class TestParameterEditor : public QObject {
    Q_OBJECT
private slots:
    void descriptionColumnSetsHelpOnly();
    void helpTail_data();
    void helpTail();
    void displayOnly();
    void notInCatalogue();

    void numericOpensAndWrites();
    void numericByAlias();
    void numericRefusedSendsNothing_data();
    void numericRefusedSendsNothing();
    void editKeys();
    void editKeysIgnoredInMasterMode();
    void okWithLineClosedKeepsValue();
    void okWithLineClosedOptions();
    void okWhileNotConnectedStillWrites();

    void optionsOpenAndWrite();
    void cancelSendsNothingAndLeavesNoOption();
    void valuePastTheListWritesOnlyWhenChosen();
    void valueBelowTheListSelectsNone();
    void p44UnchangedWritesTwo();
    void p1017SetsFlag();
    void p1152SendsP1053First();
    void p1053PlacedAndMovedAfterOk();

    void signedChoiceLayout();
    void signedChoiceNarrowWindow();

    void sixteenBitsThenSixShowsSix();
    void threeWayThenSixShowsSix();
    void bitsWrite();
    void bitsBeyondTheBoxesNotWrittenUnlessTouched();
    void fullViewFirstForMasks();
    void fullViewFirstFindsMovedRow();
    void p1038ExclusiveBoxes();

    void stacked147();
    void stacked1140();
    void stackedCancel();

    void resetConfirmedTwice();
    void resetDeclined_data();
    void resetDeclined();
    void resetIgnoredInMasterMode();

    void enterResends_data();
    void enterResends();
    void enterNeedsConnectionAndPort();
    void enterIgnoredWhileEditorOpen();

    void rejectedWriteRestoresPreviousValue();
    void rejectedWriteRestoresTheWrittenRow();
    void restoreWithoutFailureChangesNothing();

    void routines();
};

// ------------------------------------------------------------------ clicks

void TestParameterEditor::descriptionColumnSetsHelpOnly() {
    Rig rig;
    rig.click("P1010", ParamGrid::colDescription);
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QCOMPARE(rig.view.at(C::MainWindow).help, 1010);
    QCOMPARE(rig.view.at(C::StringGrid2).help, 1010);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    // A heading row changes nothing.
    rig.ed->StringGrid2Click(ParamGrid::colDescription, 19);
    QCOMPARE(rig.ed->SelectedParameter, 1010);
}

void TestParameterEditor::helpTail_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gridHelp");
    QTest::addColumn<bool>("opens");
    QTest::newRow("D") << "D" << 1100 << false;
    QTest::newRow("O5") << "O5" << 1201 << false;
    QTest::newRow("V") << "V" << 91 << true;
    QTest::newRow("P1083 (R3)") << "P1083 (R3)" << 1083 << true;
    QTest::newRow("P47 (W)") << "P47 (W)" << 47 << true;
}

void TestParameterEditor::helpTail() {
    QFETCH(QString, name);
    QFETCH(int, gridHelp);
    QFETCH(bool, opens);
    Rig rig;
    rig.click(name.toLatin1().constData());
    QCOMPARE(rig.view.at(C::StringGrid2).help, gridHelp);
    QCOMPARE(rig.ed->isOpen(), opens);
    // A bare "R" name: opens its alias's editor, the tail gives 1080.
    Rig r2;
    r2.grid.setCell(ParamGrid::colName, 25, "R3");
    r2.ed->StringGrid2Click(ParamGrid::colName, 25);
    QCOMPARE(r2.ed->SelectedParameter, 1083);
    QVERIFY(r2.ed->isOpen());
    QCOMPARE(r2.view.at(C::StringGrid2).help, 1080);
}

void TestParameterEditor::displayOnly() {
    Rig rig;
    rig.click("P0");
    QVERIFY(!rig.ed->isOpen());
    QCOMPARE(rig.view.at(C::MainWindow).help, 1000);
    // The grid is disabled and enabled again.
    const auto last2 = rig.view.enableLog.mid(rig.view.enableLog.size() - 2);
    QCOMPARE(last2, (QList<std::pair<C, bool>>{{C::StringGrid2, false}, {C::StringGrid2, true}}));
    rig.click("P12");
    QCOMPARE(rig.view.at(C::MainWindow).help, 11);
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::notInCatalogue() {
    Rig rig;
    rig.click("P1099");
    QVERIFY(!rig.ed->isOpen());
    QCOMPARE(rig.ed->SelectedParameter, 1099);
    QCOMPARE(rig.view.at(C::StringGrid2).help, 1099);
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

// ------------------------------------------------------------------ numeric

void TestParameterEditor::numericOpensAndWrites() {
    Rig rig;
    rig.click("P1010");
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.at(C::Edit1).text, QStringLiteral("3"));
    QVERIFY(rig.view.shown(C::GroupBox2));
    QCOMPARE(rig.view.at(C::GroupBox2).rect.top, 300);
    QCOMPARE(rig.view.at(C::GroupBox2).rect.left, 416);
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 360);
    QCOMPARE(rig.view.at(C::Button9).rect.top, 368);
    QCOMPARE(rig.view.at(C::Button10).rect.top, 368);
    QCOMPARE(rig.view.at(C::Button9).rect.left, 426);
    QCOMPARE(rig.view.at(C::Button10).rect.left, 426 + 75 + 5);
    QVERIFY(rig.view.shown(C::Panel1) && rig.view.shown(C::Button9) && rig.view.shown(C::Button10));
    QVERIFY(!rig.view.shown(C::RadioGroup1));
    QVERIFY(!rig.view.shown(C::GroupBox1));
    QCOMPARE(rig.view.focus, C::Edit1);
    QCOMPARE(rig.view.at(C::StringGrid2).help, 1010);
    QVERIFY(rig.windowDisabled());

    rig.view.setText(C::Edit1, "5");
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=5\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    QCOMPARE(rig.view.gridCells.value({ParamGrid::colValue, rowOf("P1010")}), QStringLiteral("5"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("5"));
    QCOMPARE(rig.tableValue(2, "P1010"), QStringLiteral("5"));
    QCOMPARE(rig.ed->PreviousValue, QStringLiteral("3"));
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    QCOMPARE(rig.view.at(C::MainWindow).help, 1);

    // 1148: the main window's help context.
    rig.click("P1148");
    QCOMPARE(rig.view.at(C::MainWindow).help, 1148);
    rig.ed->Button10Click();
}

void TestParameterEditor::numericByAlias() {
    Rig rig;
    rig.click("P47 (W)");
    QCOMPARE(rig.ed->SelectedParameter, 47);
    rig.view.setText(C::Edit1, "-720.5");
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P47=-720.5\r", rkEditorWrite}}));
    QCOMPARE(rig.tableValue(1, "P47 (W)"), QStringLiteral("-720.5"));
}

void TestParameterEditor::numericRefusedSendsNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<valueinput::Verdict>("verdict");
    QTest::newRow("CR") << "5\r" << valueinput::Verdict::InvalidCharacter;
    QTest::newRow("LF") << "5\n" << valueinput::Verdict::InvalidCharacter;
    QTest::newRow("hash") << "5#0P1004=3" << valueinput::Verdict::InvalidCharacter;
    QTest::newRow("letters") << "abc" << valueinput::Verdict::InvalidCharacter;
    QTest::newRow("blank") << "5 " << valueinput::Verdict::InvalidCharacter;
    QTest::newRow("empty") << "" << valueinput::Verdict::Empty;
    QTest::newRow("lone sign") << "-" << valueinput::Verdict::NoDigit;
    QTest::newRow("two points") << "1.2.3" << valueinput::Verdict::SecondPoint;
    QTest::newRow("sign after") << "5-" << valueinput::Verdict::MisplacedSign;
}

void TestParameterEditor::numericRefusedSendsNothing() {
    QFETCH(QString, typed);
    QFETCH(valueinput::Verdict, verdict);
    Rig rig;
    rig.click("P1010");
    rig.view.setText(C::Edit1, typed);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
    QCOMPARE(rig.view.entryProblem.verdict, verdict);
    // The editor stays open for a correction.
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.view.shown(C::GroupBox2));
    QVERIFY(rig.windowDisabled());
    QCOMPARE(rig.view.focus, C::Edit1);
    // Enter on the same text sends nothing either.
    QVERIFY(rig.ed->Edit1KeyPress(QLatin1Char('\r')));
    QVERIFY(rig.sent.isEmpty());
    // A good value then goes, and the problem is hidden.
    rig.view.setText(C::Edit1, "8");
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=8\r", rkEditorWrite}}));
    QVERIFY(rig.view.entryProblem.ok());
}

void TestParameterEditor::editKeys() {
    Rig rig;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "6");
    QVERIFY(!rig.ed->Edit1KeyPress(QLatin1Char('6')));
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.ed->Edit1KeyPress(QLatin1Char('\r')));
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=6\r", rkEditorWrite}}));
    QVERIFY(!rig.ed->isOpen());

    rig.sent.clear();
    rig.click("P1010");
    rig.view.setText(C::Edit1, "7");
    QVERIFY(rig.ed->Edit1KeyPress(QChar(0x1b)));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("6"));
    QVERIFY(rig.nothingShown());
}

void TestParameterEditor::editKeysIgnoredInMasterMode() {
    Rig rig;
    rig.s->MasterMode = true;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "6");
    QVERIFY(!rig.ed->Edit1KeyPress(QLatin1Char('\r')));
    QVERIFY(!rig.ed->Edit1KeyPress(QChar(0x1b)));
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::okWithLineClosedKeepsValue() {
    Rig rig;
    rig.portOpen = false;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "5");
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::LineClosed}));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

void TestParameterEditor::okWithLineClosedOptions() {
    Rig rig;
    rig.portOpen = false;
    rig.click("P1009");
    rig.view.choose(C::RadioGroup1, 4);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::LineClosed}));
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 0);
}

void TestParameterEditor::okWhileNotConnectedStillWrites() {
    // Without a connection (a parameter file being edited) the value still goes
    // into the grid and the queue: only a closed port while connected holds it back.
    Rig rig;
    rig.s->Connected = false;
    rig.portOpen = false;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "5");
    rig.ed->Button9Click();
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    QCOMPARE(rig.sent.size(), 1);
}

// ------------------------------------------------------------------ options

void TestParameterEditor::optionsOpenAndWrite() {
    Rig rig;
    rig.click("P1009");
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.view.shown(C::RadioGroup1));
    QVERIFY(!rig.view.shown(C::GroupBox1));
    QCOMPARE(rig.view.focus, C::RadioGroup1);
    QCOMPARE(rig.view.at(C::RadioGroup1).caption, QStringLiteral("t105"));
    QCOMPARE(rig.view.at(C::RadioGroup1).hint, QStringLiteral("t104"));
    QCOMPARE(rig.view.at(C::RadioGroup1).help, 1009);
    QCOMPARE(rig.view.at(C::RadioGroup1).columns, 1);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect, (Rect{416, 100, 240, 129}));
    QCOMPARE(rig.view.at(C::RadioGroup1).options,
             QStringList({"Sinus", "QMA/QMB", "Sinus*Sinus", "QMC", "t242", "t243"}));
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 2);
    QCOMPARE(rig.ed->OptionCount(), 6);
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 229);
    QCOMPARE(rig.view.at(C::Button9).rect.top, 237);
    QVERIFY(rig.windowDisabled());

    rig.view.choose(C::RadioGroup1, 4);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=4\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1009"), QStringLiteral("4"));
    QCOMPARE(rig.tableValue(2, "P1009"), QStringLiteral("4"));
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 0);
    QCOMPARE(rig.ed->OptionCount(), 0);
    QVERIFY(rig.nothingShown());

    // Confirmed unchanged, an exact value is written again.
    rig.sent.clear();
    rig.click("P1009");
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=4\r", rkEditorWrite}}));
}

void TestParameterEditor::cancelSendsNothingAndLeavesNoOption() {
    Rig rig;
    rig.click("P1009");
    rig.view.choose(C::RadioGroup1, 5);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button10Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 0);
    QCOMPARE(rig.ed->OptionCount(), 0);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    QCOMPARE(rig.view.at(C::MainWindow).help, 1);

    // The next editor shows only its own options.
    rig.click("P1023");
    QCOMPARE(rig.view.at(C::RadioGroup1).options, QStringList({"t127", "t128"}));
    rig.ed->Button10Click();
    // OK after Cancel of another editor: nothing left either.
    rig.click("P1152");
    rig.ed->Button10Click();
    rig.click("P1017");
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 3);
    rig.ed->Button9Click();
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 0);
}

void TestParameterEditor::valuePastTheListWritesOnlyWhenChosen() {
    Rig rig;
    rig.click("P1023");  // value 7, two options
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 1);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1023"), QStringLiteral("7"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
    QVERIFY(!rig.ed->isOpen());
    QCOMPARE(rig.view.optionCount(C::RadioGroup1), 0);

    // Clicking the shown option chooses it.
    rig.click("P1023");
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1023=1\r", rkEditorWrite}}));

    // 1034 with 99: the last model line shown, not written unless chosen.
    rig.sent.clear();
    rig.click("P1034");
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 7);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.height, 200);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1034"), QStringLiteral("99"));
}

void TestParameterEditor::valueBelowTheListSelectsNone() {
    Rig rig;
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1009"), "-1");
    rig.click("P1009");
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, -1);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("-1"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
    // A click without a selection still names no value.
    rig.click("P1009");
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    // An unreadable value cell selects none as well.
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1009"), "");
    rig.click("P1009");
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, -1);
    rig.view.choose(C::RadioGroup1, 3);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=3\r", rkEditorWrite}}));
}

void TestParameterEditor::p44UnchangedWritesTwo() {
    Rig rig;
    rig.click("P44");
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 2);
    QCOMPARE(rig.view.at(C::RadioGroup1).hint, QStringLiteral("t78"));
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P44=2\r", rkEditorWrite}}));
    rig.sent.clear();
    rig.click("P44");
    rig.view.choose(C::RadioGroup1, 3);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P44=66\r", rkEditorWrite}}));
}

void TestParameterEditor::p1017SetsFlag() {
    Rig rig;
    rig.click("P1017");
    rig.view.choose(C::RadioGroup1, 2);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QVERIFY(rig.s->P1017Is2);
    rig.click("P1017");
    rig.view.choose(C::RadioGroup1, 1);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QVERIFY(!rig.s->P1017Is2);
    // Cancel leaves it as it is.
    rig.s->P1017Is2 = true;
    rig.click("P1017");
    rig.view.choose(C::RadioGroup1, 0);
    rig.ed->Button10Click();
    QVERIFY(rig.s->P1017Is2);
    // Other parameters do not touch it.
    rig.click("P1009");
    rig.ed->Button9Click();
    QVERIFY(rig.s->P1017Is2);
}

void TestParameterEditor::p1152SendsP1053First() {
    Rig rig;
    rig.s->DriveAddress = "12";
    rig.click("P1152");
    rig.view.choose(C::RadioGroup1, 2);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#12P1053=0\r", rkPlain}, {"#12P1152=2\r", rkEditorWrite}}));
}

void TestParameterEditor::p1053PlacedAndMovedAfterOk() {
    Rig rig;
    rig.click("P1053");
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.top, 190);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.height, 179);
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 369);
    rig.ed->Button9Click();
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.top, 224);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.height, 145);
    // The next editor has the common layout again.
    rig.click("P1009");
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.top, 100);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.height, 129);
}

// ------------------------------------------------------------------ signed

void TestParameterEditor::signedChoiceLayout() {
    Rig rig;
    rig.click("P1025");
    const auto list = rig.view.at(C::RadioGroup1);
    QCOMPARE(list.columns, 2);
    QCOMPARE(list.rect.height, 200);
    QCOMPARE(list.options.size(), 16);
    QCOMPARE(list.selected, 11);
    QCOMPARE(list.options.at(11), QStringLiteral("O3: t133"));
    QCOMPARE(list.caption, QStringLiteral("t130 1"));
    QCOMPARE(list.hint, QStringLiteral("t129"));
    QCOMPARE(list.help, 1025);
    QVERIFY(rig.view.shown(C::Panel3));
    QVERIFY(!rig.view.shown(C::Panel2));
    QCOMPARE(rig.view.at(C::Panel3).rect.top, 100 + 20);
    QCOMPARE(rig.view.at(C::Panel3).rect.left, 416 + 125);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1025=-3\r", rkEditorWrite}}));
    QVERIFY(!rig.view.shown(C::Panel3));

    // The user picks a positive output.
    rig.sent.clear();
    rig.click("P1025");
    rig.view.choose(C::RadioGroup1, 4);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1025=4\r", rkEditorWrite}}));
}

void TestParameterEditor::signedChoiceNarrowWindow() {
    Rig rig;
    rig.view.controls[C::MainWindow].rect.width = 900;
    rig.grid.setCell(ParamGrid::colName, rowOf("P1025"), "P1126");
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1025"), "5");  // R: no option
    rig.ed->StringGrid2Click(ParamGrid::colName, rowOf("P1025"));
    QVERIFY(rig.view.shown(C::Panel2));
    QVERIFY(!rig.view.shown(C::Panel3));
    QCOMPARE(rig.view.at(C::Panel2).rect.top, 100 + 16);
    QCOMPARE(rig.view.at(C::Panel2).rect.left, 416 + 110);
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 4);
    QCOMPARE(rig.view.at(C::RadioGroup1).caption, QStringLiteral("t227"));
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());  // 5 has no option; the shown 4 was not chosen
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
}

// ------------------------------------------------------------------ bits

void TestParameterEditor::sixteenBitsThenSixShowsSix() {
    Rig rig;
    rig.click("P1070");
    QCOMPARE(rig.view.visibleBoxes(), 16);
    QVERIFY(rig.view.shown(C::GroupBox1));
    QVERIFY(!rig.view.shown(C::RadioGroup1));
    QCOMPARE(rig.view.at(C::GroupBox1).rect.height, 17 * 8 + 8);
    QCOMPARE(rig.view.at(C::GroupBox1).rect.left, 416);
    QCOMPARE(rig.view.at(C::CheckBox1).rect.width, 130 - 5);
    QCOMPARE(rig.view.at(C::CheckBox10).rect.width, 110);  // the right column keeps its width
    QCOMPARE(rig.view.at(C::CheckBox10).caption, QStringLiteral("L9"));
    QVERIFY(rig.view.at(C::CheckBox1).checked);
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 100 + 17 * 8 + 8);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1070=1\r", rkEditorWrite}}));

    rig.click("P1011");
    QCOMPARE(rig.view.visibleBoxes(), 6);
    for (int k = 0; k < 16; ++k) QCOMPARE(rig.view.shown(checkBoxForBit(k)), k < 6);
    QCOMPARE(rig.view.at(C::GroupBox1).rect.height, 17 * 6 + 8);
    for (int k = 0; k < 6; ++k) QCOMPARE(rig.view.at(checkBoxForBit(k)).rect.width, 250 - 7);
    QCOMPARE(rig.view.at(C::CheckBox5).caption, QStringLiteral("t336"));
    // 5 = bits 0 and 2.
    QVERIFY(rig.view.at(C::CheckBox1).checked);
    QVERIFY(!rig.view.at(C::CheckBox2).checked);
    QVERIFY(rig.view.at(C::CheckBox3).checked);

    // Also after a Cancel of the 16-bit editor.
    rig.ed->Button10Click();
    rig.click("P1070");
    rig.ed->Button10Click();
    rig.click("P1011");
    QCOMPARE(rig.view.visibleBoxes(), 6);
}

void TestParameterEditor::threeWayThenSixShowsSix() {
    Rig rig;
    rig.click("P1038");
    QCOMPARE(rig.view.visibleBoxes(), 5);
    QCOMPARE(rig.view.at(C::GroupBox1).rect.top, 256);
    QCOMPARE(rig.view.at(C::GroupBox1).rect.height, 17 * 5 + 8);
    rig.ed->Button10Click();
    rig.click("P1011");
    QCOMPARE(rig.view.visibleBoxes(), 6);
    QVERIFY(rig.view.shown(C::CheckBox6));
    QCOMPARE(rig.view.at(C::GroupBox1).rect.top, 100);
}

void TestParameterEditor::bitsWrite() {
    Rig rig;
    rig.click("P1021");
    QCOMPARE(rig.view.visibleBoxes(), 8);
    QCOMPARE(rig.view.at(C::CheckBox8).caption, QStringLiteral("I8 : START Programm"));
    rig.view.tick(C::CheckBox8, true);
    rig.ed->CheckBoxClick(C::CheckBox8);
    rig.view.tick(C::CheckBox1, false);
    rig.ed->CheckBoxClick(C::CheckBox1);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1021=130\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1021"), QStringLiteral("130"));
    // Closing hides the right column and boxes 7 and 8.
    QVERIFY(!rig.view.shown(C::CheckBox7));
    QVERIFY(!rig.view.shown(C::CheckBox10));
}

void TestParameterEditor::bitsBeyondTheBoxesNotWrittenUnlessTouched() {
    Rig rig;
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1011"), "69");  // 64 + 5: bit 6 has no box
    rig.click("P1011");
    QVERIFY(rig.view.at(C::CheckBox1).checked);
    QVERIFY(!rig.view.at(C::CheckBox7).checked);
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1011"), QStringLiteral("69"));
    rig.click("P1011");
    rig.view.tick(C::CheckBox2, true);
    rig.ed->CheckBoxClick(C::CheckBox2);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1011=7\r", rkEditorWrite}}));
}

void TestParameterEditor::fullViewFirstForMasks() {
    Rig rig;
    rig.s->FullViewShown = false;
    rig.view.onShowFullView = [&rig] { params::Alle_Parameter_Anzeigen(rig.grid, *rig.s); };
    rig.click("P1061");
    QCOMPARE(rig.view.fullViewShown, 1);
    QVERIFY(rig.s->FullViewShown);
    QCOMPARE(rig.s->MaskRows[1], rowOf("P1061"));
    QCOMPARE(rig.view.selectedRow, rowOf("P1061"));
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.visibleBoxes(), 16);
    QCOMPARE(rig.view.at(C::GroupBox1).caption, QStringLiteral("t144"));
    QCOMPARE(rig.view.at(C::CheckBox1).caption, QStringLiteral("N17"));
    QCOMPARE(rig.view.at(C::CheckBox17).caption, QStringLiteral("N32"));
    QVERIFY(rig.view.at(C::CheckBox1).checked && rig.view.at(C::CheckBox2).checked);
    rig.view.tick(C::CheckBox17, true);
    rig.ed->CheckBoxClick(C::CheckBox17);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1061=32771\r", rkEditorWrite}}));

    // With the full view shown, no switch.
    rig.click("P1061");
    QCOMPARE(rig.view.fullViewShown, 1);
    rig.ed->Button10Click();
}

void TestParameterEditor::fullViewFirstFindsMovedRow() {
    // The basic view shows P1061 at row 2; the full list has it at row 20.
    Rig rig;
    rig.s->FullViewShown = false;
    rig.s->MaskRows[1] = 0;
    rig.grid.setCell(ParamGrid::colName, 2, "P1061");
    rig.grid.setCell(ParamGrid::colValue, 2, "0");
    rig.view.onShowFullView = [&rig] {
        rig.s->MaskRows[1] = 2;  // as looked up in the grid before the switch
        for (int r = 1; r <= kRowCount; ++r) {
            rig.grid.setCell(ParamGrid::colName, r, QLatin1String(kRows[r - 1].first));
            rig.grid.setCell(ParamGrid::colValue, r, QLatin1String(kRows[r - 1].second));
        }
        rig.s->FullViewShown = true;
    };
    rig.ed->StringGrid2Click(ParamGrid::colName, 2);
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.ed->editedRow(), rowOf("P1061"));
    QCOMPARE(rig.view.selectedRow, rowOf("P1061"));
    QVERIFY(rig.view.at(C::CheckBox1).checked);  // the value 3 of row 20
    rig.ed->Button10Click();

    // Not in the full list at all: no editor.
    Rig none;
    none.s->FullViewShown = false;
    none.grid.setCell(ParamGrid::colName, 2, "P1063");
    none.view.onShowFullView = [&none] { none.grid.setCell(ParamGrid::colName, 2, "P1009"); };
    none.ed->StringGrid2Click(ParamGrid::colName, 2);
    QVERIFY(!none.ed->isOpen());
    QVERIFY(none.nothingShown());
    QVERIFY(none.windowEnabled());
}

void TestParameterEditor::p1038ExclusiveBoxes() {
    Rig rig;
    rig.click("P1038");  // 7: none of the three, CheckBox4 unchecked
    for (C b : {C::CheckBox1, C::CheckBox2, C::CheckBox3, C::CheckBox4, C::CheckBox5}) {
        QVERIFY(!rig.view.at(b).checked);
        QVERIFY(rig.view.enabled(b));
    }
    QCOMPARE(rig.view.at(C::CheckBox4).caption, QStringLiteral("t339"));
    // OK unchanged: 7 has no state of the editor, so nothing is written.
    rig.ed->Button9Click();
    QVERIFY(rig.sent.isEmpty());

    rig.click("P1038");
    rig.view.tick(C::CheckBox2, true);
    rig.ed->CheckBox2Click();
    QVERIFY(!rig.view.enabled(C::CheckBox1));
    QVERIFY(!rig.view.enabled(C::CheckBox3));
    QVERIFY(rig.view.enabled(C::CheckBox2));
    rig.view.tick(C::CheckBox2, false);
    rig.ed->CheckBox2Click();
    QVERIFY(rig.view.enabled(C::CheckBox1) && rig.view.enabled(C::CheckBox3));
    rig.view.tick(C::CheckBox3, true);
    rig.ed->CheckBox3Click();
    rig.view.tick(C::CheckBox5, true);
    rig.ed->CheckBoxClick(C::CheckBox5);
    QVERIFY(!rig.view.enabled(C::CheckBox1) && !rig.view.enabled(C::CheckBox2));
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1038=10\r", rkEditorWrite}}));
    // OK enables the three again.
    QVERIFY(rig.view.enabled(C::CheckBox1) && rig.view.enabled(C::CheckBox2) && rig.view.enabled(C::CheckBox3));

    // Opening 13: CheckBox2, 4 and 5; the other two disabled.
    rig.sent.clear();
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1038"), "13");
    rig.click("P1038");
    QVERIFY(rig.view.at(C::CheckBox2).checked && rig.view.at(C::CheckBox4).checked &&
            rig.view.at(C::CheckBox5).checked);
    QVERIFY(!rig.view.enabled(C::CheckBox1) && !rig.view.enabled(C::CheckBox3));
    rig.ed->Button10Click();
    QVERIFY(rig.view.enabled(C::CheckBox1) && rig.view.enabled(C::CheckBox3));
    QVERIFY(rig.sent.isEmpty());
    // CheckBox1Click outside P1038 disables nothing.
    rig.click("P1011");
    rig.view.tick(C::CheckBox1, true);
    rig.ed->CheckBox1Click();
    QVERIFY(rig.view.enabled(C::CheckBox2) && rig.view.enabled(C::CheckBox3));
}

// ------------------------------------------------------------------ stacked

void TestParameterEditor::stacked147() {
    Rig rig;
    rig.click("P147");  // 5: bits 0 and 2
    const C order[] = {C::RadioGroup4, C::RadioGroup7, C::RadioGroup1,  C::RadioGroup8, C::RadioGroup2,
                       C::RadioGroup3, C::RadioGroup9, C::RadioGroup10, C::RadioGroup5};
    for (int i = 0; i < 9; ++i) {
        const auto g = rig.view.at(order[i]);
        QVERIFY(g.visible);
        QCOMPARE(g.rect.top, 45 * i);
        QCOMPARE(g.rect.height, 45);
        QCOMPARE(g.options.size(), 2);
        QCOMPARE(g.selected, (5 >> i) & 1);
    }
    QCOMPARE(rig.view.at(C::RadioGroup4).options, QStringList({"Positiv", "Negativ"}));
    QCOMPARE(rig.view.at(C::RadioGroup1).caption, QStringLiteral("t165"));
    QCOMPARE(rig.view.at(C::RadioGroup1).hint, QStringLiteral("t100"));
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.left, rig.view.at(C::RadioGroup4).rect.left);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.width, 260);
    QCOMPARE(rig.view.at(C::RadioGroup5).options, QStringList({"t334", "t335"}));
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 45 * 9);
    QCOMPARE(rig.view.at(C::Button9).rect.top, 45 * 9 + 8);
    QVERIFY(!rig.view.shown(C::GroupBox1));
    QVERIFY(rig.windowDisabled());

    rig.view.choose(C::RadioGroup5, 1);
    rig.ed->RadioGroupClick(C::RadioGroup5);
    rig.view.choose(C::RadioGroup4, 0);
    rig.ed->RadioGroupClick(C::RadioGroup4);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P147=260\r", rkEditorWrite}}));
    for (C g : order) {
        QCOMPARE(rig.view.optionCount(g), 0);
        QVERIFY(!rig.view.shown(g));
    }
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 368);
    QCOMPARE(rig.view.at(C::Button9).rect.top, 376);
    QCOMPARE(rig.view.at(C::Button10).rect.top, 376);
    QCOMPARE(rig.ed->OptionCount(), 0);
}

void TestParameterEditor::stacked1140() {
    Rig rig;
    rig.view.groupHeight = 60;
    rig.click("P1140");  // 2: bit 1
    QCOMPARE(rig.view.at(C::RadioGroup4).rect.top, 180);
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.top, 240);
    QCOMPARE(rig.view.at(C::RadioGroup4).options, QStringList({"t266", "t267"}));
    QCOMPARE(rig.view.at(C::RadioGroup1).options, QStringList({"t285", "t286"}));
    QCOMPARE(rig.view.at(C::RadioGroup4).selected, 0);
    QCOMPARE(rig.view.at(C::RadioGroup1).selected, 1);
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 300);
    QCOMPARE(rig.view.at(C::MainWindow).help, 1140);
    QVERIFY(!rig.view.shown(C::RadioGroup7));
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1140=2\r", rkEditorWrite}}));
    rig.sent.clear();
    rig.click("P1140");
    rig.view.choose(C::RadioGroup4, 1);
    rig.ed->RadioGroupClick(C::RadioGroup4);
    rig.ed->Button9Click();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1140=3\r", rkEditorWrite}}));
}

void TestParameterEditor::stackedCancel() {
    Rig rig;
    rig.click("P147");
    rig.ed->Button10Click();
    QVERIFY(rig.sent.isEmpty());
    for (C g : {C::RadioGroup1, C::RadioGroup2, C::RadioGroup3, C::RadioGroup4, C::RadioGroup5, C::RadioGroup7,
                C::RadioGroup8, C::RadioGroup9, C::RadioGroup10})
        QCOMPARE(rig.view.optionCount(g), 0);
    QVERIFY(rig.nothingShown());
    QCOMPARE(rig.view.at(C::Panel1).rect.top, 368);
    QCOMPARE(rig.view.at(C::Button10).rect.top, 376);
    // An options editor afterwards is laid out as usual.
    rig.click("P1009");
    QCOMPARE(rig.view.at(C::RadioGroup1).rect.top, 100);
    QCOMPARE(rig.view.at(C::RadioGroup1).options.size(), 6);
}

// ------------------------------------------------------------------ P1004

void TestParameterEditor::resetConfirmedTwice() {
    Rig rig;
    rig.click("P1004");
    QCOMPARE(rig.view.questions.size(), 2);
    QCOMPARE(rig.view.questions.at(0).kind, EditorQuestion::YesNo);
    QCOMPARE(rig.view.questions.at(0).text, QStringLiteral("t102"));
    QCOMPARE(rig.view.questions.at(1).kind, EditorQuestion::OkCancel);
    QCOMPARE(rig.view.questions.at(1).text, QStringLiteral("t103"));
    QCOMPARE(rig.sent, QList<Command>({{"#0P1004=3\r", rkPlain}}));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

void TestParameterEditor::resetDeclined_data() {
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::newRow("No") << QList<bool>{false} << 1;
    QTest::newRow("Yes, Cancel") << QList<bool>{true, false} << 2;
}

void TestParameterEditor::resetDeclined() {
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    Rig rig;
    rig.view.answers = answers;
    rig.click("P1004");
    QCOMPARE(rig.view.questions.size(), questions);
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::resetIgnoredInMasterMode() {
    Rig rig;
    rig.s->MasterMode = true;
    rig.click("P1004");
    QVERIFY(rig.view.questions.isEmpty());
    QVERIFY(rig.sent.isEmpty());
}

// ------------------------------------------------------------------ Enter

void TestParameterEditor::enterResends_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("command");  // empty: nothing sent
    QTest::newRow("P1010") << "P1010" << QByteArray("#0P1010=3\r");
    QTest::newRow("P1009 options") << "P1009" << QByteArray();
    QTest::newRow("P47 (W)") << "P47 (W)" << QByteArray("#0P47=360\r");
    QTest::newRow("V") << "V" << QByteArray("#0P91=1000\r");
    QTest::newRow("P1148") << "P1148" << QByteArray("#0P1148=5\r");
    QTest::newRow("P1061 mask") << "P1061" << QByteArray("#0P1061=3\r");
    QTest::newRow("P0") << "P0" << QByteArray();
    QTest::newRow("P1083 (R3) not listed") << "P1083 (R3)" << QByteArray();
    QTest::newRow("D") << "D" << QByteArray();
    QTest::newRow("heading") << "" << QByteArray();
    QTest::newRow("P12 text value") << "P12" << QByteArray();
}

void TestParameterEditor::enterResends() {
    QFETCH(QString, name);
    QFETCH(QByteArray, command);
    Rig rig;
    // A stale selection from an earlier row must not be re-sent with this row's value.
    rig.click("P1010", ParamGrid::colDescription);
    const int row = name.isEmpty() ? 19 : rowOf(name.toLatin1().constData());
    rig.ed->StringGrid2KeyPress(row, QLatin1Char('\r'));
    if (command.isEmpty())
        QVERIFY(rig.sent.isEmpty());
    else
        QCOMPARE(rig.sent, QList<Command>({{command, rkPlain}}));
    // Another key sends nothing.
    rig.sent.clear();
    rig.ed->StringGrid2KeyPress(row, QLatin1Char('x'));
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::enterNeedsConnectionAndPort() {
    Rig rig;
    rig.ed->StringGrid2KeyPress(rowOf("P1009"), QLatin1Char('a'));
    QCOMPARE(rig.ed->SelectedParameter, 1009);
    rig.portOpen = false;
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QVERIFY(rig.sent.isEmpty());
    rig.portOpen = true;
    rig.s->Connected = false;
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.s->Connected = true;
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "");
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "5\r#0P1004=3");
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "12");
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=12\r", rkPlain}}));
}

void TestParameterEditor::enterIgnoredWhileEditorOpen() {
    Rig rig;
    rig.click("P1009");
    rig.ed->StringGrid2KeyPress(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.ed->SelectedParameter, 1009);
}

// ------------------------------------------------------------------ restore

void TestParameterEditor::rejectedWriteRestoresPreviousValue() {
    Rig rig;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "99999");
    rig.ed->Button9Click();
    QCOMPARE(rig.value("P1010"), QStringLiteral("99999"));
    QCOMPARE(rig.ed->PreviousValue, QStringLiteral("3"));
    // The dispatcher sets the flag; confirming the message restores.
    rig.s->EditorWriteFailed = true;
    rig.ed->restorePreviousValue();
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.view.gridCells.value({ParamGrid::colValue, rowOf("P1010")}), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(2, "P1010"), QStringLiteral("3"));
    QVERIFY(!rig.s->EditorWriteFailed);
    QCOMPARE(rig.sent.size(), 1);  // the restore sends nothing
}

void TestParameterEditor::rejectedWriteRestoresTheWrittenRow() {
    Rig rig;
    rig.click("P1009");
    rig.view.choose(C::RadioGroup1, 5);
    rig.ed->RadioGroupClick(C::RadioGroup1);
    rig.ed->Button9Click();
    // The user selects another row before confirming the controller's message.
    rig.click("P1010", ParamGrid::colDescription);
    rig.s->EditorWriteFailed = true;
    rig.ed->restorePreviousValue();
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.tableValue(1, "P1009"), QStringLiteral("2"));
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
}

void TestParameterEditor::restoreWithoutFailureChangesNothing() {
    Rig rig;
    rig.click("P1010");
    rig.view.setText(C::Edit1, "5");
    rig.ed->Button9Click();
    rig.ed->restorePreviousValue();
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    // Nothing written yet: only the flag is cleared.
    Rig fresh;
    fresh.s->EditorWriteFailed = true;
    fresh.ed->restorePreviousValue();
    QVERIFY(!fresh.s->EditorWriteFailed);
    QCOMPARE(fresh.value("P1010"), QStringLiteral("3"));
}

// ------------------------------------------------------------------ routines

void TestParameterEditor::routines() {
    Rig rig;
    rig.ed->Window_enable(false);
    QVERIFY(rig.windowDisabled());
    rig.ed->Window_enable(true);
    QVERIFY(rig.windowEnabled());

    rig.ed->checkbox_werte(0x18001);  // bit 16 is beyond the boxes
    QVERIFY(rig.view.at(C::CheckBox1).checked);
    QVERIFY(rig.view.at(C::CheckBox17).checked);
    QVERIFY(!rig.view.at(C::CheckBox2).checked);
    rig.ed->checkbox_werte(0);
    for (int k = 0; k < 16; ++k) QVERIFY(!rig.view.at(checkBoxForBit(k)).checked);

    rig.ed->checkbox10_17_visible(true);
    QCOMPARE(rig.view.visibleBoxes(), 16);
    QCOMPARE(rig.view.at(C::CheckBox8).rect.width, 125);
    rig.ed->checkbox10_17_visible(false);
    QCOMPARE(rig.view.visibleBoxes(), 6);
    QCOMPARE(rig.view.at(C::CheckBox8).rect.width, 243);

    rig.ed->init_parameter_aendern(false);
    QVERIFY(rig.view.shown(C::GroupBox1) && !rig.view.shown(C::RadioGroup1));
    QCOMPARE(rig.view.focus, C::GroupBox1);
    QVERIFY(rig.view.shown(C::Panel1) && rig.view.shown(C::Button9) && rig.view.shown(C::Button10));
    QVERIFY(rig.windowDisabled());
    rig.ed->Platzieren_Groupbox();
    QCOMPARE(rig.view.at(C::Panel1).rect.top, rig.view.at(C::GroupBox1).rect.bottom());
    QCOMPARE(rig.view.at(C::Button10).rect.top, rig.view.at(C::GroupBox1).rect.bottom() + 8);
    rig.ed->Platzieren_RadioGroup();
    QCOMPARE(rig.view.at(C::Panel1).rect.top, rig.view.at(C::RadioGroup1).rect.bottom());

    QCOMPARE(ParameterEditor::parameterOfName("P1010"), std::optional<int>(1010));
    QCOMPARE(ParameterEditor::parameterOfName("P47 (W)"), std::optional<int>(47));
    QCOMPARE(ParameterEditor::parameterOfName("W"), std::optional<int>(47));
    QCOMPARE(ParameterEditor::parameterOfName("R11"), std::optional<int>(1091));
    QCOMPARE(ParameterEditor::parameterOfName("P"), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName(""), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName("RS"), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName("P-5"), std::nullopt);
    QCOMPARE(controlName(C::CheckBox10), QStringLiteral("CheckBox10"));
    QCOMPARE(checkBoxForBit(8), C::CheckBox10);
    QCOMPARE(checkBoxForBit(7), C::CheckBox8);
}

QTEST_GUILESS_MAIN(TestParameterEditor)
#include "test_parameter_editor.moc"
