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
using Shown = FakeEditorView::Shown;

// The verdict data column of numericRefusedSendsNothing needs this: addColumn and QFETCH carry a
// value through Qt's metatype system, which has to know the enum.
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

// Grid rows count from 1, so the entry at index r is row r + 1; P1010 at index 0 is row 1. The
// lookup goes through kRows, not the grid, so a test that renames a grid cell still finds the row
// by its old name. An unknown name gives 0, which is no row.
int rowOf(const char* name) {
    for (int r = 0; r < kRowCount; ++r)
        if (QLatin1String(kRows[r].first) == QLatin1String(name)) return r + 1;
    return 0;
}

// One editor with its surroundings. The editor holds lambdas that capture this Rig's address, so a
// Rig must stay where it was built. It is declared last and therefore destroyed first, while the
// grid, the view and the shared state it was given still exist.
struct Rig {
    std::unique_ptr<Shared> s = std::make_unique<Shared>();
    ParamGrid grid;
    FakeEditorView view;
    QList<Command> sent;
    // The editor asks for this through a lambda, so a test can close or reopen the port after the
    // Rig is built.
    bool portOpen = true;
    std::unique_ptr<ParameterEditor> ed;

    Rig() {
        for (int n = 1; n <= kTextCount; ++n) {
            // Text n reads "t" and the number in plane 1 and "e" and the number in plane 2. An
            // expected caption such as t105 thus checks both the text number and the plane it was
            // taken from.
            s->TextCatalogue[1][n] = QStringLiteral("t%1").arg(n);
            s->TextCatalogue[2][n] = QStringLiteral("e%1").arg(n);
        }
        // The names serve as box captions for the mask parameters: P1061 expects N17 to N32.
        for (int i = 1; i <= kParamRows; ++i) s->ParameterNames[i] = QStringLiteral("N%1").arg(i);
        for (int r = 1; r <= kRowCount; ++r) {
            grid.setCell(ParamGrid::colDescription, r, QStringLiteral("d%1").arg(r));
            grid.setCell(ParamGrid::colName, r, QLatin1String(kRows[r - 1].first));
            grid.setCell(ParamGrid::colValue, r, QLatin1String(kRows[r - 1].second));
            s->RowDescriptions[r][1] = QStringLiteral("d%1").arg(r);
            s->RowDescriptions[r][2] = QStringLiteral("e%1").arg(r);
        }
        // Must follow the loop: it takes the filled grid over into the shared table, where
        // tableValue reads the start values that the tests compare after a refused or rejected
        // write.
        params::storeList(grid, *s, kRowCount);
        s->ParamRowCount = kRowCount + 1;
        s->FullViewShown = true;
        // This text stands between the # and the P of a command: "0" gives "#0P1010=5" and "12"
        // gives "#12P1152=2", each ended by a CR.
        s->DriveAddress = "0";
        s->Connected = true;
        ed = std::make_unique<ParameterEditor>(
            *s, grid, view, [this](const Command& c) { sent << c; }, [this] { return portOpen; });
    }

    // The default column is the name column, where a click opens an editor. Tests pass
    // colDescription when they want a selection without one.
    void click(const char* name, int col = ParamGrid::colName) { ed->rowClicked(col, rowOf(name)); }
    QString value(const char* name) const { return grid.cell(ParamGrid::colValue, rowOf(name)); }
    // Both planes hold a value of their own for a row, so a write or a restore has to reach plane
    // 1 and plane 2.
    QString tableValue(int plane, const char* name) const { return s->ParameterDescriptions[plane][rowOf(name)].Value; }
    bool windowEnabled() const { return view.restEnabled && view.gridEnabled; }
    // Not the negation of windowEnabled: with the grid enabled and the rest disabled, or the other
    // way round, both return false. A half-finished switch therefore fails whichever of the two a
    // test asks for.
    bool windowDisabled() const { return !view.restEnabled && !view.gridEnabled; }
    bool nothingShown() const { return view.shown == Shown::Nothing; }
};

}

// QtTest runs the private slots as tests in the order declared, and a slot ending in _data
// supplies the rows for the test of that name. The tests that need an editor build their own Rig,
// so nothing carries over from one to the next.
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
    void closingTellsWhetherWritten();

    void signedChoiceLayout();
    void signedChoiceValueOnTheMask();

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

    void parameterOfName();
};

// ------------------------------------------------------------------ clicks

void TestParameterEditor::descriptionColumnSetsHelpOnly() {
    // A click in the description column selects the parameter and moves both help contexts to it,
    // but leaves the window enabled and opens nothing.
    Rig rig;
    rig.click("P1010", ParamGrid::colDescription);
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QCOMPARE(rig.view.windowHelp, 1010);
    QCOMPARE(rig.view.gridHelp, 1010);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    // A heading row changes nothing.
    rig.ed->rowClicked(ParamGrid::colDescription, 19);
    // Row 19 has an empty name, from which no parameter can be taken, so the selection from the
    // first click has to survive.
    QCOMPARE(rig.ed->SelectedParameter, 1010);
}

// The grid's help context follows the tail of the name and need not equal the parameter number.
// The opens column separates the two effects: D and O5 get a help context although no editor opens
// for them.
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
    // The temporary QByteArray lives until the end of this statement, so the pointer stays valid
    // during the click. Storing the pointer first and clicking afterwards would leave it dangling.
    rig.click(name.toLatin1().constData());
    QCOMPARE(rig.view.gridHelp, gridHelp);
    QCOMPARE(rig.ed->isOpen(), opens);
    // A bare "R" name: opens its alias's editor, the tail gives 1080.
    Rig r2;
    // Row 25 normally holds P1099, which has no editor, so an editor opening here can come only
    // from the new name. R3 stands for 1080 + 3 = 1083, the parameter that is selected, while the
    // help context stays at the base 1080.
    r2.grid.setCell(ParamGrid::colName, 25, "R3");
    r2.ed->rowClicked(ParamGrid::colName, 25);
    QCOMPARE(r2.ed->SelectedParameter, 1083);
    QVERIFY(r2.ed->isOpen());
    QCOMPARE(r2.view.gridHelp, 1080);
}

void TestParameterEditor::displayOnly() {
    Rig rig;
    rig.click("P0");
    QVERIFY(!rig.ed->isOpen());
    QCOMPARE(rig.view.windowHelp, 1000);
    // The grid is disabled and enabled again.
    QCOMPARE(rig.view.gridEnableLog.mid(rig.view.gridEnableLog.size() - 2), QList<bool>({false, true}));
    rig.click("P12");
    // The window help context is not the parameter number for these rows: P0 leads to 1000 and P12
    // to 11.
    QCOMPARE(rig.view.windowHelp, 11);
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::notInCatalogue() {
    Rig rig;
    rig.click("P1099");
    QVERIFY(!rig.ed->isOpen());
    // The number is taken from the name without asking the catalogue, so selection and grid help
    // follow the click even though there is no editor to open.
    QCOMPARE(rig.ed->SelectedParameter, 1099);
    QCOMPARE(rig.view.gridHelp, 1099);
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

// ------------------------------------------------------------------ numeric

void TestParameterEditor::numericOpensAndWrites() {
    Rig rig;
    rig.click("P1010");
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.valueField, QStringLiteral("3"));
    QCOMPARE(rig.view.shown, Shown::ValueField);
    QCOMPARE(rig.view.gridHelp, 1010);
    QVERIFY(rig.windowDisabled());

    // The fake's type() stands for the user's typing: it fills the value field, and the editor
    // reads the text when confirm() runs.
    rig.view.type("5");
    rig.ed->confirm();
    // The kind rkEditorWrite sets a confirmed value apart from the re-send on Enter and the reset,
    // which go out as rkPlain.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=5\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    // The value has to arrive in four places: the grid's cell, the cell the view displays, and the
    // two planes of the shared table. If one is missed, the display and the stored list disagree.
    QCOMPARE(rig.view.gridCells.value({ParamGrid::colValue, rowOf("P1010")}), QStringLiteral("5"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("5"));
    QCOMPARE(rig.tableValue(2, "P1010"), QStringLiteral("5"));
    // The old value is kept because restorePreviousValue puts it back if the controller rejects
    // the write.
    QCOMPARE(rig.ed->PreviousValue, QStringLiteral("3"));
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    // Closing sets the window's help context to 1, after OK here and after Cancel in
    // cancelSendsNothingAndLeavesNoOption.
    QCOMPARE(rig.view.windowHelp, 1);

    // 1148: the main window's help context.
    rig.click("P1148");
    QCOMPARE(rig.view.windowHelp, 1148);
    rig.ed->cancel();
}

void TestParameterEditor::numericByAlias() {
    Rig rig;
    rig.click("P47 (W)");
    QCOMPARE(rig.ed->SelectedParameter, 47);
    // A leading minus and one decimal point are accepted, and the text goes out as typed. The
    // command carries the number 47, not the grid's name "P47 (W)", while the value is stored
    // under the row that was clicked.
    rig.view.type("-720.5");
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P47=-720.5\r", rkEditorWrite}}));
    QCOMPARE(rig.tableValue(1, "P47 (W)"), QStringLiteral("-720.5"));
}

// The rows cover both kinds of refusal: characters that may not occur at all, and text made of
// permitted characters in a wrong arrangement. CR and # belong to the first kind because they
// frame a command; "5#0P1004=3" would otherwise carry a second one inside the value.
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
    rig.view.type(typed);
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
    // The verdict is handed to the view, so the user can be told which rule the text broke.
    QCOMPARE(rig.view.entryProblem.verdict, verdict);
    // The editor stays open for a correction.
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.shown, Shown::ValueField);
    QVERIFY(rig.windowDisabled());
    // Enter on the same text sends nothing either.
    QVERIFY(rig.ed->valueFieldKey(QLatin1Char('\r')));
    QVERIFY(rig.sent.isEmpty());
    // A good value then goes, and the problem is hidden.
    rig.view.type("8");
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=8\r", rkEditorWrite}}));
    // The problem must be cleared by the good value; otherwise the view would go on showing a
    // message about text that is gone.
    QVERIFY(rig.view.entryProblem.ok());
}

// valueFieldKey returns false for a key the field should handle itself, such as a digit, and true
// for one the editor acts on. CR works like OK and 0x1b, the Escape character, works like Cancel.
void TestParameterEditor::editKeys() {
    Rig rig;
    rig.click("P1010");
    rig.view.type("6");
    QVERIFY(!rig.ed->valueFieldKey(QLatin1Char('6')));
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.ed->valueFieldKey(QLatin1Char('\r')));
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=6\r", rkEditorWrite}}));
    QVERIFY(!rig.ed->isOpen());

    // Emptied so that the check after Escape sees the second edit alone. The first edit's write
    // still counts in the grid, which is why the value expected after Escape is 6 and not the 3
    // from kRows.
    rig.sent.clear();
    rig.click("P1010");
    rig.view.type("7");
    QVERIFY(rig.ed->valueFieldKey(QChar(0x1b)));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("6"));
    QVERIFY(rig.nothingShown());
}

void TestParameterEditor::editKeysIgnoredInMasterMode() {
    Rig rig;
    // In master mode a click still opens the editor, but both keys are returned unused: CR does
    // not confirm and Escape does not close.
    rig.s->MasterMode = true;
    rig.click("P1010");
    rig.view.type("6");
    QVERIFY(!rig.ed->valueFieldKey(QLatin1Char('\r')));
    QVERIFY(!rig.ed->valueFieldKey(QChar(0x1b)));
    QVERIFY(rig.ed->isOpen());
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::okWithLineClosedKeepsValue() {
    Rig rig;
    rig.portOpen = false;
    rig.click("P1010");
    rig.view.type("5");
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
    // The drive is marked as connected but the port is closed, so the value is dropped and the
    // user is told. The editor closes here, whereas refused text leaves it open, because a
    // correction would not help.
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::LineClosed}));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

void TestParameterEditor::okWithLineClosedOptions() {
    Rig rig;
    rig.portOpen = false;
    rig.click("P1009");
    // Choosing takes two steps in these tests: choose() changes the selection in the fake view,
    // and optionClicked() tells the editor that the user made it. Without the second step the
    // editor treats the selection as merely displayed.
    rig.view.choose(4);
    rig.ed->optionClicked();
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::LineClosed}));
    QCOMPARE(rig.view.shown, Shown::Nothing);
}

void TestParameterEditor::okWhileNotConnectedStillWrites() {
    // Without a connection (a parameter file being edited) the value still goes
    // into the grid and the queue: only a closed port while connected holds it back.
    Rig rig;
    rig.s->Connected = false;
    rig.portOpen = false;
    // The port is closed as well, so the write that follows shows that its state does not matter
    // while there is no connection.
    rig.click("P1010");
    rig.view.type("5");
    rig.ed->confirm();
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    QCOMPARE(rig.sent.size(), 1);
}

// ------------------------------------------------------------------ options

void TestParameterEditor::optionsOpenAndWrite() {
    Rig rig;
    rig.click("P1009");
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.shown, Shown::Choices);
    QCOMPARE(rig.view.choices.parameter, 1009);
    QCOMPARE(rig.view.choices.caption, QStringLiteral("t105"));
    QCOMPARE(rig.view.choices.hint, QStringLiteral("t104"));
    QCOMPARE(rig.view.choices.help.value_or(-1), 1009);
    QCOMPARE(rig.view.choices.columns, 1);
    // Four options have fixed wording and the last two come from the text catalogue, so the list
    // mixes plain words with t numbers.
    QCOMPARE(rig.view.choices.options, QStringList({"Sinus", "QMA/QMB", "Sinus*Sinus", "QMC", "t242", "t243"}));
    QCOMPARE(rig.view.choices.selected, 2);
    QCOMPARE(rig.ed->OptionCount(), 6);
    // -1 means that no option is hidden; the signed lists are the ones that give a position here.
    QCOMPARE(rig.view.choices.maskedOption, -1);
    QVERIFY(rig.windowDisabled());

    rig.view.choose(4);
    rig.ed->optionClicked();
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=4\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1009"), QStringLiteral("4"));
    QCOMPARE(rig.tableValue(2, "P1009"), QStringLiteral("4"));
    QCOMPARE(rig.view.shown, Shown::Nothing);
    // The count has to fall back to 0 on closing, so that the next editor does not start with
    // options of this one.
    QCOMPARE(rig.ed->OptionCount(), 0);
    QVERIFY(rig.nothingShown());

    // Confirmed unchanged, an exact value is written again.
    rig.sent.clear();
    rig.click("P1009");
    rig.ed->confirm();
    // An exact value is one that has its own line in the list. For such a value OK needs no click,
    // unlike the values outside the list tested further down.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=4\r", rkEditorWrite}}));
}

void TestParameterEditor::cancelSendsNothingAndLeavesNoOption() {
    Rig rig;
    rig.click("P1009");
    rig.view.choose(5);
    rig.ed->optionClicked();
    rig.ed->cancel();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.view.shown, Shown::Nothing);
    QCOMPARE(rig.ed->OptionCount(), 0);
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
    QCOMPARE(rig.view.windowHelp, 1);

    // The next editor shows only its own options.
    rig.click("P1023");
    // P1009 had six options, so two here show that the list was built anew and not appended to or
    // left partly filled.
    QCOMPARE(rig.view.choices.options, QStringList({"t127", "t128"}));
    rig.ed->cancel();
    // OK after Cancel of another editor: nothing left either.
    rig.click("P1152");
    rig.ed->cancel();
    rig.click("P1017");
    QCOMPARE(rig.view.choices.options.size(), 3);
    rig.ed->confirm();
    QCOMPARE(rig.view.shown, Shown::Nothing);
}

void TestParameterEditor::valuePastTheListWritesOnlyWhenChosen() {
    Rig rig;
    rig.click("P1023");  // value 7, two options
    // The value 7 lies past the options 0 and 1, so the last one is displayed. That is a display
    // aid only: if OK wrote it, opening the editor and confirming would turn 7 into 1 without the
    // user having chosen anything.
    QCOMPARE(rig.view.choices.selected, 1);
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1023"), QStringLiteral("7"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
    QVERIFY(!rig.ed->isOpen());
    QCOMPARE(rig.view.shown, Shown::Nothing);

    // Clicking the shown option chooses it.
    rig.click("P1023");
    // No choose() is needed: the last option is already selected in the view, and the click alone
    // turns the displayed line into a chosen one, which is then written as 1.
    rig.ed->optionClicked();
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1023=1\r", rkEditorWrite}}));

    // 1034 with 99: the last model line shown, not written unless chosen.
    rig.sent.clear();
    rig.click("P1034");
    QCOMPARE(rig.view.choices.selected, 7);
    QCOMPARE(rig.view.choices.parameter, 1034);
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1034"), QStringLiteral("99"));
}

void TestParameterEditor::valueBelowTheListSelectsNone() {
    Rig rig;
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1009"), "-1");
    rig.click("P1009");
    // Below the list nothing is selected, while a value past the end shows the last option. OK
    // then closes with a notice and keeps -1 in the grid.
    QCOMPARE(rig.view.choices.selected, -1);
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1009"), QStringLiteral("-1"));
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
    // A click without a selection still names no value.
    rig.click("P1009");
    // The editor is told of a click while the view's selection is still -1. It must not take -1
    // for a value and send it.
    rig.ed->optionClicked();
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());
    // An unreadable value cell selects none as well.
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1009"), "");
    rig.click("P1009");
    // An empty cell gives no number. It must not be read as 0, which would select the first option
    // and let OK write it unasked. The editor stays usable: a real choice afterwards is written as
    // normal.
    QCOMPARE(rig.view.choices.selected, -1);
    rig.view.choose(3);
    rig.ed->optionClicked();
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1009=3\r", rkEditorWrite}}));
}

void TestParameterEditor::p44UnchangedWritesTwo() {
    Rig rig;
    rig.click("P44");
    // In this value set the position is not always the value. The cell's 5 is shown at position 2
    // and confirmed as 2 without a click, which differs from the values past the list elsewhere,
    // where an untouched OK writes nothing.
    QCOMPARE(rig.view.choices.selected, 2);
    QCOMPARE(rig.view.choices.hint, QStringLiteral("t78"));
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P44=2\r", rkEditorWrite}}));
    rig.sent.clear();
    rig.click("P44");
    rig.view.choose(3);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // Position 3 stands for the value 66. Writing the position itself would send 3.
    QCOMPARE(rig.sent, QList<Command>({{"#0P44=66\r", rkEditorWrite}}));
}

void TestParameterEditor::p1017SetsFlag() {
    Rig rig;
    rig.click("P1017");
    rig.view.choose(2);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // The flag follows the value that was written: true after 2, false after 1.
    QVERIFY(rig.s->P1017Is2);
    rig.click("P1017");
    rig.view.choose(1);
    rig.ed->optionClicked();
    rig.ed->confirm();
    QVERIFY(!rig.s->P1017Is2);
    // Cancel leaves it as it is.
    rig.s->P1017Is2 = true;
    rig.click("P1017");
    rig.view.choose(0);
    rig.ed->cancel();
    QVERIFY(rig.s->P1017Is2);
    // Other parameters do not touch it.
    rig.click("P1009");
    rig.ed->confirm();
    QVERIFY(rig.s->P1017Is2);
}

void TestParameterEditor::p1152SendsP1053First() {
    Rig rig;
    // The address is changed after the editor was built and still appears in both commands, so it
    // has to be read when sending and not kept from construction.
    rig.s->DriveAddress = "12";
    rig.click("P1152");
    rig.view.choose(2);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // The order is part of the expectation: P1053=0 has to be queued before P1152. It goes out as
    // rkPlain and only the parameter being edited goes as rkEditorWrite.
    QCOMPARE(rig.sent, QList<Command>({{"#12P1053=0\r", rkPlain}, {"#12P1152=2\r", rkEditorWrite}}));
}

// P1053's list moves after a write (the display's business): the view
// learns whose list it shows and whether it closed by a write.
void TestParameterEditor::closingTellsWhetherWritten() {
    Rig rig;
    rig.click("P1053");
    QCOMPARE(rig.view.choices.parameter, 1053);
    rig.ed->confirm();
    // The count is 1 after one opening and closing, so the editor hides its list once per closing
    // and not while opening it.
    QCOMPARE(rig.view.hides, 1);
    QVERIFY(rig.view.hiddenAfterWrite);
    rig.click("P1053");
    rig.ed->cancel();
    QCOMPARE(rig.view.hides, 2);
    QVERIFY(!rig.view.hiddenAfterWrite);
    // Nothing chosen: closed without a write.
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1053"), "99");
    rig.click("P1053");
    rig.ed->confirm();
    // The single command is the one from the first OK. The value 99 has no option, so this last OK
    // counts as closing without a write and the view must not be told otherwise.
    QVERIFY(rig.sent.size() == 1 && !rig.view.hiddenAfterWrite);
}

// ------------------------------------------------------------------ signed

void TestParameterEditor::signedChoiceLayout() {
    Rig rig;
    rig.click("P1025");
    QCOMPARE(rig.view.shown, Shown::Choices);
    const ChoiceList list = rig.view.choices;
    QCOMPARE(list.parameter, 1025);
    QCOMPARE(list.columns, 2);
    QCOMPARE(list.options.size(), 16);
    // The sixteen options form two columns of eight: positions 0 to 7 are the values 0 to 7, and
    // positions 8 to 15 are the same outputs with a minus sign. The value -3 is thus at 8 + 3 =
    // 11.
    QCOMPARE(list.selected, 11);
    QCOMPARE(list.options.at(11), QStringLiteral("O3: t133"));
    QCOMPARE(list.caption, QStringLiteral("t130 1"));
    QCOMPARE(list.hint, QStringLiteral("t129"));
    QCOMPARE(list.help.value_or(-1), 1025);
    // "Minus zero" is masked.
    QCOMPARE(list.maskedOption, 8);
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1025=-3\r", rkEditorWrite}}));
    QVERIFY(rig.nothingShown());

    // The user picks a positive output.
    rig.sent.clear();
    rig.click("P1025");
    rig.view.choose(4);
    rig.ed->optionClicked();
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1025=4\r", rkEditorWrite}}));
}

void TestParameterEditor::signedChoiceValueOnTheMask() {
    Rig rig;
    // The row of P1025 is given another name for this test. rowOf still looks in kRows, so "P1025"
    // goes on meaning row 6 here.
    rig.grid.setCell(ParamGrid::colName, rowOf("P1025"), "P1126");
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1025"), "5");  // R: no option
    rig.ed->rowClicked(ParamGrid::colName, rowOf("P1025"));
    QCOMPARE(rig.view.choices.parameter, 1126);
    QCOMPARE(rig.view.choices.maskedOption, 5);
    // The value 5 falls on the hidden position, so the neighbour 4 is displayed instead. As with a
    // value past the list, showing it must not count as choosing it.
    QCOMPARE(rig.view.choices.selected, 4);
    QCOMPARE(rig.view.choices.caption, QStringLiteral("t227"));
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());  // 5 has no option; the shown 4 was not chosen
    QCOMPARE(rig.view.notices, QList<EditorNotice>({EditorNotice::NothingChosen}));
}

// ------------------------------------------------------------------ bits

void TestParameterEditor::sixteenBitsThenSixShowsSix() {
    Rig rig;
    rig.click("P1070");
    QCOMPARE(rig.view.shown, Shown::BitBoxes);
    QCOMPARE(rig.view.boxes.count(), 16);
    QCOMPARE(rig.view.boxes.parameter, 1070);
    QCOMPARE(rig.view.boxes.caption, QStringLiteral("t145"));
    QCOMPARE(rig.view.boxes.help.value_or(-1), 1070);
    QCOMPARE(rig.view.boxes.captions.at(8), QStringLiteral("L9"));
    // Box k stands for bit k, so the value 1 ticks the first box.
    QVERIFY(rig.view.checked[0]);
    QVERIFY(rig.windowDisabled());
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1070=1\r", rkEditorWrite}}));

    rig.click("P1011");
    // The number of boxes has to be set anew for each parameter. If the sixteen from P1070
    // remained, P1011 would offer ten bits it does not have.
    QCOMPARE(rig.view.boxes.count(), 6);
    QCOMPARE(rig.view.boxes.captions.at(4), QStringLiteral("t336"));
    // 5 = bits 0 and 2.
    QVERIFY(rig.view.checked[0]);
    QVERIFY(!rig.view.checked[1]);
    QVERIFY(rig.view.checked[2]);

    // Also after a Cancel of the 16-bit editor.
    rig.ed->cancel();
    rig.click("P1070");
    rig.ed->cancel();
    rig.click("P1011");
    QCOMPARE(rig.view.boxes.count(), 6);
    rig.ed->cancel();

    // Bit 15 has the last box; bit 16 is beyond the boxes.
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1070"), QString::number(0x18001));
    rig.click("P1070");
    for (int k = 0; k < 16; ++k) QCOMPARE(rig.view.checked[k], k == 0 || k == 15);
}

void TestParameterEditor::threeWayThenSixShowsSix() {
    Rig rig;
    rig.click("P1038");
    // Five boxes are fewer than the six that follow, so this checks that a count also grows again
    // after a smaller layout.
    QCOMPARE(rig.view.boxes.count(), 5);
    QCOMPARE(rig.view.boxes.parameter, 1038);
    rig.ed->cancel();
    rig.click("P1011");
    QCOMPARE(rig.view.boxes.count(), 6);
    QCOMPARE(rig.view.boxes.parameter, 1011);
}

void TestParameterEditor::bitsWrite() {
    Rig rig;
    rig.click("P1021");
    QCOMPARE(rig.view.boxes.count(), 8);
    QCOMPARE(rig.view.boxes.captions.at(7), QStringLiteral("I8 : START Programm"));
    // As with the options, tick() changes the view and boxClicked() reports it to the editor.
    rig.view.tick(7, true);
    rig.ed->boxClicked(7);
    rig.view.tick(0, false);
    rig.ed->boxClicked(0);
    rig.ed->confirm();
    // The start value 3 is bits 0 and 1. Ticking box 7 adds 128 and clearing box 0 takes away 1: 3
    // + 128 - 1 = 130.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1021=130\r", rkEditorWrite}}));
    QCOMPARE(rig.value("P1021"), QStringLiteral("130"));
    QVERIFY(rig.nothingShown());
}

void TestParameterEditor::bitsBeyondTheBoxesNotWrittenUnlessTouched() {
    Rig rig;
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1011"), "69");  // 64 + 5: bit 6 has no box
    rig.click("P1011");
    QVERIFY(rig.view.checked[0]);
    QVERIFY(!rig.view.checked[6]);
    rig.ed->confirm();
    // The boxes can show 5 of the 69. An OK without a click must not write that 5, because it
    // would drop bit 6 unnoticed.
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.value("P1011"), QStringLiteral("69"));
    rig.click("P1011");
    rig.view.tick(1, true);
    rig.ed->boxClicked(1);
    rig.ed->confirm();
    // Once a box was clicked, the value is what the boxes show: 1 + 2 + 4 = 7. The 64 without a
    // box is not carried over.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1011=7\r", rkEditorWrite}}));
}

void TestParameterEditor::fullViewFirstForMasks() {
    Rig rig;
    rig.s->FullViewShown = false;
    // Plays the main window's part: the editor asks the view for the full list, and this hook
    // rebuilds the grid from the shared state. The hook has to be in place before the click,
    // because the switch happens while the editor is opening.
    rig.view.onShowFullView = [&rig] { params::Alle_Parameter_Anzeigen(rig.grid, *rig.s); };
    rig.click("P1061");
    QCOMPARE(rig.view.fullViewShown, 1);
    QVERIFY(rig.s->FullViewShown);
    // The switch also has to leave the row of P1061 recorded and selected in the view, since the
    // editor works on the row of the full list.
    QCOMPARE(rig.s->MaskRows[1], rowOf("P1061"));
    QCOMPARE(rig.view.selectedRow, rowOf("P1061"));
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.view.boxes.count(), 16);
    QCOMPARE(rig.view.boxes.caption, QStringLiteral("t144"));
    QCOMPARE(rig.view.boxes.captions.at(0), QStringLiteral("N17"));
    QCOMPARE(rig.view.boxes.captions.at(15), QStringLiteral("N32"));
    QVERIFY(rig.view.checked[0] && rig.view.checked[1]);
    rig.view.tick(15, true);
    rig.ed->boxClicked(15);
    rig.ed->confirm();
    // Boxes 0 and 1 were ticked from the value 3 and box 15 adds 32768, which makes 32771.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1061=32771\r", rkEditorWrite}}));

    // With the full view shown, no switch.
    rig.click("P1061");
    QCOMPARE(rig.view.fullViewShown, 1);
    rig.ed->cancel();
}

void TestParameterEditor::fullViewFirstFindsMovedRow() {
    // The basic view shows P1061 at row 2; the full list has it at row 20.
    Rig rig;
    rig.s->FullViewShown = false;
    rig.s->MaskRows[1] = 0;
    // The value differs from that of row 20 on purpose: with 0 the first box would be clear, with
    // 3 it is ticked. The box thus tells which row the editor read after the switch.
    rig.grid.setCell(ParamGrid::colName, 2, "P1061");
    rig.grid.setCell(ParamGrid::colValue, 2, "0");
    rig.view.onShowFullView = [&rig] {
        // The recorded row is left wrong, so the editor cannot rely on it and has to look for the
        // name again once the full list is in the grid. Writing to row 2 would put the value under
        // P1009.
        rig.s->MaskRows[1] = 2;  // as looked up in the grid before the switch
        for (int r = 1; r <= kRowCount; ++r) {
            rig.grid.setCell(ParamGrid::colName, r, QLatin1String(kRows[r - 1].first));
            rig.grid.setCell(ParamGrid::colValue, r, QLatin1String(kRows[r - 1].second));
        }
        rig.s->FullViewShown = true;
    };
    rig.ed->rowClicked(ParamGrid::colName, 2);
    QVERIFY(rig.ed->isOpen());
    QCOMPARE(rig.ed->editedRow(), rowOf("P1061"));
    QCOMPARE(rig.view.selectedRow, rowOf("P1061"));
    QVERIFY(rig.view.checked[0]);  // the value 3 of row 20
    rig.ed->cancel();

    // Not in the full list at all: no editor.
    Rig none;
    none.s->FullViewShown = false;
    none.grid.setCell(ParamGrid::colName, 2, "P1063");
    // After the switch no row carries P1063 any more. The editor must give up and enable the
    // window again rather than open on whatever now stands in row 2.
    none.view.onShowFullView = [&none] { none.grid.setCell(ParamGrid::colName, 2, "P1009"); };
    none.ed->rowClicked(ParamGrid::colName, 2);
    QVERIFY(!none.ed->isOpen());
    QVERIFY(none.nothingShown());
    QVERIFY(none.windowEnabled());
}

void TestParameterEditor::p1038ExclusiveBoxes() {
    Rig rig;
    rig.click("P1038");  // 7: none of the three, CheckBox4 unchecked
    // The value 7 fits none of the first three boxes, so nothing is ticked and no box is disabled.
    // It cannot be rebuilt from the boxes, which is why OK without a click keeps it.
    for (int b = 0; b < 5; ++b) {
        QVERIFY(!rig.view.checked[b]);
        QVERIFY(rig.view.boxEnabled[b]);
    }
    QCOMPARE(rig.view.boxes.captions.at(3), QStringLiteral("t339"));
    // OK unchanged: 7 has no state of the editor, so nothing is written.
    rig.ed->confirm();
    QVERIFY(rig.sent.isEmpty());

    rig.click("P1038");
    rig.view.tick(1, true);
    rig.ed->boxClicked(1);
    // The first three boxes exclude one another: ticking one disables the other two, and clearing
    // it enables them again. The ticked box itself must stay enabled, or the user could not take
    // the choice back.
    QVERIFY(!rig.view.boxEnabled[0]);
    QVERIFY(!rig.view.boxEnabled[2]);
    QVERIFY(rig.view.boxEnabled[1]);
    rig.view.tick(1, false);
    rig.ed->boxClicked(1);
    QVERIFY(rig.view.boxEnabled[0] && rig.view.boxEnabled[2]);
    rig.view.tick(2, true);
    rig.ed->boxClicked(2);
    rig.view.tick(4, true);
    rig.ed->boxClicked(4);
    // Box 4 is not part of the exclusive group. Ticking it leaves the state made by box 2 as it
    // is, and the two together are written as 10.
    QVERIFY(!rig.view.boxEnabled[0] && !rig.view.boxEnabled[1]);
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1038=10\r", rkEditorWrite}}));
    // OK enables the three again.
    QVERIFY(rig.view.boxEnabled[0] && rig.view.boxEnabled[1] && rig.view.boxEnabled[2]);

    // Opening 13: CheckBox2, 4 and 5; the other two disabled.
    rig.sent.clear();
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1038"), "13");
    rig.click("P1038");
    QVERIFY(rig.view.checked[1] && rig.view.checked[3] && rig.view.checked[4]);
    QVERIFY(!rig.view.boxEnabled[0] && !rig.view.boxEnabled[2]);
    rig.ed->cancel();
    // Cancel has to undo the disabling as well, because the same boxes serve the other bit
    // parameters.
    QVERIFY(rig.view.boxEnabled[0] && rig.view.boxEnabled[2]);
    QVERIFY(rig.sent.isEmpty());
    // A click on the first box outside P1038 disables nothing.
    rig.click("P1011");
    rig.view.tick(0, true);
    rig.ed->boxClicked(0);
    // P1011 uses the same boxes for independent bits, so the exclusion must depend on the
    // parameter and not on the box number.
    QVERIFY(rig.view.boxEnabled[1] && rig.view.boxEnabled[2]);
}

// ------------------------------------------------------------------ stacked

void TestParameterEditor::stacked147() {
    Rig rig;
    rig.click("P147");  // 5: bits 0 and 2
    QCOMPARE(rig.view.shown, Shown::ChoiceStack);
    const ChoiceStack& stack = rig.view.stack;
    QCOMPARE(stack.parameter, 147);
    QCOMPARE(stack.help.value_or(-1), 147);
    QCOMPARE(stack.groups.size(), 9);
    // One group per bit, with option 1 for a set bit. For 5 the shift gives 1 at i = 0 and i = 2
    // and 0 for the other seven.
    for (int i = 0; i < 9; ++i) QCOMPARE(stack.groups[i].selected, (5 >> i) & 1);
    QCOMPARE(stack.groups[0].first, QStringLiteral("Positiv"));
    QCOMPARE(stack.groups[0].second, QStringLiteral("Negativ"));
    QCOMPARE(stack.groups[2].caption, QStringLiteral("t165"));
    QCOMPARE(stack.groups[2].hint, QStringLiteral("t100"));
    QCOMPARE(stack.groups[0].hint, QString());
    QCOMPARE(stack.groups[8].first, QStringLiteral("t334"));
    QCOMPARE(stack.groups[8].second, QStringLiteral("t335"));
    // The count is that of one group, not the 18 options of the nine groups together.
    QCOMPARE(rig.ed->OptionCount(), 2);
    QVERIFY(rig.windowDisabled());

    // The first argument is the group and the second the option in it. optionClicked() gets
    // neither, so the editor has to read the state from the view.
    rig.view.chooseInStack(8, 1);
    rig.ed->optionClicked();
    rig.view.chooseInStack(0, 0);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // Setting group 8 adds 256 and clearing group 0 takes away 1: 5 + 256 - 1 = 260.
    QCOMPARE(rig.sent, QList<Command>({{"#0P147=260\r", rkEditorWrite}}));
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.view.hiddenAfterWrite);
    QCOMPARE(rig.ed->OptionCount(), 0);
}

void TestParameterEditor::stacked1140() {
    Rig rig;
    rig.click("P1140");  // 2: bit 1
    const ChoiceStack& stack = rig.view.stack;
    QCOMPARE(stack.parameter, 1140);
    QCOMPARE(stack.groups.size(), 2);
    QCOMPARE(stack.groups[0].first, QStringLiteral("t266"));
    QCOMPARE(stack.groups[0].second, QStringLiteral("t267"));
    QCOMPARE(stack.groups[1].first, QStringLiteral("t285"));
    QCOMPARE(stack.groups[1].second, QStringLiteral("t286"));
    QCOMPARE(stack.groups[0].selected, 0);
    QCOMPARE(stack.groups[1].selected, 1);
    QCOMPARE(rig.view.windowHelp, 1140);
    // Both bits of the value have a group, so the 2 is exact and OK writes it again without a
    // click.
    rig.ed->confirm();
    QCOMPARE(rig.sent, QList<Command>({{"#0P1140=2\r", rkEditorWrite}}));
    rig.sent.clear();
    rig.click("P1140");
    rig.view.chooseInStack(0, 1);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // Group 0 adds bit 0 to the bit 1 already set: 2 + 1 = 3.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1140=3\r", rkEditorWrite}}));
}

void TestParameterEditor::stackedCancel() {
    Rig rig;
    rig.click("P147");
    rig.view.chooseInStack(3, 1);
    rig.ed->optionClicked();
    rig.ed->cancel();
    QVERIFY(rig.sent.isEmpty());
    QVERIFY(rig.nothingShown());
    QVERIFY(!rig.view.hiddenAfterWrite);
    QVERIFY(rig.windowEnabled());
    QCOMPARE(rig.ed->OptionCount(), 0);
    // An options editor afterwards shows only its own options.
    rig.click("P1009");
    QCOMPARE(rig.view.shown, Shown::Choices);
    QCOMPARE(rig.view.choices.options.size(), 6);
    QCOMPARE(rig.ed->OptionCount(), 6);
}

// ------------------------------------------------------------------ P1004

void TestParameterEditor::resetConfirmedTwice() {
    Rig rig;
    // The row acts as a command: the click itself asks and sends, no editor opens and confirm() is
    // not involved. With no answers set, the fake agrees to both questions.
    rig.click("P1004");
    QCOMPARE(rig.view.questions.size(), 2);
    QCOMPARE(rig.view.questions.at(0).kind, EditorQuestion::YesNo);
    QCOMPARE(rig.view.questions.at(0).text, QStringLiteral("t102"));
    QCOMPARE(rig.view.questions.at(1).kind, EditorQuestion::OkCancel);
    QCOMPARE(rig.view.questions.at(1).text, QStringLiteral("t103"));
    // The 3 is fixed; the 0 in the grid's value cell plays no part.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1004=3\r", rkPlain}}));
    QVERIFY(!rig.ed->isOpen());
    QVERIFY(rig.nothingShown());
    QVERIFY(rig.windowEnabled());
}

// The answers are used up in the order of the questions. A No to the first ends the matter, so the
// second is not asked; otherwise both appear and the Cancel stops the command.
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
    // Nothing is asked at all in master mode, so the user is not led through two confirmations
    // without effect.
    QVERIFY(rig.view.questions.isEmpty());
    QVERIFY(rig.sent.isEmpty());
}

// ------------------------------------------------------------------ Enter

void TestParameterEditor::enterResends_data() {
    // The rows show that having an editor does not decide whether Enter re-sends: P1009 and P1083
    // (R3) can be edited but are not re-sent. V goes out under its parameter number 91, and the
    // text value of P12 goes nowhere.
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
    // The row comes from the key event, and the editor has to take both the parameter and the
    // value from it. Mixing in the earlier selection would send P1010 with the value of another
    // row.
    rig.ed->gridKey(row, QLatin1Char('\r'));
    if (command.isEmpty())
        QVERIFY(rig.sent.isEmpty());
    else
        QCOMPARE(rig.sent, QList<Command>({{command, rkPlain}}));
    // Another key sends nothing.
    rig.sent.clear();
    rig.ed->gridKey(row, QLatin1Char('x'));
    QVERIFY(rig.sent.isEmpty());
}

void TestParameterEditor::enterNeedsConnectionAndPort() {
    Rig rig;
    rig.ed->gridKey(rowOf("P1009"), QLatin1Char('a'));
    // The selection follows the row on any key, here a plain letter, and on Enter also with the
    // port closed. Moving the selection and sending are separate steps.
    QCOMPARE(rig.ed->SelectedParameter, 1009);
    rig.portOpen = false;
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    QCOMPARE(rig.ed->SelectedParameter, 1010);
    QVERIFY(rig.sent.isEmpty());
    rig.portOpen = true;
    rig.s->Connected = false;
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.s->Connected = true;
    // The cell is checked like typed input before it is sent. An empty one would give a command
    // without a value, and the next one contains a CR that would end the command early and start
    // another.
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "");
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "5\r#0P1004=3");
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    rig.grid.setCell(ParamGrid::colValue, rowOf("P1010"), "12");
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    // The list holds this one command, which also shows that the blocked attempts were dropped and
    // not held back until the port and the connection returned.
    QCOMPARE(rig.sent, QList<Command>({{"#0P1010=12\r", rkPlain}}));
}

void TestParameterEditor::enterIgnoredWhileEditorOpen() {
    Rig rig;
    rig.click("P1009");
    rig.ed->gridKey(rowOf("P1010"), QLatin1Char('\r'));
    QVERIFY(rig.sent.isEmpty());
    // The selection must keep naming the parameter being edited; if the key moved it to P1010, the
    // open editor and the selection would no longer match.
    QCOMPARE(rig.ed->SelectedParameter, 1009);
}

// ------------------------------------------------------------------ restore

void TestParameterEditor::rejectedWriteRestoresPreviousValue() {
    Rig rig;
    rig.click("P1010");
    // The text passes the input check, which looks at the form of a number and not at its range.
    // The grid therefore shows 99999 until the controller's refusal is handled.
    rig.view.type("99999");
    rig.ed->confirm();
    QCOMPARE(rig.value("P1010"), QStringLiteral("99999"));
    QCOMPARE(rig.ed->PreviousValue, QStringLiteral("3"));
    // The dispatcher sets the flag; confirming the message restores.
    rig.s->EditorWriteFailed = true;
    // Undoes the write in the four places that confirm() filled and clears the flag, so that a
    // later call does not restore again.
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
    rig.view.choose(5);
    rig.ed->optionClicked();
    rig.ed->confirm();
    // The user selects another row before confirming the controller's message.
    rig.click("P1010", ParamGrid::colDescription);
    rig.s->EditorWriteFailed = true;
    // The restore has to use the row and value remembered at the write. Going by the current
    // selection would put the 2 of P1009 into the row of P1010.
    rig.ed->restorePreviousValue();
    QCOMPARE(rig.value("P1009"), QStringLiteral("2"));
    QCOMPARE(rig.tableValue(1, "P1009"), QStringLiteral("2"));
    QCOMPARE(rig.value("P1010"), QStringLiteral("3"));
    QCOMPARE(rig.tableValue(1, "P1010"), QStringLiteral("3"));
}

void TestParameterEditor::restoreWithoutFailureChangesNothing() {
    Rig rig;
    rig.click("P1010");
    rig.view.type("5");
    rig.ed->confirm();
    // The flag is not set, so the written 5 stands although a previous value is known.
    rig.ed->restorePreviousValue();
    QCOMPARE(rig.value("P1010"), QStringLiteral("5"));
    // Nothing written yet: only the flag is cleared.
    Rig fresh;
    // The opposite case: the flag is set but no write was made, so there is no row to restore. The
    // flag still has to be cleared.
    fresh.s->EditorWriteFailed = true;
    fresh.ed->restorePreviousValue();
    QVERIFY(!fresh.s->EditorWriteFailed);
    QCOMPARE(fresh.value("P1010"), QStringLiteral("3"));
}

// ------------------------------------------------------------------ names

void TestParameterEditor::parameterOfName() {
    // A name gives a number either directly, with a tail such as " (W)" ignored, or through its
    // alias: W is 47 and R11 is 1080 + 11 = 1091.
    QCOMPARE(ParameterEditor::parameterOfName("P1010"), std::optional<int>(1010));
    QCOMPARE(ParameterEditor::parameterOfName("P47 (W)"), std::optional<int>(47));
    QCOMPARE(ParameterEditor::parameterOfName("W"), std::optional<int>(47));
    QCOMPARE(ParameterEditor::parameterOfName("R11"), std::optional<int>(1091));
    // Without digits after the letter there is no number, and the result is empty rather than 0,
    // which would be confused with P0. The minus in P-5 is refused too, so a name cannot lead to a
    // negative parameter.
    QCOMPARE(ParameterEditor::parameterOfName("P"), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName(""), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName("RS"), std::nullopt);
    QCOMPARE(ParameterEditor::parameterOfName("P-5"), std::nullopt);
}

// The fake view needs no windows, so a core application without a GUI is enough. The moc include
// after it is required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestParameterEditor)
#include "test_parameter_editor.moc"
