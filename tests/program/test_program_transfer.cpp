// Program transfer: the download's line loop, the lines it leaves out and
// those it refuses, taking the reply to "list" apart, and locating a
// rejected line.
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"
#include "CommandTexts.h"

#include <QTest>

using namespace program;

// These types are used as columns of test data, which Qt stores as QVariant. The declarations must
// stand outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(program::LeftOutLines)
Q_DECLARE_METATYPE(program::RefusedLine)

namespace {

// Reduces the commands to their kinds, so that a test can compare the sequence without the texts.
QList<int> kinds(const QList<Command>& commands) {
    QList<int> out;
    for (const Command& c : commands) out.append(c.kind);
    return out;
}

// "S", "new", the program lines, "quit" as the download frames them.
QByteArrayList framedDownload(const QByteArray& address, const QByteArrayList& lines) {
    // The address is followed directly by the text, with no separator. That is why a program line
    // starting with a digit would change the address.
    QByteArrayList out{"#" + address + "S\r", "#" + address + "new\r"};
    for (const QByteArray& l : lines) out.append("#" + address + l + "\r");
    out.append("#" + address + "quit\r");
    return out;
}

}

// The tests use free functions on fixed texts and replies, with no connection and no state between
// the slots. The _data slots supply rows, and the slots of the same name run once for each row.
class TestProgramTransfer : public QObject {
    Q_OBJECT
private slots:
    void download_data();
    void download();
    void downloadKinds();
    void downloadStopsAfter999Lines();
    void linesLeftOut_data();
    void linesLeftOut();
    void linesRefused_data();
    void linesRefused();
    void refusalText();

    void listing_data();
    void listing();
    void listingNeverLoops();
    void listingAfterTheEcho_data();
    void listingAfterTheEcho();
    void ifRun_data();
    void ifRun();

    void bareCommand_data();
    void bareCommand();
    void rejectedLine_data();
    void rejectedLine();
    void rejectedLineBeyondTheSearch();
    void labelMessageEndsTheDownload();
};

// ---- the download -----------------------------------------------------------

void TestProgramTransfer::download_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArrayList>("sent");  // program lines between "new" and "quit"
    QTest::addColumn<QString>("editorAfter");
    // Numbers of the lines whose "#" and address were taken off, counted from 0.
    QTest::addColumn<QList<int>>("rewritten");

    // An empty line after the first ends the program, so OFF is not sent, although it stays in the
    // editor.
    QTest::newRow("lines ON, empty, OFF: only ON") << "ON\n\nOFF\n"
                                                   << QByteArray("0") << QByteArrayList{"ON"} << "ON\n\nOFF\n"
                                                   << QList<int>{};
    // A leading blank ends the program just as an empty line does.
    QTest::newRow("lines ON, ' OFF': only ON") << "ON\n OFF\n"
                                               << QByteArray("0") << QByteArrayList{"ON"} << "ON\n OFF\n"
                                               << QList<int>{};
    // The first line is sent whatever it holds, so even an empty editor gives one program line,
    // framed as "#0" and CR.
    QTest::newRow("empty editor: one empty program line")
        << "" << QByteArray("0") << QByteArrayList{""} << "" << QList<int>{};
    QTest::newRow("an empty first line is sent and does not stop the loop")
        << "\nON\n\nOFF\n"
        << QByteArray("0") << QByteArrayList{"", "ON"} << "\nON\n\nOFF\n"
        << QList<int>{};
    QTest::newRow("first line with a leading blank is still sent")
        << " ON\nOFF\n"
        << QByteArray("0") << QByteArrayList{" ON", "OFF"} << " ON\nOFF\n"
        << QList<int>{};
    QTest::newRow("#12 ON becomes ' ON' in the editor and on the line")
        << "#12 ON\nOFF\n"
        << QByteArray("0") << QByteArrayList{" ON", "OFF"} << " ON\nOFF\n"
        << QList<int>{0};
    QTest::newRow("# rule in a later line") << "ON\n#5OFF\nE\n"
                                            << QByteArray("0") << QByteArrayList{"ON", "OFF", "E"} << "ON\nOFF\nE\n"
                                            << QList<int>{1};
    // Nothing is left of "#12", but as the first line it is still sent, and ON follows.
    QTest::newRow("only # and digits: an empty program line") << "#12\nON\n"
                                                              << QByteArray("0") << QByteArrayList{"", "ON"} << "\nON\n"
                                                              << QList<int>{0};
    QTest::newRow("a lone #") << "#" << QByteArray("0") << QByteArrayList{""} << "" << QList<int>{0};
    QTest::newRow("no line break after the last line")
        << "ON\nD=3\nOFF" << QByteArray("0") << QByteArrayList{"ON", "D=3", "OFF"} << "ON\nD=3\nOFF" << QList<int>{};
    QTest::newRow("address 200") << "L1 O1=1\nGT1\n"
                                 << QByteArray("200") << QByteArrayList{"L1 O1=1", "GT1"} << "L1 O1=1\nGT1\n"
                                 << QList<int>{};
    // The editor holds the umlaut as one Unicode character, and on the line it is the single byte
    // E4. UTF-8 would send two bytes.
    QTest::newRow("Windows-1252 on the line")
        << QString::fromUtf8("X=1 ; Länge\n") << QByteArray("0") << QByteArrayList{"X=1 ; L\xE4nge"}
        << QString::fromUtf8("X=1 ; Länge\n") << QList<int>{};
}

void TestProgramTransfer::download() {
    QFETCH(QString, editor);
    QFETCH(QByteArray, address);
    QFETCH(QByteArrayList, sent);
    QFETCH(QString, editorAfter);
    QFETCH(QList<int>, rewritten);

    const ProgramDownload d = programDownload(editor, address);
    // The full sequence is compared, frame included, so a line that is missing, doubled or out of
    // order fails here.
    QCOMPARE(texts(d.commands), framedDownload(address, sent));
    QCOMPARE(d.programLines, sent.size());
    // The editor text is part of the result because the "#" rule changes it; the rows without that
    // rule expect it back unchanged.
    QCOMPARE(d.editorText, editorAfter);
    QCOMPARE(d.rewrittenLines, rewritten);
}

void TestProgramTransfer::downloadKinds() {
    const ProgramDownload d = programDownload(QStringLiteral("ON\nOFF\n"), "0");
    // "new" has the same kind as the two program lines, so three rkProgramLine stand between the
    // plain "S" and the "quit".
    QCOMPARE(kinds(d.commands), (QList<int>{rkPlain, rkProgramLine, rkProgramLine, rkProgramLine, rkProgramEnd}));
}

void TestProgramTransfer::downloadStopsAfter999Lines() {
    QStringList lines;
    // Lines alternate between O1=0 and O1=1, so the last line sent can be told from its
    // neighbours.
    for (int i = 0; i < 1200; ++i) lines.append(QStringLiteral("O1=%1").arg(i % 2));
    const ProgramDownload d = programDownload(editorText(lines), "0");
    QCOMPARE(d.programLines, 999);
    // Three commands frame the lines: "S" and "new" before them, "quit" after.
    QCOMPARE(d.commands.size(), 999 + 3);
    QCOMPARE(d.commands.at(1 + 999).text, QByteArray("#0O1=0\r"));  // line 998
    QCOMPARE(d.commands.last().text, QByteArray("#0quit\r"));
}

void TestProgramTransfer::linesLeftOut_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<LeftOutLines>("leftOut");
    QTest::addColumn<QString>("english");
    using R = LeftOutLines;
    QTest::newRow("all sent") << "ON\nOFF\n" << R{} << "";
    // Empty lines behind the program lose nothing when they are left out, so they are not
    // reported; the next row shows the same for lines of blanks.
    QTest::newRow("empty lines at the end") << "ON\n\n\n" << R{} << "";
    QTest::newRow("blanks only after the end") << "ON\n\n   \n" << R{} << "";
    QTest::newRow("after an empty line")
        << "ON\n\nOFF\nE\n\n"
        << R{R::EmptyLine, 1, 3}
        << "Lines 2 to 4 are not written to the DRIX: the program ends before line 2, which is empty.";
    QTest::newRow("one line after an empty one")
        << "ON\n\nOFF" << R{R::EmptyLine, 1, 2}
        << "Lines 2 to 3 are not written to the DRIX: the program ends before line 2, which is empty.";
    // First and last line are the same here, and the message changes to the singular.
    QTest::newRow("a line beginning with a blank")
        << "ON\n OFF\n"
        << R{R::LeadingBlank, 1, 1}
        << "Line 2 is not written to the DRIX: the program ends before line 2, which begins with a blank.";
    QString many;
    for (int i = 0; i < 1005; ++i) many += QStringLiteral("O1=%1\n").arg(i % 2);
    QTest::newRow("beyond 999 lines")
        << many << R{R::TooManyLines, 999, 1004}
        << "Lines 1000 to 1005 are not written to the DRIX: a DRIX program holds at most 999 lines.";
}

void TestProgramTransfer::linesLeftOut() {
    QFETCH(QString, editor);
    QFETCH(LeftOutLines, leftOut);
    QFETCH(QString, english);
    const ProgramDownload d = programDownload(editor, "1");
    QCOMPARE(d.leftOut, leftOut);
    // Lines left out are no reason to refuse the download: the part before them is still sent.
    QVERIFY(d.refused.isEmpty());
    QCOMPARE(leftOutText(d.leftOut, 2), english);
    // Language 2 is English. For language 1 only the presence of a text is checked, so that
    // neither language stays silent when the other reports something.
    QCOMPARE(leftOutText(d.leftOut, 1).isEmpty(), english.isEmpty());
}

void TestProgramTransfer::linesRefused_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QList<RefusedLine>>("refused");
    using C = LineCheck;
    // Each refusal holds the line number, the whole line, and the reason with its column; both
    // numbers count from 0. In "W=5 #7P1010=2222" the second "#" is at index 4.
    QTest::newRow("another drive's command inside a line") << "ON\nW=5 #7P1010=2222\nOFF\n"
                                                           << QList<RefusedLine>{{1, "W=5 #7P1010=2222", {C::Hash, 4}}};
    // The address rule takes off only the first "#12". The column still refers to the line as it
    // stands in the editor, so the second "#" is at 3.
    QTest::newRow("a broadcast after the address rule") << "#12#*P1004=3\n"
                                                        << QList<RefusedLine>{{0, "#12#*P1004=3", {C::Hash, 3}}};
    // CR ends a command on the line, so the text behind it would arrive as a command without being
    // part of the program line.
    QTest::newRow("CR inside a line") << "ON\rP1004=3\n"
                                      << QList<RefusedLine>{{0, "ON\rP1004=3", {C::ControlCharacter, 2}}};
    // The length must be given, since a NUL would otherwise end the literal. The 11 characters end
    // with the NUL and leave out the last break. Both faulty lines are listed, not just the first.
    QTest::newRow("escape and NUL") << QString::fromLatin1("ON\nW=\x1b\nX=1\0\n", 11)
                                    << QList<RefusedLine>{
                                           {1, "W=\x1b", {C::ControlCharacter, 2}},
                                           {2, QString::fromLatin1("X=1\0", 4), {C::ControlCharacter, 3}}};
    QTest::newRow("tab") << "ON\tOFF\n" << QList<RefusedLine>{{0, "ON\tOFF", {C::ControlCharacter, 2}}};
    // The character lies in the C1 control range and is reported as a control character, not as
    // one without a Windows-1252 form.
    QTest::newRow("byte undefined in Windows-1252")
        << QStringLiteral("O\u0081N\n")
        << QList<RefusedLine>{{0, QStringLiteral("O\u0081N"), {C::ControlCharacter, 1}}};
    QTest::newRow("no Windows-1252 form")
        << QStringLiteral("W=5 ; \u2192 Ziel\n")
        << QList<RefusedLine>{{0, QStringLiteral("W=5 ; \u2192 Ziel"), {C::NotWindows1252, 6}}};
    // The lines after it would run as commands: the reset here.
    QTest::newRow("quit ends program entry") << "ON\nquit\nP1004=3\n"
                                             << QList<RefusedLine>{{1, "quit", {C::EndsProgramEntry, 0}}};
    // A line is reported with one reason only. The tab at index 2 is named, although the rest of
    // the line reads QUIT.
    QTest::newRow("QUIT with blanks after the address rule")
        << "ON\n#1\tQUIT \n"
        << QList<RefusedLine>{{1, "#1\tQUIT ", {C::ControlCharacter, 2}}};
    // The address in front and the blank behind do not hide the command; the column points to the
    // q at index 2.
    QTest::newRow("quit after the address rule") << "#1quit \nON\n"
                                                 << QList<RefusedLine>{{0, "#1quit ", {C::EndsProgramEntry, 2}}};
    // Framed as "#1" + "0 ON", the line would reach drive 10.
    QTest::newRow("digit first") << "ON\n0 ON\n" << QList<RefusedLine>{{1, "0 ON", {C::JoinsAddress, 0}}};
    // After the address rule the line is " 0 ON" and is framed as "#1 0 ON", where the blank ends
    // the address.
    QTest::newRow("a blank keeps a digit from the address") << "#1 0 ON\n" << QList<RefusedLine>{};
    // Only a line that consists of "quit" ends the program entry; "quit1" and "W=quit" are
    // ordinary program lines.
    QTest::newRow("quit as part of a line goes") << "ON\nquit1\nW=quit\n" << QList<RefusedLine>{};
    // Lines that are not sent are not checked.
    QTest::newRow("after the program's end") << "ON\n\nW=5 #7P1010=2222\n" << QList<RefusedLine>{};
}

void TestProgramTransfer::linesRefused() {
    QFETCH(QString, editor);
    QFETCH(QList<RefusedLine>, refused);
    const ProgramDownload d = programDownload(editor, "1");
    QCOMPARE(d.refused, refused);
    // Without refusals there must be commands to send. The editor text is left to download(),
    // since the address rule may have changed it.
    if (refused.isEmpty()) {
        QVERIFY(!d.commands.isEmpty());
        return;
    }
    // Nothing at all goes out, and the editor keeps its lines.
    QVERIFY(d.commands.isEmpty());
    // This also holds for rows such as "#12#*P1004=3": the address rule has not touched the text
    // when the download is refused.
    QCOMPARE(d.editorText, editor);
    QVERIFY(d.rewrittenLines.isEmpty());
}

void TestProgramTransfer::refusalText() {
    QList<RefusedLine> refused{{1, "W=5 #7P1010=2222", {LineCheck::Hash, 4}},
                               {2, "W=\x1b", {LineCheck::ControlCharacter, 2}},
                               {4, QStringLiteral("\u2192"), {LineCheck::NotWindows1252, 0}}};
    QCOMPARE(
        refusedLinesText(refused, 2),
        QStringLiteral("line 2 (\"W=5 #7P1010=2222\"): the \"#\" in column 5 would start a command of its own\n"
                       "line 3 (\"W=<1B>\"): control character 0x1B in column 3\n"
                       "line 5 (\"\u2192\"): the character \u201C\u2192\u201D in column 1 has no Windows-1252 form"));
    QCOMPARE(refusedLinesText({{3, "QUIT", {LineCheck::EndsProgramEntry, 0}}}, 2),
             QStringLiteral("line 4 (\"QUIT\"): \"quit\" would end the program entry, and the lines after it would "
                            "run as commands at once"));
    // The last argument limits how many lines are written out. With three refusals and a limit of
    // 1, the other two are summed up as "2 weitere Zeilen".
    QCOMPARE(refusedLinesText(refused, 1, 1),
             QStringLiteral("Zeile 2 (\"W=5 #7P1010=2222\"): das \"#\" in Spalte 5 w\u00fcrde einen eigenen Befehl "
                            "beginnen\nund 2 weitere Zeilen"));
    QVERIFY(refusedDownloadText(refused, 2).startsWith("The program was not written to the DRIX; nothing was sent."));
    // The caret line may keep the address it begins with.
    QVERIFY(checkExecutedLine("#5 ON").ok());
    // The "#" at index 0 is allowed here, while the one at index 6 is refused. In a program line
    // the leading address would be taken off instead.
    QCOMPARE(checkExecutedLine("#5 ON #7P1004=3"), (LineCheck{LineCheck::Hash, 6}));
    QCOMPARE(checkExecutedLine("ON #*S"), (LineCheck{LineCheck::Hash, 3}));
    // An executed line gets only a "#" in front, so a digit at its start would be read as the
    // drive address.
    QCOMPARE(checkExecutedLine("7P1004=3"), (LineCheck{LineCheck::JoinsAddress, 0}));
    QCOMPARE(refusedLinesText({{0, "7P1004=3", {LineCheck::JoinsAddress, 0}}}, 2),
             QStringLiteral("line 1 (\"7P1004=3\"): the digit first would run into the drive address, and the line "
                            "would reach another drive"));
}

// ---- the reply to "list" ---------------------------------------------------

void TestProgramTransfer::listing_data() {
    QTest::addColumn<QByteArray>("rx");  // line feeds removed, as the dispatcher keeps it
    QTest::addColumn<bool>("p1017Is2");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("echo, empty line, lines, ok")
        << QByteArray("#0list\r\rON\rD=3\rOFF\rok\r") << false << true << QStringList{"ON", "D=3", "OFF"};
    // The acknowledgement may still carry a digit, as in "ok0". It must end the listing just as
    // the plain "ok" does.
    QTest::newRow("acknowledgement digit not normalised yet")
        << QByteArray("#0list\r\rON\rok0\r") << false << true << QStringList{"ON"};
    QTest::newRow("address 200") << QByteArray("#200list\r\rL1 O1=1\rGT1\rok\r") << false << true
                                 << QStringList{"L1 O1=1", "GT1"};
    QTest::newRow("IF RUN rewritten") << QByteArray("#0list\r\rIF RUN GT1\rON\rok\r") << false << true
                                      << QStringList{"IF P0=1 GT1", "ON"};
    // Only a whole line that is the acknowledgement ends the listing. "X=1 ; ok" ends with it and
    // "okay=2" begins with it, and both remain program lines.
    QTest::newRow("a line holding ok does not end the listing")
        << QByteArray("#0list\r\rX=1 ; ok\rokay=2\rON\rok\r") << false << true
        << QStringList{"X=1 ; ok", "okay=2", "ON"};
    QTest::newRow("a line holding ok, rest not here yet")
        << QByteArray("#0list\r\rX=1 ; ok\rON") << false << false << QStringList{};
    // The received text ends in "ok" here, so testing the end of the buffer would not be enough:
    // the line's start decides.
    QTest::newRow("a line holding ok, its CR not here yet")
        << QByteArray("#0list\r\rX=1 ; ok") << false << false << QStringList{};
    QTest::newRow("text after the acknowledgement is not program")
        << QByteArray("#0list\r\rON\rok\r#0P1?\r") << false << true << QStringList{"ON"};
    QTest::newRow("empty program after the empty line")
        << QByteArray("#0list\r\rok\r") << false << true << QStringList{};
    QTest::newRow("empty program: echo directly followed by ok")
        << QByteArray("#0list\rok\r") << false << true << QStringList{};
    // No echo and no empty line come first, so the acknowledgement can be the very first line.
    QTest::newRow("empty program on RS-485: just ok") << QByteArray("ok\r") << false << true << QStringList{};
    QTest::newRow("empty program on RS-485 with P1017=2: just ok")
        << QByteArray("ok\r") << true << true << QStringList{};
    QTest::newRow("empty program on RS-485 with P1017=2: empty line, ok")
        << QByteArray("\rok\r") << true << true << QStringList{};
    // No empty line follows the echo in this setting. The head must end at the first CR; looking
    // for a second one would lose the line ON.
    QTest::newRow("P1017=2: head through the first CR")
        << QByteArray("#0list\rON\rOFF\rok\r") << true << true << QStringList{"ON", "OFF"};
    QTest::newRow("P1017=2 on RS-485: the empty line goes")
        << QByteArray("\rON\rok\r") << true << true << QStringList{"ON"};
    // The same bytes as in the row above, but with the other setting: the result must not depend
    // on it here.
    QTest::newRow("RS-485 without echo: the empty line goes")
        << QByteArray("\rON\rok\r") << false << true << QStringList{"ON"};
    // Only the empty line of the head is removed. One inside the program has to stay, or the line
    // numbers below it would shift.
    QTest::newRow("empty lines inside the program stay")
        << QByteArray("#0list\r\rON\r\rOFF\rok\r") << false << true << QStringList{"ON", "", "OFF"};
    QTest::newRow("Windows-1252") << QByteArray("#0list\r\rX=1 ; L\xE4nge\rok\r") << false << true
                                  << QStringList{QString::fromUtf8("X=1 ; Länge")};

    // In this and the following rows part of the reply is still to come. The listing is not
    // complete, and no lines are returned, not even those already received.
    QTest::newRow("piece: nothing yet") << QByteArray("") << false << false << QStringList{};
    QTest::newRow("piece: part of the echo") << QByteArray("#0li") << false << false << QStringList{};
    QTest::newRow("piece: echo") << QByteArray("#0list\r") << false << false << QStringList{};
    QTest::newRow("piece: echo and empty line") << QByteArray("#0list\r\r") << false << false << QStringList{};
    QTest::newRow("piece: a line") << QByteArray("#0list\r\rON\r") << false << false << QStringList{};
    // Without its CR the "ok" could still grow into a line such as "okay=2", so the listing has to
    // wait.
    QTest::newRow("piece: ok without CR") << QByteArray("#0list\r\rON\rok") << false << false << QStringList{};
    QTest::newRow("piece: o") << QByteArray("#0list\r\rON\ro") << false << false << QStringList{};
    QTest::newRow("piece: P1017=2, no CR yet") << QByteArray("#0list") << true << false << QStringList{};
    QTest::newRow("piece: ok0 without CR") << QByteArray("ok0") << false << false << QStringList{};
}

void TestProgramTransfer::listing() {
    QFETCH(QByteArray, rx);
    QFETCH(bool, p1017Is2);
    QFETCH(bool, complete);
    QFETCH(QStringList, lines);

    // The completeness check and the function that takes the reply apart must agree, since a
    // caller may wait on one and then use the other.
    QCOMPARE(programListingComplete(rx, p1017Is2), complete);
    const ProgramListing l = takeApartListing(rx, p1017Is2);
    QCOMPARE(l.complete, complete);
    QCOMPARE(l.lines, lines);
    // Joining the lines again must give the same text that the editor helper builds, including the
    // case without any lines.
    QCOMPARE(l.editorText(), editorText(lines));
}

// On a line that echoes, nothing before the echo is the listing's: a late
// acknowledgement of an earlier command is no empty program.
void TestProgramTransfer::listingAfterTheEcho_data() {
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("p1017Is2");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("lines");
    // listing() takes these same bytes as an empty program on a line without echo. Here the echo
    // is expected first, so they do not complete anything.
    QTest::newRow("a late ok alone") << QByteArray("ok\r") << false << false << QStringList{};
    QTest::newRow("a late ok0 alone, P1017=2") << QByteArray("ok0\r") << true << false << QStringList{};
    // Everything before the echo is skipped, so the early "ok" neither ends the listing nor
    // becomes a program line.
    QTest::newRow("a late ok, then the listing")
        << QByteArray("ok\r#0list\r\rON\rok\r") << false << true << QStringList{"ON"};
    QTest::newRow("a late ok, then the listing, P1017=2")
        << QByteArray("ok\r#0list\rON\rok\r") << true << true << QStringList{"ON"};
    QTest::newRow("empty program: echo, empty line, ok")
        << QByteArray("#0list\r\rok\r") << false << true << QStringList{};
    QTest::newRow("empty program: echo directly followed by ok")
        << QByteArray("#0list\rok\r") << false << true << QStringList{};
    QTest::newRow("echo still arriving") << QByteArray("ok\r#0li") << false << false << QStringList{};
}

void TestProgramTransfer::listingAfterTheEcho() {
    QFETCH(QByteArray, rx);
    QFETCH(bool, p1017Is2);
    QFETCH(bool, complete);
    QFETCH(QStringList, lines);
    // The third argument says that the line echoes. Both functions need the same value, or they
    // would judge the same bytes differently.
    QCOMPARE(programListingComplete(rx, p1017Is2, true), complete);
    const ProgramListing l = takeApartListing(rx, p1017Is2, true);
    QCOMPARE(l.complete, complete);
    QCOMPARE(l.lines, lines);
}

void TestProgramTransfer::listingNeverLoops() {
    // Every prefix of a listing, and texts without any CR or ok line, are
    // answered at once; only the whole one is complete.
    const QByteArray whole("#0list\r\rL1 ok\rIF RUN GT1\r\rok\r");
    // Starts with the empty prefix and stops one byte short of the whole. The longest prefix ends
    // in "ok" without its CR and must still count as incomplete.
    for (int n = 0; n < whole.size(); ++n) {
        QVERIFY2(!programListingComplete(whole.left(n), false), whole.left(n).constData());
        QVERIFY(!takeApartListing(whole.left(n), false).complete);
    }
    QVERIFY(programListingComplete(whole, false));
    // The two CRs before "ok" end the IF line and an empty program line, which is why the result
    // has a third, empty entry.
    QCOMPARE(takeApartListing(whole, false).lines, (QStringList{"L1 ok", "IF P0=1 GT1", ""}));
    // Ten thousand bytes without a CR, and then CRs alone, check that the search ends by itself
    // when no acknowledgement can be found.
    QVERIFY(!programListingComplete(QByteArray(10000, 'o'), false));
    QVERIFY(!programListingComplete(QByteArray(10000, '\r'), false));
}

void TestProgramTransfer::ifRun_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("IF RUN GT1") << "IF RUN GT1"
                                << "IF P0=1 GT1";
    // Only one occurrence is replaced in each line; the second IF RUN stays as it was listed.
    QTest::newRow("only the first") << "IF RUN GT1 IF RUN GT2"
                                    << "IF P0=1 GT1 IF RUN GT2";
    QTest::newRow("mid-line") << "L3 IF RUN GT3"
                              << "L3 IF P0=1 GT3";
    QTest::newRow("at the end") << "IF RUN"
                                << "IF P0=1";
    // The replacement works on the text, not on whole words, so the rest of RUNNING stays behind
    // the inserted P0=1.
    QTest::newRow("RUNNING") << "IF RUNNING"
                             << "IF P0=1NING";
    QTest::newRow("none") << "IF I1=1 GT2"
                          << "IF I1=1 GT2";
    // The search is case-sensitive here, unlike the one for the trace highlight.
    QTest::newRow("lower case untouched") << "if run gt1"
                                          << "if run gt1";
}

void TestProgramTransfer::ifRun() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(rewriteIfRun(in), out);
}

// ---- a rejected line ---------------------------------------------------------

void TestProgramTransfer::bareCommand_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("bare");
    QTest::newRow("address 0") << QByteArray("#0FOO\r") << QByteArray("0") << QByteArray("FOO");
    QTest::newRow("address 12") << QByteArray("#12FOO\r") << QByteArray("12") << QByteArray("FOO");
    QTest::newRow("address 200") << QByteArray("#200P1010=99999\r") << QByteArray("200") << QByteArray("P1010=99999");
    // Only "#" and the address are taken off. The blank belongs to the line's text and is needed
    // to find " ON" in the editor.
    QTest::newRow("leading blank kept") << QByteArray("#0 ON\r") << QByteArray("0") << QByteArray(" ON");
    QTest::newRow("empty line") << QByteArray("#0\r") << QByteArray("0") << QByteArray("");
    // A head with an address other than the given one still loses its digits, so "#7ON" gives "ON"
    // for address 0.
    QTest::newRow("another address") << QByteArray("#7ON\r") << QByteArray("0") << QByteArray("ON");
    QTest::newRow("no #") << QByteArray("ON\r") << QByteArray("0") << QByteArray("ON");
}

void TestProgramTransfer::bareCommand() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, bare);
    // The qualification reaches the function, since the slot of the same name hides it inside the
    // class.
    QCOMPARE(program::bareCommand(head, address), bare);
}

void TestProgramTransfer::rejectedLine_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");

    QTest::newRow("first line") << "FOO\nON\n" << QByteArray("#0FOO\r") << QByteArray("0") << 1 << "FOO" << 0 << 3;
    QTest::newRow("second line") << "ON\nFOO\nOFF\n"
                                 << QByteArray("#0FOO\r") << QByteArray("0") << 2 << "FOO" << 3 << 3;
    // "ON" and its break take 0 to 2 and "D=3" with its break 3 to 6, so the third line starts at
    // 7 and is seven characters long.
    QTest::newRow("third line, address 12")
        << "ON\nD=3\nP9999=1\n"
        << QByteArray("#12P9999=1\r") << QByteArray("12") << 3 << "P9999=1" << 7 << 7;
    // The command alone cannot tell two equal lines apart, so the first match from the top is
    // taken.
    QTest::newRow("first of two equal lines") << "X\nON\nX\n"
                                              << QByteArray("#0X\r") << QByteArray("0") << 1 << "X" << 0 << 1;
    // The editor already holds the line without its "#" and address, so the command as sent, blank
    // included, matches it directly.
    QTest::newRow("line rewritten by the # rule") << "ON\n FOO\n"
                                                  << QByteArray("#0 FOO\r") << QByteArray("0") << 2 << " FOO" << 3 << 4;
    QTest::newRow("no match, short program: line 300, empty")
        << "ON\nOFF\n"
        << QByteArray("#0FOO\r") << QByteArray("0") << 300 << "" << 7 << 0;
    QTest::newRow("no match, empty editor: line 300")
        << "" << QByteArray("#0FOO\r") << QByteArray("0") << 300 << "" << 0 << 0;
}

void TestProgramTransfer::rejectedLine() {
    QFETCH(QString, editor);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, address);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);

    const QByteArray message("** unknown command: FOO");
    const RejectedLine r = locateRejectedLine(message, head, address, editor, QStringLiteral("Fehler in Zeile "));
    QVERIFY(!r.endsDownload);
    QCOMPARE(r.lineNumber(), number);
    QCOMPARE(r.lineText, text);
    // The controller's message comes first, then three CRs, the given words with the line number,
    // one CR and the line in quotes.
    QCOMPARE(r.message,
             message + "\r\r\rFehler in Zeile " + QByteArray::number(number) + "\r\"" + text.toLatin1() + "\"");
    QVERIFY(r.selectLine);
    QCOMPARE(r.selectionStart, selectionStart);
    QCOMPARE(r.selectionLength, selectionLength);
}

void TestProgramTransfer::rejectedLineBeyondTheSearch() {
    QStringList lines;
    // 350 lines are more than the search covers. Line i holds W=i, so the text shows at once which
    // line was taken.
    for (int i = 0; i < 350; ++i) lines.append(QStringLiteral("W=%1").arg(i));
    const QString editor = editorText(lines);

    // A match within the first 300 lines is found.
    RejectedLine r = locateRejectedLine("** x", "#0W=250\r", "0", editor, QStringLiteral("Zeile "));
    // W=250 is in the line with index 250, and lineNumber() counts from 1, hence 251.
    QCOMPARE(r.lineNumber(), 251);
    QCOMPARE(r.lineText, QStringLiteral("W=250"));

    // Line 300 is the last one looked at.
    r = locateRejectedLine("** x", "#0W=299\r", "0", editor, QStringLiteral("Zeile "));
    QCOMPARE(r.lineNumber(), 300);
    QCOMPARE(r.lineText, QStringLiteral("W=299"));

    // No match: line 300 with the text of editor line 300.
    r = locateRejectedLine("** x", "#0FOO\r", "0", editor, QStringLiteral("Zeile "));
    QCOMPARE(r.lineNumber(), 300);
    QCOMPARE(r.lineText, QStringLiteral("W=299"));
    QCOMPARE(r.message, QByteArray("** x\r\r\rZeile 300\r\"W=299\""));
    QCOMPARE(r.selectionStart, lineStart(editor, 299));
    QCOMPARE(r.selectionLength, 5);
}

void TestProgramTransfer::labelMessageEndsTheDownload() {
    const QByteArray message("** jump to missing label L5");
    const RejectedLine r =
        locateRejectedLine(message, "#0GT5\r", "0", QStringLiteral("ON\nGT5\n"), QStringLiteral("Zeile "));
    // This flag separates the two outcomes: in rejectedLine() it stays false and a line is
    // selected, here the download ends and no selection is made.
    QVERIFY(r.endsDownload);
    QCOMPARE(r.message, message);  // no line information
    QVERIFY(!r.selectLine);
}

QTEST_GUILESS_MAIN(TestProgramTransfer)
#include "test_program_transfer.moc"
