// The manual operation window's logic without the window: what its buttons,
// fields, slider, output buttons and address box queue, and what they show.
#include "LinkTestSupport.h"
#include "manual/ManualOperation.h"
#include "parameters/ParamGrid.h"

#include <QTest>
#include <memory>

using namespace manual;
using valueinput::Verdict;

Q_DECLARE_METATYPE(valueinput::Verdict)

namespace {

// Takes the place of the window: it answers the logic's questions from plain members and records
// what it is told, so a test sets the state, calls a method and compares.
struct FakeManualView : ManualView {
    bool open = true;
    int opened = 0;
    // Indexed by the number of the edit field, 1 to 9; entry 0 is not a field, just as focused
    // uses 0 for no field.
    QString fields[10];
    QString units[10];
    bool unknown[10] = {};
    int focused = 0;
    QList<std::pair<int, Verdict>> refused;
    // -1 is no slider position, so the first setOverride() with a real one counts as a change.
    int override = -1;
    QString overrideText;
    bool analogueVisible = true;
    QStringList addressEntries;
    bool addressBox = false;
    int selected = -1;
    int mainIndex = -1;
    QString mainAddress;
    int addressEntriesRun = 0;
    int gridShown = 0;
    int languageApplied = 0;
    ManualOperation* op = nullptr;

    bool portOpen() const override { return open; }
    void openPort() override { ++opened; }
    QString fieldText(int n) const override { return fields[n]; }
    void setFieldText(int n, const QString& t) override { fields[n] = t; }
    void setUnit(int n, const QString& u) override { units[n] = u; }
    void setFieldUnknown(int n, bool u, const QString&) override {
        unknown[n] = u;
        if (u) fields[n].clear();
    }
    int focusedField() const override { return focused; }
    void refuseEntry(int n, const valueinput::Check& c, const QString& reason) override {
        QVERIFY(!reason.isEmpty());
        refused.append({n, c.verdict});
    }
    // As the slider does: its change handling runs when the position changes.
    void setOverride(int p) override {
        if (p == override) return;
        override = p;
        // override is set before this call, so if overrideMoved() asks for the same position
        // again, the check above ends it.
        if (op) op->overrideMoved(p);
    }
    void showOverride(const QString& t) override { overrideText = t; }
    void setAnalogueVisible(bool on) override { analogueVisible = on; }
    void fillAddresses(const QStringList& e) override { addressEntries = e; }
    void showAddressBox(bool on) override { addressBox = on; }
    void selectAddress(int i) override { selected = i; }
    int mainAddressIndex() const override { return mainIndex; }
    void setMainAddress(const QString& a) override { mainAddress = a; }
    void runMainAddressEntry() override { ++addressEntriesRun; }
    void focusOnButton() override {}
    void gridChanged() override { ++gridShown; }
    void applyLanguage() override { ++languageApplied; }
};

// The rows of the key parameters in a list that has them all.
void giveKeyRows(Shared& s) {
    // Key k gets row 10 + k, value 100 + k and its own unit, so a mix-up of keys shows in the
    // result: key 6 has row 16, value 106 and unit6. Starting at 10 keeps clear of row 0, which
    // stands for no row.
    for (int k = 0; k < kKeyParameters; ++k) {
        const int row = 10 + k;
        s.KeyParameterRows[k] = std::uint8_t(row);
        s.ParameterDescriptions[1][row].Value = QString::number(100 + k);
        s.ParameterDescriptions[1][row].Unit = QStringLiteral("unit%1").arg(k);
    }
}

}

class TestManualOperation : public QObject {
    Q_OBJECT

    std::unique_ptr<Shared> s;
    // Declared in the order in which init() builds them, so they are destroyed the other way
    // round: op goes before link, and link before poll and s.
    std::unique_ptr<StatusPoll> poll;
    std::unique_ptr<Link> link;
    RecordingPort port;
    FakeManualView view;
    ParamGrid grid;
    std::unique_ptr<ManualOperation> op;

    // Everything queued, written in order as if each were answered.
    QList<Command> sent() {
        // Draining is part of the job: the queue is empty afterwards, so each call returns just
        // what was queued since the last one. The head is copied before advanceQueue(), which
        // takes it off the queue.
        QList<Command> out;
        while (const Command* head = link->Queue.head()) {
            out.append({head->text, head->kind});
            link->advanceQueue();
        }
        port.written.clear();
        return out;
    }
    QByteArrayList sentTexts() {
        QByteArrayList out;
        for (const Command& c : sent()) out << c.text;
        return out;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees what another
    // left behind.
    void init() {
        s = std::make_unique<Shared>();
        poll = std::make_unique<StatusPoll>(*s);
        link = std::make_unique<Link>(*s, *poll);
        port = {};
        link->setPort(&port);
        view = {};
        grid = {};
        op = std::make_unique<ManualOperation>(*s, *link, *poll);
        op->setView(&view);
        op->setGrid(&grid);
        // Must follow view = {}, which sets this pointer back to null.
        view.op = op.get();
        s->Connected = true;
        // The two addresses differ, so a command shows which one was used: #1 comes from
        // DriveAddress, #3 from ManualAddress.
        s->DriveAddress = "1";
        s->ManualAddress = "3";
    }

    void buttons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("command");
        const std::pair<int, const char*> table[] = {
            {2, "ON"}, {5, "OFF"},  {4, "ls"}, {6, "rs"}, {7, "lf"},     {8, "rf"},
            {9, "h"},  {10, "run"}, {11, "e"}, {12, "s"}, {13, "P11=0"}, {14, "P12=0"},
        };
        // Each button gives two rows, for one drive and for all: button 2 becomes #3ON and #*ON,
        // both ended by CR.
        for (const auto& [button, body] : table) {
            QTest::addRow("Button%d at 3", button) << button << QByteArray("3") << ("#3" + QByteArray(body) + "\r");
            QTest::addRow("Button%d to all", button) << button << QByteArray("*") << ("#*" + QByteArray(body) + "\r");
        }
    }
    void buttons() {
        QFETCH(int, button);
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, command);
        s->ManualAddress = address;
        op->pressButton(button);
        QCOMPARE(sent(), (QList<Command>{{command, rkPlain}}));
        // A closed port takes nothing, not even the jog that was once sent regardless.
        view.open = false;
        op->pressButton(button);
        QVERIFY(link->Queue.empty());
    }

    // With ExtendedFirmware set the s command is left out and only the two writes go; in both
    // cases P51 comes before P12.
    void resetBesideThePosition() {
        op->stopAndZeroPosition();
        QCOMPARE(sentTexts(), (QByteArrayList{"#3s\r", "#3P51=0\r", "#3P12=0\r"}));
        s->ExtendedFirmware = true;
        op->stopAndZeroPosition();
        QCOMPARE(sentTexts(), (QByteArrayList{"#3P51=0\r", "#3P12=0\r"}));
    }

    void outputButtons() {
        op->toggleOutput("O3");
        // Pressing queues only a question for the output's state, marked rkOutputQuery so that its
        // answer can be told from others.
        QCOMPARE(sent(), (QList<Command>{{"#3O3?\r", rkOutputQuery}}));
        // The port is still open here, so it is Connected alone that stops the query.
        s->Connected = false;
        op->toggleOutput("O3");
        QVERIFY(link->Queue.empty());
    }

    // Enter sends the field, so does leaving it: to DriveAddress, whatever
    // address the buttons use; the value goes into the table and the grid.
    void fieldsGoToTheDriveAddress_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("parameter");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("gridName");
        QTest::newRow("Edit1") << 1 << QByteArray("P1019") << int(params::KeyP1019) << "P1019";
        QTest::newRow("Edit2") << 2 << QByteArray("P1003") << int(params::KeyP1003) << "P1003";
        // Three fields use a letter in the command while the grid lists them under a longer name:
        // v is P91 (V), a is P138 (A) and w is P47 (W).
        QTest::newRow("Edit3") << 3 << QByteArray("v") << int(params::KeyV) << "P91 (V)";
        QTest::newRow("Edit4") << 4 << QByteArray("P1020") << int(params::KeyP1020) << "P1020";
        QTest::newRow("Edit5") << 5 << QByteArray("P41") << int(params::KeyP41) << "P41";
        QTest::newRow("Edit6") << 6 << QByteArray("a") << int(params::KeyA) << "P138 (A)";
        QTest::newRow("Edit7") << 7 << QByteArray("P1018") << int(params::KeyP1018) << "P1018";
        QTest::newRow("Edit8") << 8 << QByteArray("P42") << int(params::KeyP42) << "P42";
        QTest::newRow("Edit9") << 9 << QByteArray("w") << int(params::KeyW) << "P47 (W)";
    }
    void fieldsGoToTheDriveAddress() {
        QFETCH(int, field);
        QFETCH(QByteArray, parameter);
        QFETCH(int, key);
        QFETCH(QString, gridName);
        giveKeyRows(*s);
        s->ManualAddress = "*";
        // Row 7 is none of the table rows that giveKeyRows() hands out, which start at 10, so the
        // value can get there only by a search for the name.
        grid.setCell(ParamGrid::colName, 7, gridName);
        view.fields[field] = QStringLiteral("500");
        view.focused = field;
        op->fieldEntered();
        const QByteArray expected = "#1" + parameter + "=500\r";
        QCOMPARE(sent(), (QList<Command>{{expected, rkPlain}}));
        QCOMPARE(s->ParameterDescriptions[1][s->KeyParameterRows[key]].Value, QStringLiteral("500"));
        QCOMPARE(grid.cell(ParamGrid::colValue, 7), QStringLiteral("500"));
        QCOMPARE(view.gridShown, 1);
        // Leaving the field sends the same once more; so does deactivating
        // the window while the field has the focus.
        op->fieldLeft(field);
        // fieldLeft() is told its field and does not need the focus; windowDeactivated() sends the
        // field that view.focused still names.
        op->windowDeactivated();
        QCOMPARE(sentTexts(), (QByteArrayList{expected, expected}));
    }

    void fieldsSendNothing() {
        giveKeyRows(*s);
        // Field 1 holds a valid number, so where it is used below the silence comes from the
        // condition being tested and not from the text.
        view.fields[1] = QStringLiteral("500");
        // Another control has the focus.
        view.focused = 0;
        op->fieldEntered();
        op->windowDeactivated();
        // Empty field.
        view.fields[2].clear();
        op->fieldLeft(2);
        // Not connected: Enter is ignored, leaving sends nothing.
        s->Connected = false;
        view.focused = 1;
        op->fieldEntered();
        op->fieldLeft(1);
        s->Connected = true;
        // Port closed.
        view.open = false;
        op->fieldLeft(1);
        QVERIFY(link->Queue.empty());
        QVERIFY(view.refused.isEmpty());
    }

    // A field's text becomes part of a command line: only a number may go.
    void refusedEntries_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("CR ends the line") << "5\r" << Verdict::InvalidCharacter;
        QTest::newRow("LF") << "5\n" << Verdict::InvalidCharacter;
        // Passed on as it stands, this text would put a second command, #1P1004=3, into the line
        // behind w=5.
        QTest::newRow("a second command") << "5#1P1004=3" << Verdict::InvalidCharacter;
        QTest::newRow("letters") << "fast" << Verdict::InvalidCharacter;
        QTest::newRow("blank") << "5 " << Verdict::InvalidCharacter;
        QTest::newRow("lone sign") << "-" << Verdict::NoDigit;
        QTest::newRow("two points") << "1.2.3" << Verdict::SecondPoint;
        QTest::newRow("sign after") << "5-" << Verdict::MisplacedSign;
        QTest::newRow("too long") << QString(51, '9') << Verdict::TooLong;
    }
    void refusedEntries() {
        QFETCH(QString, text);
        QFETCH(Verdict, verdict);
        giveKeyRows(*s);
        // Kept to show that a refused text reaches neither the queue nor the table.
        const QString before = s->ParameterDescriptions[1][s->KeyParameterRows[params::KeyW]].Value;
        view.fields[9] = text;
        op->fieldLeft(9);
        QVERIFY(link->Queue.empty());
        QCOMPARE(view.refused, (QList<std::pair<int, Verdict>>{{9, verdict}}));
        QCOMPARE(s->ParameterDescriptions[1][s->KeyParameterRows[params::KeyW]].Value, before);
        // The same field with a number goes.
        view.fields[9] = QStringLiteral("-12.5");
        op->fieldLeft(9);
        QCOMPARE(sentTexts(), (QByteArrayList{"#1w=-12.5\r"}));
    }

    void activationFillsTheFields() {
        giveKeyRows(*s);
        // The 80 in the table must come out both as the label 80% and as the slider position.
        s->ParameterDescriptions[1][s->KeyParameterRows[params::KeyP108]].Value = QStringLiteral("80");
        // The analogue part is hidden at 300 and shown at 301, the closest pair around the limit.
        s->FirmwareVersion = 300;
        op->windowActivated();
        QCOMPARE(view.opened, 1);
        QCOMPARE(view.languageApplied, 1);
        QCOMPARE(view.fields[1], QStringLiteral("106"));  // P1019
        QCOMPARE(view.units[1], QStringLiteral("unit6"));
        QCOMPARE(view.fields[9], QStringLiteral("100"));  // W
        QCOMPARE(view.fields[6], QStringLiteral("102"));  // A
        QCOMPARE(view.overrideText, QStringLiteral("80%"));
        QVERIFY(!view.analogueVisible);
        QVERIFY(s->PollingActive);
        QVERIFY(poll->cycleTimer.isActive());
        // Setting the slider from the table is a change like any other.
        QCOMPARE(sentTexts(), (QByteArrayList{"#3P108=80\r"}));
        s->FirmwareVersion = 301;
        op->windowActivated();
        QVERIFY(view.analogueVisible);
    }

    // W is known, P41 is not: its field shows that it has no row and sends nothing.
    void unknownKeyRow() {
        giveKeyRows(*s);
        // Row 0 means that the list has no row for this key, while the other keys keep theirs.
        s->KeyParameterRows[params::KeyP41] = 0;
        view.fields[5] = QStringLiteral("stale");
        op->windowActivated();
        // Drains the slider command that activation queued; otherwise the check for an empty queue
        // below would fail.
        sent();
        QVERIFY(view.unknown[5]);
        QVERIFY(view.fields[5].isEmpty());
        QVERIFY(!view.unknown[4]);
        view.fields[5] = QStringLiteral("300");
        op->fieldLeft(5);
        QVERIFY(link->Queue.empty());
        // The 300 typed above must not end up in row 0, where a lookup that does not test for 0
        // would write it.
        QCOMPARE(s->ParameterDescriptions[1][0].Value, QString());
    }

    // Without a list nothing is filled: the fields keep what they show.
    void noListNoFill() {
        // giveKeyRows() is not called here, which is a different case from one missing row: the
        // field is neither cleared nor marked unknown.
        view.fields[1] = QStringLiteral("7");
        op->windowActivated();
        QCOMPARE(view.fields[1], QStringLiteral("7"));
        QVERIFY(!view.unknown[1]);
    }

    void sliderGuard() {
        giveKeyRows(*s);
        // windowCreated() starts the guard timer, and overrideMoved() sends nothing while it runs.
        op->windowCreated();
        // The guard runs from creation: the first moves are not sent.
        op->overrideMoved(99);
        QVERIFY(link->Queue.empty());
        // The macro runs the event loop while it waits, which the timer needs to fire; a plain
        // sleep would leave it active.
        QTRY_VERIFY_WITH_TIMEOUT(!op->sliderGuard.isActive(), 1000);
        // Twenty moves within one guard period: 101 is sent and starts the guard again, while 102
        // to 120 change only the label and the table.
        for (int p = 101; p <= 120; ++p) op->overrideMoved(p);
        QCOMPARE(sentTexts(), (QByteArrayList{"#3P108=101\r"}));
        QCOMPARE(view.overrideText, QStringLiteral("120%"));
        QCOMPARE(s->ParameterDescriptions[1][s->KeyParameterRows[params::KeyP108]].Value, QStringLiteral("120"));
        // Nothing sends the last one later.
        QTRY_VERIFY_WITH_TIMEOUT(!op->sliderGuard.isActive(), 1000);
        QVERIFY(link->Queue.empty());
        // It takes a new move to send again once the guard has run out; the 120 itself was never
        // sent.
        op->overrideMoved(121);
        QCOMPARE(sentTexts(), (QByteArrayList{"#3P108=121\r"}));
    }

    void addressBox_data() {
        QTest::addColumn<QList<int>>("drives");
        QTest::addColumn<int>("mainIndex");
        QTest::addColumn<QByteArray>("manualAddress");
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<QString>("mainAddress");
        QTest::newRow("one drive") << QList<int>{4} << 0 << QByteArray("4") << false << "4";
        QTest::newRow("two, second chosen in the main window")
            << QList<int>{4, 9} << 1 << QByteArray("9") << true << "9";
        // With nothing chosen ManualAddress falls back to the first drive, but the main window is
        // not given an address, as it is with one drive or a choice.
        QTest::newRow("two, nothing chosen") << QList<int>{4, 9} << -1 << QByteArray("4") << true << "";
    }
    void addressBox() {
        QFETCH(QList<int>, drives);
        QFETCH(int, mainIndex);
        QFETCH(QByteArray, manualAddress);
        QFETCH(bool, boxShown);
        QFETCH(QString, mainAddress);
        s->DriveCount = int(drives.size());
        // DriveAddresses is filled from index 1, while the list and the address box count from 0.
        for (int i = 0; i < drives.size(); ++i) s->DriveAddresses[i + 1] = drives[i];
        view.mainIndex = mainIndex;
        op->windowActivated();
        QStringList entries;
        for (int d : drives) entries << QString::number(d);
        // The << also leaves the star in entries itself. It stands behind the drives, so its index
        // equals drives.size().
        QCOMPARE(view.addressEntries, entries << "*");
        QCOMPARE(s->ManualAddress, manualAddress);
        QCOMPARE(view.addressBox, boxShown);
        QCOMPARE(view.mainAddress, mainAddress);
        QCOMPARE(s->ManualAddressChanged, !mainAddress.isEmpty());

        // Filled once: drives found later do not change it.
        s->DriveCount = 3;
        s->DriveAddresses[3] = 12;
        view.addressEntries.clear();
        op->windowActivated();
        QVERIFY(view.addressEntries.isEmpty());

        // Choosing "*" addresses all drives and leaves the main window's address.
        view.mainAddress.clear();
        // The index after the last drive is the star: 1 with one drive, 2 with two.
        op->chooseAddress(int(drives.size()));
        QCOMPARE(s->ManualAddress, QByteArray("*"));
        QVERIFY(view.mainAddress.isEmpty());
        QCOMPARE(view.addressEntriesRun, 0);
        // Choosing a drive makes it the main window's as well.
        op->chooseAddress(0);
        QCOMPARE(s->ManualAddress, QByteArray::number(drives[0]));
        QCOMPARE(view.mainAddress, QString::number(drives[0]));
        QCOMPARE(view.addressEntriesRun, 1);
        // A click on the background takes the main window's choice again, without the entry.
        view.mainIndex = int(drives.size());
        // The main window's index uses the same order as the box, so drives.size() means the star
        // here too.
        op->windowClicked();
        QCOMPARE(s->ManualAddress, QByteArray("*"));
        QCOMPARE(view.addressEntriesRun, 1);
    }

    // A name found in the grid gets the value in its own row; P42 is not there, and its value
    // lands in row kParamRows without an error.
    void gridNameMissingUsesTheLastRow() {
        ParamGrid g;
        g.setCell(ParamGrid::colName, 3, QStringLiteral("P41"));
        stringgrid2_Parameter(g, QStringLiteral("P41"), QStringLiteral("7"));
        QCOMPARE(g.cell(ParamGrid::colValue, 3), QStringLiteral("7"));
        stringgrid2_Parameter(g, QStringLiteral("P42"), QStringLiteral("8"));
        QCOMPARE(g.cell(ParamGrid::colValue, kParamRows), QStringLiteral("8"));
    }
};

QTEST_GUILESS_MAIN(TestManualOperation)
#include "test_manual_operation.moc"
