// Run control, trace and teach-in: the step's classification and
// where the highlight goes after each listing.
#include "program/ProgramText.h"
#include "program/TeachIn.h"
#include "program/Trace.h"

#include <QTest>

#include <memory>

using namespace program;

namespace {

// The controller's reply to "List." as the dispatcher hands it over.
QByteArray listing(const QByteArray& command) {
    // The reply has the echo with address 0, an empty line, the command and "ok", each ended by
    // CR. Listings with another address or without the echo are covered by listedCommand().
    return "#0List.\r\r" + command + "\rok\r";
}

// One trace session over an editor text: start, then listings and steps.
struct Session {
    // s must stay declared before t: members are initialised in order of declaration, and t is
    // built on s. Both work on the same state, so a test can read or set the caret and the pending
    // flags through s.
    ProgramShared s;
    TraceLocator t{s};
    QString editor;

    // The editor text stays unchanged for the whole session, so every expected offset can be
    // counted in the text handed in here.
    explicit Session(const QString& text) : editor(text) { t.start(); }

    // The controller lists command: where does the highlight go?
    TraceHighlight list(const QByteArray& command) { return t.listed(listing(command), editor); }
    // Button14 with command in Label12.
    TraceStep step(const QString& command) { return t.step(command, editor, "0"); }
    // The highlighted text.
    QString highlighted(const TraceHighlight& h) const { return editor.mid(h.selectionStart, h.selectionLength); }
};

}

// Qt Test runs each private slot on its own, and a slot named with _data fills the rows for the
// slot of the same name. Every test builds its own ProgramShared, so no caret, pending jump or
// return level passes from one test to the next.
class TestProgramTrace : public QObject {
    Q_OBJECT
private slots:
    void commands();
    void executeLine_data();
    void executeLine();

    void commandTwiceInOneLine();
    void nextLine();
    void notInCaretLineNorNext();
    void wholeWordAndCase();
    void jumpToLabelWithCommand_data();
    void jumpToLabelWithCommand();
    void jumpToLabelAloneOnItsLine();
    void jumpThenSameCommandAgain();
    void callMidLineAndReturn();
    void callAtLineEndAndReturn();
    void fourReturnLevels();
    void returnWithEmptyStackIsAnOrdinaryCommand();
    void startClearsPendingJumpsAndReturns();

    void delay_data();
    void delay();
    void delayStep();
    void motion_data();
    void motion();
    void inPosition();
    void programEnd();
    void listedCommand_data();
    void listedCommand();

    void teachInNumber_data();
    void teachInNumber();
    void teachIn_data();
    void teachIn();
};

void TestProgramTrace::commands() {
    // Reduces the commands to their bytes so that a whole sequence, order included, is compared at
    // once. The kinds are lost here, which is why the last one is checked separately below.
    auto texts = [](const QList<Command>& cs) {
        QByteArrayList out;
        for (const Command& c : cs) out.append(c.text);
        return out;
    };
    QCOMPARE(texts(traceOnCommands("0")), (QByteArrayList{"#0TRON\r", "#0RUN\r", "#0List.\r"}));
    QCOMPARE(traceOnCommands("0").last().kind, rkTraceList);
    QCOMPARE(texts(traceOffCommands("12")), (QByteArrayList{"#12S\r", "#12TROFF\r"}));
    QCOMPARE(texts(traceStopCommands("0", false)), (QByteArrayList{"#0TROFF\r"}));
    // The flag adds the stop command, and it comes after TROFF. The switch-off sequence above has
    // them the other way round, with "S" first.
    QCOMPARE(texts(traceStopCommands("0", true)), (QByteArrayList{"#0TROFF\r", "#0s\r"}));
    // The comparison is by exact bytes: "run" is lower case here, while the trace start sends
    // "RUN".
    QCOMPARE(runCommand("0"), (Command{"#0run\r", rkPlain}));
    QCOMPARE(stopCommand("0"), (Command{"#0s\r", rkPlain}));

    ProgramShared s;
    TraceLocator t(s);
    // No start() and no listing come first: the commands sent by a step depend on the address
    // alone. For address 3 they are "#3TR" and then "#3List.", whose reply tells the next command.
    const TraceStep st = t.step(QStringLiteral("ON"), QStringLiteral("ON\n"), "3");
    QCOMPARE(st.commands, (QList<Command>{{"#3TR\r", rkPlain}, {"#3List.\r", rkTraceList}}));
}

void TestProgramTrace::executeLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("sent");
    // A line without an address gets just the "#" in front, and a line that has its own "#5" is
    // sent as it is, without a second "#".
    QTest::newRow("plain line: # without address") << "OFF" << QByteArray("#OFF\r");
    QTest::newRow("#5 ON unchanged") << "#5 ON" << QByteArray("#5 ON\r");
    QTest::newRow("empty") << "" << QByteArray("#\r");
}

void TestProgramTrace::executeLine() {
    QFETCH(QString, line);
    QFETCH(QByteArray, sent);
    QCOMPARE(executeLineCommand(line), (Command{sent, rkPlain}));
}

void TestProgramTrace::commandTwiceInOneLine() {
    // Offsets: the first ON is at 0, the second at 3, the line break at 5 and OFF at 6.
    Session x(QStringLiteral("ON ON\nOFF\n"));
    TraceHighlight h = x.list("ON");
    QCOMPARE(h.selectionStart, 0);
    QCOMPARE(h.selectionLength, 2);
    QCOMPARE(x.s.TraceCaret, 0);
    // The column counts from 1 within the line: offset 0 gives 1, and the second ON at offset 3
    // gives 4 below.
    QCOMPARE(x.t.traceColumn(), 1);

    // The step marks the first ON as done. The next listing has the same text, and only this step
    // makes the search go on to offset 3.
    x.step(QStringLiteral("ON"));
    h = x.list("ON");
    QCOMPARE(h.selectionStart, 3);  // the second occurrence
    QCOMPARE(x.s.TraceCaret, 3);
    QCOMPARE(x.t.traceColumn(), 4);

    x.step(QStringLiteral("ON"));
    h = x.list("OFF");
    QCOMPARE(h.selectionStart, 6);
    QCOMPARE(x.highlighted(h), QStringLiteral("OFF"));
    QCOMPARE(h.command, QStringLiteral("OFF"));
}

void TestProgramTrace::nextLine() {
    // "ON" takes 0 and 1 and the break 2, so D=3 starts at 3; it ends at 5, the break is 6 and OFF
    // starts at 7.
    Session x(QStringLiteral("ON\nD=3\nOFF\n"));
    QCOMPARE(x.list("ON").selectionStart, 0);
    x.step(QStringLiteral("ON"));
    const TraceHighlight h = x.list("D=3");
    QCOMPARE(h.selectionStart, 3);
    QCOMPARE(h.selectionLength, 3);
    // The column starts again with each line, so offset 3 at the head of the second line is column
    // 1.
    QCOMPARE(x.t.traceColumn(), 1);
    x.step(QStringLiteral("D=3"));
    QCOMPARE(x.list("OFF").selectionStart, 7);
}

void TestProgramTrace::notInCaretLineNorNext() {
    Session x(QStringLiteral("ON\nOFF\nE\n"));
    x.list("ON");
    x.step(QStringLiteral("ON"));
    // H stands nowhere in this text. The next line starts at 3, so the fallback highlight is at 3
    // - 1 = 2, one character long, and column 0 tells that no command was found.
    const TraceHighlight h = x.list("H");
    QCOMPARE(h.selectionStart, 2);  // one character before the start of the next line
    QCOMPARE(h.selectionLength, 1);
    QCOMPARE(x.t.traceColumn(), 0);
}

void TestProgramTrace::wholeWordAndCase() {
    Session x(QStringLiteral("HOME=1 H\non\n"));
    TraceHighlight h = x.list("H");
    // "HOME=1" takes 0 to 5 and the blank 6, so the separate H is at 7. A plain text search would
    // stop at 0.
    QCOMPARE(h.selectionStart, 7);  // the command H, not the H of HOME
    x.step(QStringLiteral("H"));
    h = x.list("ON");
    // The controller lists "ON" in upper case, so the search has to ignore case to find the
    // lower-case text after the break at 8.
    QCOMPARE(h.selectionStart, 9);  // "on" in the editor
}

void TestProgramTrace::jumpToLabelWithCommand_data() {
    QTest::addColumn<QString>("jump");
    // The rows vary the blank, the case and the long form of the jump; all of them must lead to
    // the same label, L5.
    QTest::newRow("GT 5") << "GT 5";
    QTest::newRow("GT5") << "GT5";
    QTest::newRow("gt 5") << "gt 5";
    QTest::newRow("GOTO 5") << "GOTO 5";
    QTest::newRow("goto 5") << "goto 5";
}

void TestProgramTrace::jumpToLabelWithCommand() {
    QFETCH(QString, jump);
    // Offsets: "ON" 0, jump 3, then "L15 OFF", then "L5 ON".
    Session x(QStringLiteral("ON\n") + jump + QStringLiteral("\nL15 OFF\nL5 ON\n"));
    x.list("ON");
    x.step(QStringLiteral("ON"));
    // The jump itself is first listed and highlighted like any command. Only the step that
    // executes it makes a jump pending.
    TraceHighlight h = x.list(jump.toLatin1());
    QCOMPARE(h.selectionStart, 3);
    const TraceStep st = x.step(jump);
    QVERIFY(st.jump);
    QVERIFY(!st.call);
    QVERIFY(x.s.JumpPending);
    // The label is kept in one form, "L" and the number, however the jump was written.
    QCOMPARE(x.t.jumpLabel(), QStringLiteral("L5"));

    h = x.list("ON");
    // Looked up because the jump's length differs by row: with "GT 5" the label is at 16 and ON at
    // 19, with "GT5" they are at 15 and 18. The ON at 0 and the L15 line must both be passed over.
    const int l5 = x.editor.indexOf(QStringLiteral("L5 ON"));
    QCOMPARE(h.selectionStart, l5 + 3);  // after "L5" and its blank
    QCOMPARE(x.highlighted(h), QStringLiteral("ON"));
    QCOMPARE(x.s.TraceCaret, l5 + 3);
    // The pending jump is used up by the listing that finds the target, so the following listing
    // searches from the caret again.
    QVERIFY(!x.s.JumpPending);
}

void TestProgramTrace::jumpToLabelAloneOnItsLine() {
    // "GT 5" 0..3, "OFF" 5..7, "L5" 9..10, "ON" 12.
    Session x(QStringLiteral("GT 5\nOFF\nL5\nON\n"));
    QCOMPARE(x.list("GT 5").selectionStart, 0);
    x.step(QStringLiteral("GT 5"));
    // Nothing follows "L5" on its own line, so the search passes the break at 11 and finds ON at
    // 12.
    const TraceHighlight h = x.list("ON");
    QCOMPARE(h.selectionStart, 12);  // the start of the line after the label
    QCOMPARE(x.highlighted(h), QStringLiteral("ON"));
}

void TestProgramTrace::jumpThenSameCommandAgain() {
    // After a jump into "L5 ON ON", the next ON is the second one.
    Session x(QStringLiteral("GT 5\nL5 ON ON\n"));
    x.list("GT 5");
    x.step(QStringLiteral("GT 5"));
    // "GT 5" takes 0 to 3, the break 4, "L5" 5 and 6 and the blank 7, which puts the first ON at 8
    // and the second at 11.
    QCOMPARE(x.list("ON").selectionStart, 8);
    x.step(QStringLiteral("ON"));
    QCOMPARE(x.list("ON").selectionStart, 11);
}

void TestProgramTrace::callMidLineAndReturn() {
    // "ON GS 5 OFF" 0..10, "END" 12..14, "L5 D=1" 16..21, "RT" 23..24.
    Session x(QStringLiteral("ON GS 5 OFF\nEND\nL5 D=1\nRT\n"));
    QCOMPARE(x.list("ON").selectionStart, 0);
    x.step(QStringLiteral("ON"));
    QCOMPARE(x.list("GS 5").selectionStart, 3);

    TraceStep st = x.step(QStringLiteral("GS 5"));
    QVERIFY(st.call);
    QVERIFY(x.s.JumpPending);
    QCOMPARE(x.t.jumpLabel(), QStringLiteral("L5"));
    QVERIFY(x.t.returnLevelUsed(1));
    // The caret is at 3 and "GS 5" has four characters, so the stored position is 3 + 4 = 7.
    QCOMPARE(x.t.returnPosition(1), 7);  // right behind "GS 5"

    TraceHighlight h = x.list("D=1");
    QCOMPARE(h.selectionStart, 19);
    st = x.step(QStringLiteral("D=1"));
    // D counts in tenths of a second: D=1 gives 100 ms.
    QCOMPARE(st.delayMs, std::optional<int>(100));
    QCOMPARE(x.list("RT").selectionStart, 23);

    st = x.step(QStringLiteral("RT"));
    QVERIFY(st.returned);
    QVERIFY(x.s.ReturnPending);
    // The return takes its level off the stack at once, while ReturnPending stays set until the
    // next listing has been located.
    QVERIFY(!x.t.returnLevelUsed(1));
    QCOMPARE(x.s.TraceCaret, 8);  // the blank after the call skipped

    h = x.list("OFF");
    QCOMPARE(h.selectionStart, 8);
    QCOMPARE(x.highlighted(h), QStringLiteral("OFF"));
    QVERIFY(!x.s.ReturnPending);

    x.step(QStringLiteral("OFF"));
    h = x.list("END");
    // OFF was the last command of its line, so after the return the ordinary search goes on into
    // the next line, to END at 12.
    QCOMPARE(h.selectionStart, 12);
}

void TestProgramTrace::callAtLineEndAndReturn() {
    // "GS 5" 0..3, "OFF" 5..7, "L5 ON" 9..13, "RT" 15..16.
    Session x(QStringLiteral("GS 5\nOFF\nL5 ON\nRT\n"));
    x.list("GS 5");
    x.step(QStringLiteral("GS 5"));
    // Here the stored position 0 + 4 is the line break itself, because nothing follows the call on
    // its line.
    QCOMPARE(x.t.returnPosition(1), 4);
    QCOMPARE(x.list("ON").selectionStart, 12);
    x.step(QStringLiteral("ON"));
    QCOMPARE(x.list("RT").selectionStart, 15);
    x.step(QStringLiteral("RT"));
    QCOMPARE(x.s.TraceCaret, 5);  // the line break skipped
    const TraceHighlight h = x.list("OFF");
    QCOMPARE(h.selectionStart, 5);
    QCOMPARE(x.highlighted(h), QStringLiteral("OFF"));
}

void TestProgramTrace::fourReturnLevels() {
    ProgramShared s;
    TraceLocator t(s);
    t.start();
    // The text holds neither calls nor labels: the step works from the caret and the command's
    // length. A hundred characters keep the largest position, 50 + 4, inside the text.
    const QString editor(100, QLatin1Char('x'));
    for (int n = 1; n <= 5; ++n) {
        // Sets the caret by hand in place of a listing, so that each call stores a different
        // position: 14, 24, 34, 44.
        s.TraceCaret = 10 * n;
        const TraceStep st = t.step(QStringLiteral("GS 1"), editor, "0");
        // The fifth call still counts as a call although its return position is not kept.
        QVERIFY(st.call);
    }
    for (int level = 1; level <= 4; ++level) {
        QVERIFY(t.returnLevelUsed(level));
        QCOMPARE(t.returnPosition(level), 10 * level + 4);  // the fifth call found no free level
    }
    // Levels are given back last in, first out. Level 4 holds 44, and skipping one character puts
    // the caret at 45.
    for (int level = 4; level >= 1; --level) {
        const TraceStep st = t.step(QStringLiteral("RT"), editor, "0");
        QVERIFY(st.returned);
        QCOMPARE(s.TraceCaret, 10 * level + 4 + 1);
        QVERIFY(!t.returnLevelUsed(level));
    }
    // No listing follows the returns here, so the flag is still set. It is cleared by hand so that
    // the last check shows that a return on an empty stack does not set it.
    s.ReturnPending = false;
    const TraceStep st = t.step(QStringLiteral("RT"), editor, "0");
    QVERIFY(!st.returned);
    QVERIFY(!s.ReturnPending);
}

void TestProgramTrace::returnWithEmptyStackIsAnOrdinaryCommand() {
    Session x(QStringLiteral("RT\nON\n"));
    x.list("RT");
    const TraceStep st = x.step(QStringLiteral("RT"));
    QVERIFY(!st.returned);
    // With no level in use, RT neither moves to a stored position nor sets a pending return; the
    // search simply goes to the next line.
    QCOMPARE(x.list("ON").selectionStart, 3);
}

void TestProgramTrace::startClearsPendingJumpsAndReturns() {
    ProgramShared s;
    TraceLocator t(s);
    t.step(QStringLiteral("GS 5"), QStringLiteral("GS 5\n"), "0");
    QVERIFY(s.JumpPending);
    QVERIFY(t.returnLevelUsed(1));
    // A caret other than 0 makes the reset by start() visible.
    s.TraceCaret = 3;
    t.start();
    QVERIFY(!s.JumpPending);
    QVERIFY(!s.ReturnPending);
    QVERIFY(!t.returnLevelUsed(1));
    QCOMPARE(s.TraceCaret, 0);
    QCOMPARE(t.traceColumn(), 0);
}

void TestProgramTrace::delay_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("interval");  // -1: none
    QTest::newRow("D=3: 300 ms") << "D=3" << 300;
    QTest::newRow("D=0.5") << "D=0.5" << 50;
    // The value is multiplied by 100 and rounded to whole milliseconds: 1.234 gives 123.4 and so
    // 123, while 0.006 gives 0.6 and so 1.
    QTest::newRow("D=1.234 rounds") << "D=1.234" << 123;
    QTest::newRow("D=0.006 rounds up") << "D=0.006" << 1;
    QTest::newRow("D=0: at once") << "D=0" << 0;
    QTest::newRow("negative") << "D=-1" << -1;
    QTest::newRow("not a number") << "D=X" << -1;
    QTest::newRow("trailing text") << "D=3x" << -1;
    QTest::newRow("nothing after =") << "D=" << -1;
    QTest::newRow("too long for 32 bits") << "D=99999999" << -1;
    // 21474836.47 times 100 is 2147483647, the largest 32-bit int. 99999999 in the row above would
    // give 9999999900 and yields no delay.
    QTest::newRow("largest") << "D=21474836.47" << 2147483647;
    QTest::newRow("not a delay") << "ON" << -1;
}

void TestProgramTrace::delay() {
    QFETCH(QString, command);
    QFETCH(int, interval);
    const std::optional<int> d = traceDelay(command);
    // -1 stands for "no delay" in the rows. A delay of 0 is a value of its own, so D=0 and ON stay
    // distinct.
    QCOMPARE(d.value_or(-1), interval);
}

void TestProgramTrace::delayStep() {
    Session x(QStringLiteral("D=3\n"));
    x.list("D=3");
    const TraceStep st = x.step(QStringLiteral("D=3"));
    QCOMPARE(st.delayMs, std::optional<int>(300));
    QVERIFY(!st.motion);
    // A delay is waited for by its time, not by a motion, so MotionDone stays true.
    QVERIFY(x.s.MotionDone);
}

void TestProgramTrace::motion_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("motion");
    QTest::newRow("E") << "E" << true;
    QTest::newRow("H") << "H" << true;
    QTest::newRow("END") << "END" << true;
    QTest::newRow("W=100") << "W=100" << false;
    QTest::newRow("ON") << "ON" << false;
    QTest::newRow("OFF") << "OFF" << false;
    // PE and the rows down to the quoted text contain an E or H without being motions: a command
    // is not classified by a letter somewhere in it.
    QTest::newRow("PE") << "PE" << false;
    QTest::newRow("RETURN") << "RETURN" << false;
    QTest::newRow("SAVE") << "PSAVE" << false;
    QTest::newRow("NEG") << "NEG" << false;
    QTest::newRow("quote") << "\"HELLO\"" << false;
    QTest::newRow("a jump is no motion") << "GT 5" << false;
}

void TestProgramTrace::motion() {
    QFETCH(QString, command);
    QFETCH(bool, motion);
    ProgramShared s;
    TraceLocator t(s);
    const TraceStep st = t.step(command, QStringLiteral("x\n"), "0");
    QCOMPARE(st.motion, motion);
    // A motion step clears MotionDone and any other step leaves it set; there is no third case.
    QCOMPARE(s.MotionDone, !motion);
}

void TestProgramTrace::inPosition() {
    ProgramShared s;
    TraceLocator t(s);
    QVERIFY(!t.inPosition());  // not waiting: nothing happens
    t.step(QStringLiteral("E"), QStringLiteral("E\n"), "0");
    QVERIFY(!s.MotionDone);
    // Only the call that ends a wait returns true. It sets MotionDone, so a repeated report of the
    // position returns false and cannot trigger a second step.
    QVERIFY(t.inPosition());
    QVERIFY(s.MotionDone);
    QVERIFY(!t.inPosition());
}

void TestProgramTrace::programEnd() {
    Session x(QStringLiteral("ON\nOFF\n"));
    x.list("ON");
    x.step(QStringLiteral("ON"));
    x.list("OFF");
    x.step(QStringLiteral("OFF"));
    QVERIFY(x.s.TraceCaret > 0);
    // A listing with "ok" and no command before it means that the program has ended: the caret
    // goes back to 0 and nothing is highlighted.
    const TraceHighlight h = x.t.listed("#0List.\r\rok\r", x.editor);
    QVERIFY(h.programEnd);
    QVERIFY(h.command.isEmpty());
    QCOMPARE(h.selectionStart, 0);
    QCOMPARE(h.selectionLength, 0);
    QCOMPARE(x.s.TraceCaret, 0);
    QVERIFY(x.s.TraceEnded);
}

void TestProgramTrace::listedCommand_data() {
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("end");
    QTest::newRow("RS-232") << QByteArray("#0List.\r\rGT 5\rok\r") << "GT 5" << false;
    QTest::newRow("address 200") << QByteArray("#200List.\r\rON\rok\r") << "ON" << false;
    // Without the echo the reply starts with the empty line, so the command cannot be found by
    // counting lines from the echo.
    QTest::newRow("RS-485, no echo") << QByteArray("\rON\rok\r") << "ON" << false;
    QTest::newRow("no empty line") << QByteArray("#0List.\rON\rok\r") << "ON" << false;
    QTest::newRow("end") << QByteArray("#0List.\r\rok\r") << "" << true;
    QTest::newRow("end, no empty line") << QByteArray("#0List.\rok\r") << "" << true;
    QTest::newRow("end on RS-485") << QByteArray("\rok\r") << "" << true;
}

void TestProgramTrace::listedCommand() {
    QFETCH(QByteArray, rx);
    QFETCH(QString, command);
    QFETCH(bool, end);
    bool programEnd = false;
    // listedCommand() needs no session; it works on the reply alone and reports the end through
    // the pointer, separately from the empty command.
    QCOMPARE(TraceLocator::listedCommand(rx, &programEnd), command);
    QCOMPARE(programEnd, end);
}

void TestProgramTrace::teachInNumber_data() {
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("number");
    QTest::newRow("1234") << "1234"
                          << "1234";
    QTest::newRow("-12.5 mm") << "-12.5 mm"
                              << "-12.5";
    QTest::newRow("blank") << " "
                           << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unit first") << "mm 5"
                                << "";
    // The number ends at the first character that cannot belong to it, so the 3 after the letter
    // is dropped. If no number comes first, the result is empty.
    QTest::newRow("letters inside") << "12a3"
                                    << "12";
}

void TestProgramTrace::teachInNumber() {
    QFETCH(QString, label5);
    QFETCH(QString, number);
    // The qualification is needed: inside the class the plain name would find the test slot
    // instead of the function.
    QCOMPARE(program::teachInNumber(label5), number);
    QCOMPARE(teachInLine(label5), QStringLiteral("W=") + number);
}

void TestProgramTrace::teachIn_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QString>("label5");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("lineStart");
    QTest::newRow("before the caret line") << "ON\nOFF\n"
                                           << 1 << "1234"
                                           << "ON\nW=1234\nOFF\n"
                                           << 3;
    QTest::newRow("first line") << "ON\nOFF\n"
                                << 0 << "-12.5 mm"
                                << "W=-12.5\nON\nOFF\n"
                                << 0;
    QTest::newRow("empty last line") << "ON\n"
                                     << 1 << "7"
                                     << "ON\nW=7\n"
                                     << 3;
    QTest::newRow("empty editor, no position yet") << "" << 0 << " "
                                                   << "W=\n"
                                                   << 0;
}

void TestProgramTrace::teachIn() {
    QFETCH(QString, editor);
    QFETCH(int, caretLine);
    QFETCH(QString, label5);
    QFETCH(QString, after);
    QFETCH(int, lineStart);
    // Qualified for the same reason as teachInNumber(): the slot of this name hides the function.
    const TeachIn t = program::teachIn(editor, caretLine, label5);
    QCOMPARE(t.editorText, after);
    QCOMPARE(t.lineStart, lineStart);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProgramTrace)
#include "test_program_trace.moc"
