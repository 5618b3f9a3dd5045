// Reading the parameter listing: the record step for every line form, whole
// and chunked replies, progress, lists longer than the tables, random input.
#include "parameters/ParamGrid.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterListReader.h"
#include "ParameterFixture.h"

#include <QRandomGenerator>
#include <QTest>

using namespace params;

namespace {

// Fills rows from..to, both included, with marker text, so that a test can tell a cell the reader
// wrote from one it left alone: a name still "Pold" or a unit still "u" was not touched.
void presetRows(ParamGrid& grid, int from, int to) {
    for (int r = from; r <= to; ++r) {
        grid.setCell(ParamGrid::colDescription, r, QStringLiteral("d"));
        grid.setCell(ParamGrid::colName, r, QStringLiteral("Pold"));
        grid.setCell(ParamGrid::colUnit, r, QStringLiteral("u"));
        grid.setCell(ParamGrid::colValue, r, QStringLiteral("v"));
    }
}

// NameCount is the next free index rather than the number of names, and the names start at index
// 1: after two names it is 3, and the loop takes entries 1 and 2.
QStringList namesRead(const Shared& s, const ParameterListReader& reader) {
    QStringList names;
    for (int i = 1; i < reader.NameCount; ++i) names << s.ParameterNames[i];
    return names;
}

// Widens the stored bytes to int so that QCOMPARE gets the same type as onlyKeys() returns. An
// entry of 0 means that the key is not in the list, as the rows of a list start at 1.
QList<int> keyRows(const Shared& s) {
    QList<int> rows;
    for (auto r : s.KeyParameterRows) rows << int(r);
    return rows;
}

// Builds the whole expected key table, with 0 for every key not named. Comparing whole tables also
// catches a key row that was set by mistake. A key must be below kKeyParameters, because it
// indexes the list directly.
QList<int> onlyKeys(std::initializer_list<std::pair<int, int>> keys) {
    QList<int> rows(kKeyParameters, 0);
    for (auto [key, row] : keys) rows[key] = row;
    return rows;
}

}

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. Each test builds its own Shared, grid and reader, so
// the order of the tests does not matter. The class is declared in a source file, which is why the
// moc output is included at the end.
class TestParameterListReader : public QObject {
    Q_OBJECT
private slots:
    void recordStep_data();
    void recordStep();
    void rowDescriptionsHoldBothLanguages();
    void wholeListingInPieces();
    void chunkedListingWithEcho();
    void chunkedListingOnRs485Bus();
    void replyGate_data();
    void replyGate();
    void receiveProgress_data();
    void receiveProgress();
    void listLongerThanTables();
    void randomBytesEndTheParse();
    void listingEnd_data();
    void listingEnd();
    void parameterLine_data();
    void parameterLine();
};

// Each case is one reply for parseReply(). "row" picks the grid row whose four cells are compared,
// while "listRow", "names" and "keys" describe the state after the whole reply. As most cases end
// with their "ok" unread, listRow is normally one past the last row filled.
void TestParameterListReader::recordStep_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");  // description, name, unit, value
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("keys");

    // Grid rows 1..3 start as ("d", "Pold", "u", "v"), left from an earlier list.
    const QList<int> none = onlyKeys({});
    // A status word has no '=' and carries its own name: ON is listed as P134. Its unit cell is
    // not written, so the preset "u" stays. Two lines move ListRow from 1 to 3.
    QTest::newRow("ON first: status row")
        << QByteArray("ON\rP47=360\rok\r") << 1 << 1 << QStringList{"Endstufe", "P134", "u", "ON"} << 3
        << QStringList{"P134", "P47"} << none;
    QTest::newRow("ON first: next line fills row 2")
        << QByteArray("ON\rP47=360\rok\r") << 1 << 2 << QStringList{"Verfahrweg", "P47", "", "360"} << 3
        << QStringList{"P134", "P47"} << none;
    // A number with nothing after it does write the unit cell, as empty, so the old "u" goes.
    // Compare the status words, which leave it.
    QTest::newRow("P47=360") << QByteArray("P47=360\rok\r") << 1 << 1 << QStringList{"Verfahrweg", "P47", "", "360"}
                             << 2 << QStringList{"P47"} << none;
    // Everything after the number is the unit, including the blank: "1000 Hz" splits into "1000"
    // and " Hz". P91 under its plain name sets no key row; the next case, with V, does.
    QTest::newRow("P91=1000 Hz") << QByteArray("P91=1000 Hz\rok\r") << 1 << 1
                                 << QStringList{"Geschwindigkeit", "P91", " Hz", "1000"} << 2 << QStringList{"P91"}
                                 << none;
    // The short name V is looked up as P91 and shown as "P91 (V)", in the grid as well as in the
    // name list. The key table then records grid row 1 for KeyV.
    QTest::newRow("V=1000 Hz: alias and key row")
        << QByteArray("V=1000 Hz\rok\r") << 1 << 1 << QStringList{"Geschwindigkeit", "P91 (V)", " Hz", "1000"} << 2
        << QStringList{"P91 (V)"} << onlyKeys({{KeyV, 1}});
    // Same reply with Language 2: the description changes, but name, unit, value and key row do
    // not depend on the language.
    QTest::newRow("English plane") << QByteArray("V=1000 Hz\rok\r") << 2 << 1
                                   << QStringList{"Speed", "P91 (V)", " Hz", "1000"} << 2 << QStringList{"P91 (V)"}
                                   << onlyKeys({{KeyV, 1}});
    // The key table holds the grid row and not the position in the catalogue: P41 is the second
    // line here, so its entry is 2.
    QTest::newRow("key P41 in row 2") << QByteArray("P47=1\rP41=3\rok\r") << 1 << 2
                                      << QStringList{"Strom", "P41", "", "3"} << 3 << QStringList{"P47", "P41"}
                                      << onlyKeys({{KeyP41, 2}});
    QTest::newRow("output O1") << QByteArray("O1=1\rok\r") << 1 << 1 << QStringList{"Unbekannt", "P1201 (O1)", "", "1"}
                               << 2 << QStringList{"P1201 (O1)"} << onlyKeys({{KeyO1, 1}});
    // RF brings no name to look up, so it goes by position: P47 was matched last, and the
    // catalogue row after it supplies "Endschalter". The result therefore depends on the order of
    // the lines.
    QTest::newRow("RF takes the catalogue row after the last match")
        << QByteArray("P47=5\rRF\rP1010=2\rok\r") << 1 << 2 << QStringList{"Endschalter", "P1031", "u", "RF"} << 4
        << QStringList{"P47", "P1031", "P1010"} << none;
    // POS0 is split into the fixed name P1043 and the value "0". Its description again comes by
    // position, from the row after P91.
    QTest::newRow("POS0") << QByteArray("V=1\rPOS0\rP1010=2\rok\r") << 1 << 2
                          << QStringList{"Referenz", "P1043", "u", "0"} << 4 << QStringList{"P91 (V)", "P1043", "P1010"}
                          << onlyKeys({{KeyV, 1}});
    // With no match before it, POSR gets the description "Endstufe", which ON gets as a first
    // line, while its name is still P1043. The line after it is read as a record without a test
    // for "ok", hence the second name "Pold" and ListRow 3.
    QTest::newRow("POSR") << QByteArray("POSR\rok\r") << 1 << 1 << QStringList{"Endstufe", "P1043", "u", "0"} << 3
                          << QStringList{"P1043", "Pold"} << none;
    // The line after a status word is taken as a record before the reader looks for the end, so a
    // closing "ok" fills row 2 and keeps the old name there. handleReply() has to drop such a row
    // again; the chunk tests check that.
    QTest::newRow("OFF last: the ok becomes a row")
        << QByteArray("OFF\rok\r") << 1 << 2 << QStringList{"Unbekannt", "Pold", "u", "ok"} << 3
        << QStringList{"P134", "Pold"} << none;
    // The first line is read before any test for the end, so even a bare "ok" uses up row 1 here.
    QTest::newRow("chunk past the end") << QByteArray("ok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", "ok"}
                                        << 2 << QStringList{"Pold"} << none;
    // A name that the catalogue lacks is not an error: the line is listed with its own name and
    // value under the description of row 200, "Unbekannt".
    QTest::newRow("unknown name: catalogue row 200")
        << QByteArray("P2000=7\rok\r") << 1 << 1 << QStringList{"Unbekannt", "P2000", "", "7"} << 2
        << QStringList{"P2000"} << none;
    // parseReply() does not judge lines; it stores even this one. Refusing a listing with such a
    // line is left to the check that listingEnd() and parameterLine() test. The name list takes
    // its entry from the grid cell, hence "Pold".
    QTest::newRow("no '=': name kept, whole line is the value")
        << QByteArray("ABC\rok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", "ABC"} << 2 << QStringList{"Pold"}
        << none;
    // The '=' is the 10th character here, beyond the range searched, so the line counts as one
    // without a name and is stored whole as the value.
    QTest::newRow("'=' past the 8th character")
        << QByteArray("P12345678=5\rok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", "P12345678=5"} << 2
        << QStringList{"Pold"} << none;
    // This and the next case fix the limit exactly: seven characters of name put the '=' at
    // position 8, which is still found, while eight put it at position 9, which is not.
    QTest::newRow("'=' as the 8th character")
        << QByteArray("P123456=5\rok\r") << 1 << 1 << QStringList{"Unbekannt", "P123456", "", "5"} << 2
        << QStringList{"P123456"} << none;
    QTest::newRow("'=' as the 9th character")
        << QByteArray("P1234567=5\rok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", "P1234567=5"} << 2
        << QStringList{"Pold"} << none;
    // The '=' is the 6th character of the reply, within the 8 searched, but it lies behind the CR.
    // The search must stop at the end of the line, or "XY" would borrow the name of the next
    // record.
    QTest::newRow("'=' only in the next line")
        << QByteArray("XY\rP1=5\rok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", "XY"} << 3
        << QStringList{"Pold", "P1"} << none;
    // An empty line still takes a row and a place in the name list, with the value cleared, so
    // P1010 lands in row 2 and ListRow ends at 3.
    QTest::newRow("empty line") << QByteArray("\rP1010=5\rok\r") << 1 << 1 << QStringList{"Unbekannt", "Pold", "u", ""}
                                << 3 << QStringList{"Pold", "P1010"} << none;
    // With no number to split at, the whole text becomes the value and the unit cell keeps its old
    // content.
    QTest::newRow("value without number")
        << QByteArray("P1010=abc\rok\r") << 1 << 1 << QStringList{"Adresse", "P1010", "u", "abc"} << 2
        << QStringList{"P1010"} << none;
    // Sign and decimal point belong to the number, and a unit may follow without a blank: "-1.5mm"
    // gives "-1.5" and "mm".
    QTest::newRow("signed decimal and unit")
        << QByteArray("P1010=-1.5mm\rok\r") << 1 << 1 << QStringList{"Adresse", "P1010", "mm", "-1.5"} << 2
        << QStringList{"P1010"} << none;
    // A hidden parameter is read and its name is recorded, but ListRow does not advance, so P1010
    // overwrites row 1. From here on the name list is longer than the grid list.
    QTest::newRow("hidden P1097: row reused")
        << QByteArray("P1097=1\rP1010=5\rok\r") << 1 << 1 << QStringList{"Adresse", "P1010", "", "5"} << 2
        << QStringList{"P1097", "P1010"} << none;
    QTest::newRow("hidden Z: row reused")
        << QByteArray("Z=3\rP1010=5\rok\r") << 1 << 1 << QStringList{"Adresse", "P1010", "", "5"} << 2
        << QStringList{"Z", "P1010"} << none;
    // A following R7 line affects the line before it: P1010 keeps its grid row but is left out of
    // the name list. The next case shows the same for P1092, and the one after it that a status
    // word is exempt.
    QTest::newRow("name before R7 not listed")
        << QByteArray("P1010=1\rR7=5\rok\r") << 1 << 2 << QStringList{"Unbekannt", "P1087 (R7)", "", "5"} << 3
        << QStringList{"P1087 (R7)"} << none;
    QTest::newRow("name before P1092 not listed")
        << QByteArray("P1010=1\rP1092=2\rok\r") << 1 << 2 << QStringList{"Unbekannt", "P1092", "", "2"} << 3
        << QStringList{"P1092"} << none;
    QTest::newRow("status word before R8 still listed")
        << QByteArray("ON\rR8=1\rok\r") << 1 << 2 << QStringList{"Unbekannt", "P1088 (R8)", "", "1"} << 3
        << QStringList{"P134", "P1088 (R8)"} << none;
    // Whether P3 is read depends on the rest of the reply. Without P336 the line leaves no trace,
    // not even a name; in the next case its name is recorded, though its row is still reused.
    QTest::newRow("P3 line skipped without P336")
        << QByteArray("P3=0\rP1010=5\rok\r") << 1 << 1 << QStringList{"Adresse", "P1010", "", "5"} << 2
        << QStringList{"P1010"} << none;
    QTest::newRow("P3 line read when P336 is listed")
        << QByteArray("P3=0\rP336=1\rok\r") << 1 << 1 << QStringList{"Unbekannt", "P336", "", "1"} << 2
        << QStringList{"P3", "P336"} << none;
    // This and the next two cases have neither a CR nor an "ok". The parse must stop at the end of
    // the text, wherever the cut falls, and still count the broken line as a row.
    QTest::newRow("line cut off after its unit")
        << QByteArray("P1010=-5mm") << 1 << 1 << QStringList{"Adresse", "P1010", "mm", "-5"} << 2
        << QStringList{"P1010"} << none;
    // Nothing follows the '=', so the value becomes empty while the unit cell keeps "u", as for
    // any value without a number.
    QTest::newRow("line cut off after its '='")
        << QByteArray("P1010=") << 1 << 1 << QStringList{"Adresse", "P1010", "u", ""} << 2 << QStringList{"P1010"}
        << none;
    QTest::newRow("line cut off without CR")
        << QByteArray("P1010=5") << 1 << 1 << QStringList{"Adresse", "P1010", "", "5"} << 2 << QStringList{"P1010"}
        << none;
}

// Calls parseReply() directly, past the tests for echo and "ok" in handleReply(), so that cut-off
// and malformed replies reach the record step at all.
void TestParameterListReader::recordStep() {
    QFETCH(QByteArray, reply);
    QFETCH(int, language);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QFETCH(int, listRow);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, keys);

    auto s = fixture::sharedWithCatalogue();
    s->Language = std::uint8_t(language);
    ParamGrid grid;
    presetRows(grid, 1, 3);
    ParameterListReader reader(*s, grid);
    // parseReply() works on ReplyCopy, but it must also empty the receive text; this leftover
    // shows whether it does.
    s->RxText = "left over";
    s->ReplyCopy = reply;

    reader.parseReply();

    QCOMPARE(rowOf(grid, row), cells);
    QCOMPARE(reader.ListRow, listRow);
    QCOMPARE(namesRead(*s, reader), names);
    QCOMPARE(keyRows(*s), keys);
    // The parse stops in front of "ok" without consuming it, or else at the end of the text.
    QVERIFY(s->ReplyCopy.isEmpty() || s->ReplyCopy.startsWith("ok"));
    QVERIFY(s->RxText.isEmpty());
}

// The descriptions of both languages are stored whatever Language is, so the language can change
// without a new listing. Mind the index order: RowDescriptions goes by row, then language, while
// ParameterDescriptions goes by language, then row.
void TestParameterListReader::rowDescriptionsHoldBothLanguages() {
    auto s = fixture::sharedWithCatalogue();
    s->Language = 2;
    ParamGrid grid;
    ParameterListReader reader(*s, grid);
    s->ReplyCopy = "P47=1\rRS\rok\r";
    reader.parseReply();
    QCOMPARE(s->RowDescriptions[1][1], QStringLiteral("Verfahrweg"));
    QCOMPARE(s->RowDescriptions[1][2], QStringLiteral("Travel distance"));
    QCOMPARE(s->RowDescriptions[2][1], QStringLiteral("Endschalter"));
    QCOMPARE(s->RowDescriptions[2][2], QStringLiteral("Limit switches"));
    QCOMPARE(grid.cell(ParamGrid::colDescription, 2), QStringLiteral("Limit switches"));
}

void TestParameterListReader::wholeListingInPieces() {
    auto s = fixture::sharedWithCatalogue();
    s->DriveCount = 1;
    ParamGrid grid;
    ParameterListReader reader(*s, grid);
    reader.ListRow = 40;  // cursors of an earlier, cut-off listing

    // The cuts fall between the two CRs after the echo and inside the number 1000, so a reader
    // that parsed piece by piece would split a value. The "ok" line comes alone at the end.
    const QList<QByteArray> pieces = {"#0listp\r", "\rON\rW=0\rRF\rV=10", "00 Hz\rPOS0\rP1010=5\rP1097=1\rP41=2\r",
                                      "ok\r"};
    ListReplyOutcome o;
    for (const QByteArray& piece : pieces) {
        s->RxText += piece;
        // Taken before the call, because a parsed reply empties RxText.
        const int received = int(s->RxText.size());
        o = reader.handleReply(rkParamListAll);
        QVERIFY(o.restartLoadWatchdog);
        // Compares addresses to find the last piece. This works because the loop variable is a
        // reference into the list itself; a copy would never match.
        if (&piece != &pieces.last()) {
            QVERIFY(!o.parsed);
            // 1800 characters count as 100 %, rounded half up. The totals here are 8, 23 and 56
            // characters, which give 0, 1 and 3 %.
            QCOMPARE(o.receiveProgress, (received * 100 + 900) / 1800);
            QCOMPARE(s->RxText.size(), received);  // the text waits for the rest
        }
    }
    QVERIFY(o.parsed);
    QVERIFY(o.finished);
    QVERIFY(s->RxText.isEmpty());

    const QList<QStringList> rows = {
        {"Endstufe", "P134", "", "ON"},     {"Verfahrweg", "P47 (W)", "", "0"},
        {"Endschalter", "P1031", "", "RF"}, {"Geschwindigkeit", "P91 (V)", " Hz", "1000"},
        {"Referenz", "P1043", "", "0"},     {"Adresse", "P1010", "", "5"},
        {"Strom", "P41", "", "2"},  // P1097 was hidden: its row was reused
    };
    const QStringList english = {"Power stage", "Travel distance", "Limit switches", "Speed",
                                 "Reference",   "Address",         "Current"};
    for (int r = 1; r <= rows.size(); ++r) {
        QCOMPARE(rowOf(grid, r), rows[r - 1]);
        const QStringList& cells = rows[r - 1];
        // Plane 1 is German and plane 2 English. Only the description differs; name, unit and
        // value must be the same in both.
        for (int plane = 1; plane <= 2; ++plane) {
            const ParameterRow& stored = s->ParameterDescriptions[plane][r];
            QCOMPARE(stored.Description, plane == 1 ? cells[0] : english[r - 1]);
            QCOMPARE(stored.Key, cells[1]);
            QCOMPARE(stored.Unit, cells[2]);
            QCOMPARE(stored.Value, cells[3]);
        }
    }
    // ParamRowCount is one past the last row: seven rows are listed, so it is 8, and the grid is
    // cut to the same size.
    QCOMPARE(s->ParamRowCount, 8);
    QCOMPARE(grid.rowCount(), 8);
    QCOMPARE(s->ParameterDescriptions[1][200].Description, QStringLiteral("Unbekannt"));  // catalogue above the list
    QCOMPARE(namesRead(*s, reader),
             (QStringList{"P134", "P47 (W)", "P1031", "P91 (V)", "P1043", "P1010", "P1097", "P41"}));
    QCOMPARE(o.parseProgress, 5);  // NameCount 9: 4.5 % rounded half up
    QCOMPARE(keyRows(*s), onlyKeys({{KeyW, 2}, {KeyV, 4}, {KeyP41, 7}}));
}

// One list spread over four replies. The first chunk must reset cursors, names and key rows, the
// later ones must continue where the last one stopped, and only the last one finishes the list.
void TestParameterListReader::chunkedListingWithEcho() {
    auto s = fixture::sharedWithCatalogue();
    s->DriveCount = 2;
    ParamGrid grid;
    grid.setCell(ParamGrid::colName, 5, QStringLiteral("P41"));  // left from a longer list
    ParameterListReader reader(*s, grid);
    // These three leftovers stand for an earlier load. If the first chunk did not reset them, the
    // rows would start at 50 and unused keys would still point to row 9.
    reader.ListRow = 50;
    reader.NameCount = 30;
    s->KeyParameterRows.fill(9);

    struct Chunk {
        ReplyKind kind;
        QByteArray reply;
        int listRow;
        int progress;
        bool finished;
    };
    // Progress is half a percent for each count of NameCount: 3 after the first chunk gives 1.5,
    // shown as 2, and 5 after the second gives 2.5, shown as 3. After the last chunk ListRow is 4,
    // the last row filled, while ParamRowCount is 5.
    const Chunk chunks[] = {
        {rkParamListFirst, "#0listp1.20\r\rON\rW=0\rok\r", 3, 2, false},
        {rkParamListChunk, "#0listp21.20\r\rRF\rV=1000 Hz\rok\r", 5, 3, false},
        {rkParamListChunk, "#0listp41.20\r\rok\r", 5, 3, false},  // past the end: no row
        {rkParamListLast, "#0listp221.20\r\rok\r", 4, 3, true},
    };
    for (const Chunk& c : chunks) {
        s->RxText = c.reply;
        const ListReplyOutcome o = reader.handleReply(c.kind);
        QVERIFY(o.parsed);
        // -1 means that there is no receive progress to show: the 1800-character scale applies to
        // a whole listing, not to a chunk.
        QCOMPARE(o.receiveProgress, -1);
        QCOMPARE(o.parseProgress, c.progress);
        QCOMPARE(o.finished, c.finished);
        QCOMPARE(reader.ListRow, c.listRow);
        QVERIFY(s->RxText.isEmpty());
    }
    QCOMPARE(rowOf(grid, 1), (QStringList{"Endstufe", "P134", "", "ON"}));
    QCOMPARE(rowOf(grid, 2), (QStringList{"Verfahrweg", "P47 (W)", "", "0"}));
    QCOMPARE(rowOf(grid, 3), (QStringList{"Endschalter", "P1031", "", "RF"}));
    QCOMPARE(rowOf(grid, 4), (QStringList{"Geschwindigkeit", "P91 (V)", " Hz", "1000"}));
    QCOMPARE(s->ParamRowCount, 5);
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(s->ParameterDescriptions[1][4].Key, QStringLiteral("P91 (V)"));
    QCOMPARE(s->ParameterDescriptions[1][5].Key, QStringLiteral("P1043"));  // the "ok" rows were not stored
    // The stale P41 of the dropped "ok" row is not a key row of this list.
    QCOMPARE(keyRows(*s), onlyKeys({{KeyW, 2}, {KeyV, 4}}));
}

// With RS485Mode set there is no echo to wait for, so a chunk is parsed as soon as its "ok" line
// is there. The second chunk continues at row 3.
void TestParameterListReader::chunkedListingOnRs485Bus() {
    auto s = fixture::sharedWithCatalogue();
    s->DriveCount = 3;
    s->RS485Mode = true;
    ParamGrid grid;
    ParameterListReader reader(*s, grid);

    s->RxText = "ON\rW=0\rok\r";
    QVERIFY(reader.handleReply(rkParamListFirst).parsed);
    s->RxText = "P1010=5\rok\r";
    const ListReplyOutcome o = reader.handleReply(rkParamListLast);
    QVERIFY(o.finished);
    QCOMPARE(s->ParamRowCount, 4);
    QCOMPARE(rowOf(grid, 1), (QStringList{"Endstufe", "P134", "", "ON"}));
    QCOMPARE(rowOf(grid, 3), (QStringList{"Adresse", "P1010", "", "5"}));
}

// Decides when a reply may be parsed. "restart" is separate from that: any listing reply restarts
// the load watchdog, even one still incomplete, but a reply of another kind does not.
void TestParameterListReader::replyGate_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<int>("driveCount");
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<bool>("restart");

    QTest::newRow("waits for ok") << int(rkParamListAll) << false << 1 << QByteArray("#0listp\r\rP1010=5\r") << false
                                  << false << true;
    // The "ok" line is there, but the echo ends in one CR where the chunk test above has two, so
    // the echo is not yet complete and the reader waits.
    QTest::newRow("waits for the chunk echo")
        << int(rkParamListFirst) << false << 2 << QByteArray("#0listp1.20\rok\r") << false << false << true;
    // A missing echo does not block a whole listing that has records; it is parsed without one.
    QTest::newRow("single drive, echo missing")
        << int(rkParamListAll) << false << 1 << QByteArray("P1010=5\rok\r") << true << true << true;
    QTest::newRow("RS-485 chunk") << int(rkParamListChunk) << true << 3 << QByteArray("P1010=5\rok\r") << true << false
                                  << true;
    // Past the end of a list that had no rows before: a list without rows.
    QTest::newRow("RS-485 last chunk, no rows")
        << int(rkParamListLast) << true << 3 << QByteArray("ok\r") << true << false << true;
    QTest::newRow("not a listing") << int(rkPlain) << false << 1 << QByteArray("P1010=5\rok\r") << false << false
                                   << false;
}

void TestParameterListReader::replyGate() {
    QFETCH(int, kind);
    QFETCH(bool, rs485);
    QFETCH(int, driveCount);
    QFETCH(QByteArray, rx);
    QFETCH(bool, parsed);
    QFETCH(bool, finished);
    QFETCH(bool, restart);

    auto s = fixture::sharedWithCatalogue();
    s->RS485Mode = rs485;
    s->DriveCount = driveCount;
    ParamGrid grid;
    ParameterListReader reader(*s, grid);
    s->RxText = rx;
    const ListReplyOutcome o = reader.handleReply(ReplyKind(kind));
    QCOMPARE(o.parsed, parsed);
    QCOMPARE(o.finished, finished);
    QCOMPARE(o.restartLoadWatchdog, restart);
    // A parsed reply is used up, even if the listing failed. One that is not parsed must stay byte
    // for byte, as the next piece is appended to it.
    QCOMPARE(s->RxText, parsed ? QByteArray() : rx);
    if (!parsed) QCOMPARE(reader.ListRow, 1);
}

void TestParameterListReader::receiveProgress_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("progress");

    QTest::newRow("nothing yet") << int(rkParamListAll) << 0 << 0;
    // (9 * 100 + 900) / 1800 is exactly 1, so 9 characters are the first count to show progress.
    QTest::newRow("half a percent rounds up") << int(rkParamListAll) << 9 << 1;
    QTest::newRow("half") << int(rkParamListAll) << 900 << 50;
    QTest::newRow("1800 characters") << int(rkParamListAll) << 1800 << 100;
    // Without the cap, 2000 characters would give 111.
    QTest::newRow("more than 1800 stays at 100") << int(rkParamListAll) << 2000 << 100;
    QTest::newRow("line noise stays at 100") << int(rkParamListAll) << 195000 << 100;
    QTest::newRow("chunks show none") << int(rkParamListChunk) << 900 << -1;
}

void TestParameterListReader::receiveProgress() {
    QFETCH(int, kind);
    QFETCH(int, received);
    QFETCH(int, progress);

    auto s = fixture::sharedWithCatalogue();
    ParamGrid grid;
    ParameterListReader reader(*s, grid);
    // The filler contains no "ok", so nothing is parsed and the outcome shows the receive progress
    // alone.
    s->RxText = QByteArray(received, 'x');
    QCOMPARE(reader.handleReply(ReplyKind(kind)).receiveProgress, progress);
}

void TestParameterListReader::listLongerThanTables() {
    auto s = fixture::sharedWithCatalogue();
    s->DriveCount = 1;
    ParamGrid grid;
    ParameterListReader reader(*s, grid);

    QByteArray reply = "#0listp\r\r";
    // Record i belongs in row i + 1, so P2199 with value 199 is the last one to fit, in row 200.
    // Record 229 is W, a key parameter, placed well past that limit to show that a dropped row
    // sets no key row.
    for (int i = 0; i < 250; ++i)
        reply +=
            i == 229 ? QByteArray("W=5\r") : "P" + QByteArray::number(2000 + i) + "=" + QByteArray::number(i) + "\r";
    s->RxText = reply + "ok\r";

    const ListReplyOutcome o = reader.handleReply(rkParamListAll);
    QVERIFY(o.finished);
    QVERIFY(reader.truncated());
    QCOMPARE(s->ParamRowCount, 201);
    QCOMPARE(grid.rowCount(), 201);
    QCOMPARE(rowOf(grid, 200), (QStringList{"Unbekannt", "P2199", "", "199"}));
    QCOMPARE(s->ParameterDescriptions[2][200].Key, QStringLiteral("P2199"));
    // Row 201 stays the catalogue's: a lookup that finds nothing still lands on it.
    QCOMPARE(s->ParameterDescriptions[1][201].Key, QStringLiteral("SENTINEL"));
    QCOMPARE(s->ParameterDescriptions[2][201].Description, QStringLiteral("Edge"));
    // The name list reaches one entry further than the rows: P2200 has no grid row but is still
    // kept as name 201.
    QCOMPARE(reader.NameCount, kParamRows + 1);
    QCOMPARE(s->ParameterNames[201], QStringLiteral("P2200"));
    QCOMPARE(s->KeyParameterRows[KeyW], std::uint8_t(0));  // W came after row 200
    QCOMPARE(o.parseProgress, 100);                        // 202 names counted, never past 100 %

    // The next listing starts clean.
    s->RxText = "#0listp\r\rW=1\rok\r";
    QVERIFY(reader.handleReply(rkParamListAll).finished);
    // The flag belongs to one listing and must not stick after a long one.
    QVERIFY(!reader.truncated());
    QCOMPARE(s->ParamRowCount, 2);
    QCOMPARE(s->KeyParameterRows[KeyW], std::uint8_t(1));
}

// Checks that the parse ends and stays within its tables for any input; an endless loop would show
// as a test that does not return. Shared and reader live through all rounds, so each round also
// starts from whatever state the last one left.
void TestParameterListReader::randomBytesEndTheParse() {
    static const QByteArray tokens[] = {"ok", "ok\r",  "\r",   "=",  "ON",     "OFF",       "RS",
                                        "LF", "POS0",  "POSR", "P3", "P336",   "listp\r\r", ".20\r\r",
                                        "R7", "P1092", "W",    "Z",  "P1010=", "-1.5"};
    // The fixed seed makes a failing round repeatable.
    QRandomGenerator random(20240611);
    const ReplyKind kinds[] = {rkParamListAll, rkParamListFirst, rkParamListChunk, rkParamListLast};
    auto s = fixture::sharedWithCatalogue();
    ParamGrid grid;
    ParameterListReader reader(*s, grid);

    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int parts = int(random.bounded(120));
        for (int i = 0; i < parts; ++i) {
            // Half of the parts are pieces the parser looks for. Pure random bytes would hardly
            // ever form an echo, a status word or an "ok" line and so would not get past the first
            // tests.
            if (random.bounded(2))
                text += tokens[random.bounded(int(std::size(tokens)))];
            else
                text += char(random.bounded(256));
        }
        s->RS485Mode = random.bounded(2);
        s->DriveCount = int(random.bounded(4));
        s->Language = std::uint8_t(random.bounded(4));  // also out of range
        // Odd rounds go through handleReply(), where much of the text just waits; even rounds call
        // parseReply() directly, so that the record step sees every text.
        if (round % 2) {
            s->RxText = text;
            reader.handleReply(kinds[random.bounded(4)]);
        } else {
            s->ReplyCopy = text;
            reader.parseReply();
            QVERIFY(s->ReplyCopy.isEmpty() || s->ReplyCopy.startsWith("ok"));
        }
        // These are the bounds that keep later indexing inside the tables. ListRow may be 0,
        // whereas NameCount, CatalogueIndex and ParamRowCount never fall below 1.
        QVERIFY(reader.ListRow >= 0 && reader.ListRow <= kParamRows);
        QVERIFY(reader.NameCount >= 1 && reader.NameCount <= kParamRows + 1);
        QVERIFY(reader.CatalogueIndex >= 1 && reader.CatalogueIndex <= 200);
        QVERIFY(s->ParamRowCount >= 1 && s->ParamRowCount <= kParamRows);
        QCOMPARE(s->ParameterDescriptions[1][201].Key, QStringLiteral("SENTINEL"));
    }
}

// When a listing is over, and whether it is taken as the drive's list: only
// at a whole "ok" line; a list without rows, or with a line that is no
// parameter line, ends failed and stores nothing.
void TestParameterListReader::listingEnd_data() {
    // "fault" tells three ends apart: -1 for a listing still waiting, None for one that ended
    // well, and the other values for the reason it failed. faultLine counts records from 1 and is
    // 0 when no line is to blame.
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<int>("driveCount");
    QTest::addColumn<QList<int>>("kinds");          // the request in flight for each piece
    QTest::addColumn<QList<QByteArray>>("pieces");  // received one after the other
    QTest::addColumn<bool>("parsed");               // after the last piece
    QTest::addColumn<int>("fault");                 // -1: the listing has not ended
    QTest::addColumn<int>("faultLine");
    QTest::addColumn<int>("rows");  // rows kept when it ended well

    // Plain int copies of the enum values, because QTest checks that the type streamed into a row
    // is exactly the type of the column.
    const int all = rkParamListAll;
    const int first = rkParamListFirst, last = rkParamListLast;
    const int none = ListingFault::None, noRows = ListingFault::NoRows, badLine = ListingFault::NotAParameterLine;
    using Pieces = QList<QByteArray>;
    QTest::newRow("whole ok line") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\rV=10 Hz\rok\r"}
                                   << true << none << 0 << 2;
    QTest::newRow("ok0 line") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\rok0\r"} << true << none
                              << 0 << 1;
    // The first piece ends in "ok" and a CR, but the line is "P1010=5 ok", so the reader must
    // wait. Both pieces together give two rows.
    QTest::newRow("ok inside a line does not end it")
        << false << 1 << QList<int>{all, all} << Pieces{"#0listp\r\rP1010=5 ok\r", "P47=1\rok\r"} << true << none << 0
        << 2;
    QTest::newRow("ok ending a record is no ok line")
        << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5ok\r"} << false << -1 << 0 << 0;
    QTest::newRow("ok without its CR") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\rok"} << false
                                       << -1 << 0 << 0;
    QTest::newRow("records without CRs never end")
        << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5P47=1V=1000 Hzok\r"} << false << -1 << 0 << 0;
    QTest::newRow("records without CRs before a whole ok line")
        << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5P47=1V=1000 Hz\rok\r"} << true << badLine << 1
        << 0;
    QTest::newRow("no rows") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rok\r"} << true << noRows << 0 << 0;
    // Hidden parameters do not count as rows: a list made of nothing else fails just like an empty
    // one.
    QTest::newRow("only hidden rows") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rZ=3\rP1097=1\rok\r"}
                                      << true << noRows << 0 << 0;
    QTest::newRow("printable noise line")
        << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\rxq#7!k a\rP47=1\rok\r"} << true << badLine << 2
        << 0;
    QTest::newRow("noise inside a name") << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\rP4%7=1\rok\r"}
                                         << true << badLine << 2 << 0;
    QTest::newRow("control byte in a value")
        << false << 1 << QList<int>{all} << Pieces{"#0listp\r\rP1010=5\x01\rok\r"} << true << badLine << 1 << 0;
    // On a link with echo, a lone "ok" may belong to an earlier request, so it does not end the
    // load. Once the echo arrives, the text before it is dropped and the listing behind it counts.
    QTest::newRow("stray late ok before the echo")
        << false << 1 << QList<int>{all, all} << Pieces{"ok\r", "#0listp\r\rP1010=5\rok\r"} << true << none << 0 << 1;
    QTest::newRow("stray late ok alone waits")
        << false << 1 << QList<int>{all} << Pieces{"ok0\r"} << false << -1 << 0 << 0;
    // The empty first line is dropped here, although parseReply() alone would give it a row;
    // otherwise there would be two rows and not one.
    QTest::newRow("RS-485: the line that opens the listing is no row")
        << true << 1 << QList<int>{all} << Pieces{"\rP1010=5\rok\r"} << true << none << 0 << 1;
    // High and control bytes in front of the first record are stripped, so OFF is still
    // recognised. Printable noise, as in the next case, cannot be told from a record and fails the
    // listing.
    QTest::newRow("RS-485: noise bytes before the first record")
        << true << 1 << QList<int>{all} << Pieces{"\xC6\xCC\x01OFF\rP1010=5\rok\r"} << true << none << 0 << 2;
    QTest::newRow("RS-485: printable noise before the first record")
        << true << 1 << QList<int>{all} << Pieces{"x!OFF\rP1010=5\rok\r"} << true << badLine << 1 << 0;
    // The counterpart to the stray "ok" above: with no echo to wait for, a bare "ok" is the
    // complete answer, so the load ends as failed and does not hang.
    QTest::newRow("RS-485: just ok is a list without rows")
        << true << 1 << QList<int>{all} << Pieces{"ok\r"} << true << noRows << 0 << 0;
    QTest::newRow("chunks: noise in the last one, counted over both")
        << false << 2 << QList<int>{first, last}
        << Pieces{"#0listp1.20\r\rP1010=5\rP47=1\rok\r", "#0listp221.20\r\rP41=2\r~~~\rok\r"} << true << badLine << 4
        << 0;
    // The test for an empty list covers all chunks together, so a last chunk without rows does not
    // fail a list that already has some.
    QTest::newRow("chunks: rows in the first, none in the last")
        << false << 2 << QList<int>{first, last} << Pieces{"#0listp1.20\r\rP1010=5\rok\r", "#0listp221.20\r\rok\r"}
        << true << none << 0 << 1;
}

void TestParameterListReader::listingEnd() {
    QFETCH(bool, rs485);
    QFETCH(int, driveCount);
    QFETCH(QList<int>, kinds);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, parsed);
    QFETCH(int, fault);
    QFETCH(int, faultLine);
    QFETCH(int, rows);

    auto s = fixture::sharedWithCatalogue();
    s->RS485Mode = rs485;
    s->DriveCount = driveCount;
    s->ParamRowCount = 77;  // left from an earlier list
    ParamGrid grid;
    ParameterListReader reader(*s, grid);
    ListReplyOutcome o;
    for (int i = 0; i < pieces.size(); ++i) {
        s->RxText += pieces[i];
        o = reader.handleReply(ReplyKind(kinds[i]));
    }
    QCOMPARE(o.parsed, parsed);
    // Finished and failed exclude each other, and with fault -1 both must be false.
    QCOMPARE(o.finished, fault == ListingFault::None);
    QCOMPARE(o.failed, fault > ListingFault::None);
    if (fault < 0) {
        QVERIFY(!s->RxText.isEmpty());  // waits for the rest
        QCOMPARE(s->ParamRowCount, 77);
        return;
    }
    QCOMPARE(int(reader.fault().kind), fault);
    QCOMPARE(reader.fault().line, faultLine);
    if (fault == ListingFault::None) {
        QCOMPARE(s->ParamRowCount, rows + 1);
        return;
    }
    // Nothing of it is stored, and the reason names the line, its control bytes visible.
    QCOMPARE(s->ParamRowCount, 77);
    // The catalogue's first row is still in place, so the refused records were not copied into the
    // shared table.
    QCOMPARE(s->ParameterDescriptions[1][1].Key, QStringLiteral("P134"));
    // Language 2 is English, which the search for "line" below relies on. The German text is only
    // checked for not being empty.
    const QString text = listingFaultText(reader.fault(), 2);
    QVERIFY(!text.isEmpty());
    if (fault == ListingFault::NotAParameterLine)
        QVERIFY2(text.contains(QStringLiteral("line %1").arg(faultLine)), qPrintable(text));
    // The fault text can quote received bytes, so a control byte such as the 0x01 in the cases
    // above must have been replaced by something printable.
    for (const QChar c : text) QVERIFY2(c.unicode() >= 0x20, qPrintable(text));
    QVERIFY(!listingFaultText(reader.fault(), 1).isEmpty());
}

// The test for a single line, given without its CR. The cases come in pairs around each limit: a
// name of seven characters passes and one of eight does not, and a line may be 64 characters long
// but not 65.
void TestParameterListReader::parameterLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("taken");
    QTest::newRow("status word") << QByteArray("OFF") << true;
    QTest::newRow("POS0") << QByteArray("POS0") << true;
    // A status word must be the whole line; a mere match at the start is not enough.
    QTest::newRow("status word with more") << QByteArray("ONX") << false;
    QTest::newRow("value and unit") << QByteArray("V=1000 Hz") << true;
    // 0xB0 is the degree sign in Windows-1252. Bytes above 0x7F are accepted in a unit, while
    // control bytes are not.
    QTest::newRow("unit in Windows-1252") << QByteArray("P1=90 \xB0") << true;
    QTest::newRow("empty value") << QByteArray("P1010=") << true;
    QTest::newRow("seven-character name") << QByteArray("P123456=1") << true;
    QTest::newRow("eight-character name") << QByteArray("P1234567=1") << false;
    QTest::newRow("no name") << QByteArray("=5") << false;
    QTest::newRow("no '='") << QByteArray("P1010 5") << false;
    QTest::newRow("two lines run together") << QByteArray("P1=5P2=6") << false;
    QTest::newRow("blank in the name") << QByteArray("P 1=5") << false;
    QTest::newRow("control byte") << QByteArray("P1=5\x1b") << false;
    // "P1=" is three characters, so 61 digits make exactly 64.
    QTest::newRow("64 characters") << QByteArray("P1=" + QByteArray(61, '1')) << true;
    QTest::newRow("65 characters") << QByteArray("P1=" + QByteArray(62, '1')) << false;
}

void TestParameterListReader::parameterLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, taken);
    QCOMPARE(isParameterLine(line), taken);
}

// Runs with a QCoreApplication and needs no display, so nothing tested here may depend on a GUI
// application object.
QTEST_GUILESS_MAIN(TestParameterListReader)
#include "test_parameter_list_reader.moc"
