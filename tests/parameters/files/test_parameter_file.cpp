// Parameter files: the line format, taking lines apart, loading into the
// grid and the tables, the row limit, the language row, damaged files named
// and never loaded, and saving that never leaves a half-written file nor
// writes what loading would refuse.
#include "parameters/files/ParameterFile.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "util/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace params;

// Drives the reading and writing of parameter files at three levels: single lines, whole files as
// bytes in memory, and real files in a temporary folder. Most loading tests first put old values
// into the grid, the row count or the tables, so a refused file can be seen to have left them
// alone and an accepted one to have replaced them. Rows count from 1, and the row count passed
// around is one more than the last row. The metatype declaration lets a whole row stand in a test
// data column.
Q_DECLARE_METATYPE(params::ParameterFileRow)

namespace {

// Fills the four cells of one row and leaves the grid's row count alone; tests that check the
// count set it themselves.
void setRow(ParamGrid& grid, int r, const ParameterFileRow& row) {
    grid.setCell(ParamGrid::colDescription, r, row.description);
    grid.setCell(ParamGrid::colName, r, row.name);
    grid.setCell(ParamGrid::colUnit, r, row.unit);
    grid.setCell(ParamGrid::colValue, r, row.value);
}

// Reads the cells back in the field order of ParameterFileRow, so a row can be compared as a
// whole. A cleared row equals ParameterFileRow{}, which the tests use to show that nothing was
// left behind.
ParameterFileRow rowOf(const ParamGrid& grid, int r) {
    return {grid.cell(ParamGrid::colDescription, r), grid.cell(ParamGrid::colName, r), grid.cell(ParamGrid::colUnit, r),
            grid.cell(ParamGrid::colValue, r)};
}

// A list as a reading leaves it, rows 1..n, with ParamRowCount n + 1.
const QList<ParameterFileRow> kList = {
    {"Endstufe EIN/AUS", "P134", "", "ON"},
    {"Geschwindigkeit", "P91 (V)", " Hz", "1000"},
    {"Zeit: Start", "P1010", "", "5"},
    {"Modus: 0=aus", "P1011", " ms", "-1.5"},
    {QStringLiteral("Zähler C1"), "P100 (C1)", "", "12"},
    {"Programmstatus (1 = Programm läuft)", "P0", "", "0"},
};

QByteArray fileOf(const QList<QByteArray>& rowLines) {
    QByteArray bytes = "DRIX-Parameter\r\n";
    for (const QByteArray& l : rowLines) bytes += l + "\r\n";
    return bytes;
}

}

class TestParameterFile : public QObject {
    Q_OBJECT
private slots:
    void lineFormat_data();
    void lineFormat();
    void parseLine_data();
    void parseLine();
    void roundTripThroughFile();
    void savedRowsEndAtListEnd();
    void headerDecides_data();
    void headerDecides();
    void moreThan200Rows();
    void languageRow_data();
    void languageRow();
    void rowsBeyond200AreNamed();
    void damagedFilesChangeNothing_data();
    void damagedFilesChangeNothing();
    void randomBytesLoadOrAreNamed();
    void unreadableFilesChangeNothing();
    void fileNameLabel_data();
    void fileNameLabel();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void textLoadingWouldRefuseIsNotSaved();
};

void TestParameterFile::lineFormat_data() {
    QTest::addColumn<ParameterFileRow>("row");
    QTest::addColumn<QByteArray>("line");
    // The blank before '[' belongs to the format, while a blank inside the brackets belongs to the
    // unit: " Hz" becomes "[ Hz]", and "°" without a blank becomes "[°]". Without a unit the
    // brackets are left out altogether.
    QTest::newRow("unit with leading blank") << ParameterFileRow{"Geschwindigkeit", "P91 (V)", " Hz", "1000"}
                                             << QByteArray("Geschwindigkeit:P91 (V)=1000 [ Hz]");
    QTest::newRow("no unit") << ParameterFileRow{"Weg", "P47 (W)", "", "360"} << QByteArray("Weg:P47 (W)=360");
    // In Windows-1252 each of these characters is one byte, 0xE4 and 0xB0; a file written as UTF-8
    // would have two bytes for each and fail here.
    QTest::newRow("Windows-1252") << ParameterFileRow{QStringLiteral("Zähler"), "P100", QStringLiteral("°"), "1"}
                                  << QByteArray("Z\xe4hler:P100=1 [\xb0]");
}

void TestParameterFile::lineFormat() {
    QFETCH(ParameterFileRow, row);
    QFETCH(QByteArray, line);
    ParamGrid grid;
    setRow(grid, 1, row);
    // The count 2 is the end, not the number of rows: row 1 alone is written.
    QCOMPARE(parameterFileText(grid, 2), "DRIX-Parameter\r\n" + line + "\r\n");
}

void TestParameterFile::parseLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<ParameterFileRow>("row");
    QTest::newRow("unit: value without the blank, unit with its own")
        << "Geschwindigkeit:P91 (V)=1000 [ Hz]" << ParameterFileRow{"Geschwindigkeit", "P91 (V)", " Hz", "1000"};
    // The first ':' belongs to the description, so the name cannot simply start after it.
    QTest::newRow("description holding ':'")
        << "Zeit: Start:P1010=5" << ParameterFileRow{"Zeit: Start", "P1010", "", "5"};
    // The first '=' stands before the name here, so cutting there would make "Modus: 0" the front
    // part and lose P1011. The description has to reach up to the ':' directly before the name.
    QTest::newRow("description holding ':' and '='")
        << "Modus: 0=aus:P1011=2" << ParameterFileRow{"Modus: 0=aus", "P1011", "", "2"};
    QTest::newRow("description holding '='")
        << "Status (1 = an):P0=1" << ParameterFileRow{"Status (1 = an)", "P0", "", "1"};
    // The counterpart to the cases above: the last ':' is part of the value, so cutting at the
    // last ':' of the line would be wrong too. The name P7 has to be found between a ':' and the
    // '=' that follows it.
    QTest::newRow("value holding ':'") << "Uhr:P7=12:30" << ParameterFileRow{"Uhr", "P7", "", "12:30"};
    QTest::newRow("no ':'") << "P1010=5" << ParameterFileRow{"", "P1010", "", "5"};
    // Without '=' there is no name to be had; the text after ':' goes into the value and the name
    // stays empty.
    QTest::newRow("no '='") << "Text:abc" << ParameterFileRow{"Text", "", "", "abc"};
    QTest::newRow("empty line") << "" << ParameterFileRow{};
    // The missing ']' is forgiven: what follows '[' is still the unit, so it does not end up in
    // the value.
    QTest::newRow("'[' without ']'") << "d:P1=5 [Hz" << ParameterFileRow{"d", "P1", "Hz", "5"};
    QTest::newRow("'[' without a blank before it") << "d:P1=5[Hz]" << ParameterFileRow{"d", "P1", "Hz", "5"};
    // Blanks that end a value separate it from what follows, or from nothing.
    QTest::newRow("blanks before '['") << "d:P1=5   [ Hz]" << ParameterFileRow{"d", "P1", " Hz", "5"};
    // Blanks at the end are dropped with no unit behind them as well, so the value is 5 and not "5
    // ".
    QTest::newRow("blanks at the end") << "d:P1=5  " << ParameterFileRow{"d", "P1", "", "5"};
    // A unit without brackets stays with the value, which the transfer refuses.
    QTest::newRow("unit without brackets") << "d:P1010=1000 mA" << ParameterFileRow{"d", "P1010", "", "1000 mA"};
    // The value runs to the end of the line, later '=' included. It is neither cut nor repaired,
    // so whoever checks the value sees the whole of "1 P1004=3" and can refuse it.
    QTest::newRow("a second command") << "d:P1014=1 P1004=3" << ParameterFileRow{"d", "P1014", "", "1 P1004=3"};
    // Just the blanks behind a value are cut; those in front are kept as they were in the file.
    QTest::newRow("blanks before the value stay") << "d:P1= 5" << ParameterFileRow{"d", "P1", "", " 5"};
}

void TestParameterFile::parseLine() {
    QFETCH(QString, line);
    QFETCH(ParameterFileRow, row);
    QCOMPARE(parseParameterFileLine(line), row);
}

void TestParameterFile::roundTripThroughFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("motor.par"));
    ParamGrid grid;
    for (int r = 1; r <= kList.size(); ++r) setRow(grid, r, kList[r - 1]);
    // An empty string means the file was saved. The six rows of kList need the count 7, as the end
    // is one past the last row.
    QVERIFY(saveParameterFile(path, grid, int(kList.size()) + 1).isEmpty());
    QVERIFY(readAll(path).startsWith("DRIX-Parameter\r\nEndstufe EIN/AUS:P134=ON\r\n"));
    // Hidden files are listed too, so a temporary file left beside the saved one would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"motor.par"});

    ParamGrid loaded;
    // Row 40 lies far behind the six rows of the file. Loading has to clear it, or values of the
    // old list would stay in the grid below the new one.
    setRow(loaded, 40, {"alt", "P9", "", "9"});  // left from an earlier, longer list
    auto s = std::make_unique<Shared>();
    // Set beforehand so that the check below proves loading switches the basic view off.
    s->BasicViewSelected = true;
    const ParameterFileLoad result = loadParameterFile(path, loaded, *s);
    QCOMPARE(result.status, ParameterFileLoad::Loaded);
    QCOMPARE(result.rows, int(kList.size()));
    // The list counts from 0 and the grid from 1, hence r - 1.
    for (int r = 1; r <= kList.size(); ++r) QCOMPARE(rowOf(loaded, r), kList[r - 1]);
    QCOMPARE(rowOf(loaded, 40), ParameterFileRow{});
    QCOMPARE(s->ParamRowCount, int(kList.size()) + 1);
    QCOMPARE(loaded.rowCount(), int(kList.size()) + 1);
    QVERIFY(!s->BasicViewSelected);
    // Stored in the tables: both planes hold name, unit and value.
    QCOMPARE(s->ParameterDescriptions[1][2].Key, QStringLiteral("P91 (V)"));
    QCOMPARE(s->ParameterDescriptions[2][2].Unit, QStringLiteral(" Hz"));
    QCOMPARE(s->ParameterDescriptions[2][4].Value, QStringLiteral("-1.5"));
    QCOMPARE(s->ParameterDescriptions[1][3].Description, QStringLiteral("Zeit: Start"));
}

void TestParameterFile::savedRowsEndAtListEnd() {
    ParamGrid grid;
    // This row lacks a description and is still written because of its unit. Row 4 has neither, so
    // the list ends there, and P5 is not saved although it is complete and lies within the count
    // of 10.
    setRow(grid, 1, {"", "P1", " u", "1"});  // a unit but no description: written
    setRow(grid, 2, {"b", "P2", "", "2"});
    setRow(grid, 3, {"c", "P3", "", "3"});
    setRow(grid, 4, {"", "P4", "", "4"});  // no description: the list ends at row 3
    setRow(grid, 5, {"e", "P5", "", "5"});
    QCOMPARE(parameterFileText(grid, 10), fileOf({":P1=1 [ u]", "b:P2=2", "c:P3=3"}));
    // The count ends the list before the missing description does: 3 means rows 1 and 2.
    QCOMPARE(parameterFileText(grid, 3), fileOf({":P1=1 [ u]", "b:P2=2"}));  // ParamRowCount ends it
    QCOMPARE(parameterFileText(grid, 1), fileOf({}));
    // At row 1 a missing description and unit do not end the list as they do at row 4: the row is
    // skipped, and P2 and P3 are still written.
    setRow(grid, 1, {"", "P1", "", "1"});  // neither unit nor description: left out
    QCOMPARE(parameterFileText(grid, 10), fileOf({"b:P2=2", "c:P3=3"}));
}

void TestParameterFile::headerDecides_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("header") << QByteArray("DRIX-Parameter\r\nd:P1=5\r\n") << true;
    // The first line has to begin with the header text; what follows it on that line does not
    // matter.
    QTest::newRow("header with more text") << QByteArray("DRIX-Parameter V2\r\nd:P1=5\r\n") << true;
    QTest::newRow("LF line ends") << QByteArray("DRIX-Parameter\nd:P1=5\n") << true;
    // A CR as the very last byte counts as a line end. A CR with more text after it is refused, as
    // damagedFilesChangeNothing shows.
    QTest::newRow("last line ended by CR alone") << QByteArray("DRIX-Parameter\r\nd:P1=5\r") << true;
    QTest::newRow("other file") << QByteArray("DRIX Schnittstellendaten:\r\nd:P1=5\r\n") << false;
    // The header must be on the first line; even an empty line before it makes this another kind
    // of file.
    QTest::newRow("header not first") << QByteArray("\r\nDRIX-Parameter\r\nd:P1=5\r\n") << false;
    QTest::newRow("lower case") << QByteArray("drix-parameter\r\nd:P1=5\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The literal is split because \x takes every hex digit that follows and would swallow the E.
    // The length 10 is given because the zero bytes would otherwise end the array early.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10)
                            << false;
}

void TestParameterFile::headerDecides() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    ParamGrid grid;
    // The old row has a unit and the new line has none, so the accepted cases also show that a
    // cell the file leaves empty is cleared.
    setRow(grid, 1, {"alt", "P9", " x", "9"});
    grid.setRowCount(30);
    auto s = std::make_unique<Shared>();
    s->ParamRowCount = 30;
    s->ParameterDescriptions[1][1].Key = QStringLiteral("P9");

    const ParameterFileLoad result = applyParameterFile(bytes, grid, *s);
    if (accepted) {
        QCOMPARE(result.status, ParameterFileLoad::Loaded);
        QCOMPARE(rowOf(grid, 1), (ParameterFileRow{"d", "P1", "", "5"}));
        // One line loaded gives the count 2; the earlier 30 must not survive.
        QCOMPARE(s->ParamRowCount, 2);
        QCOMPARE(s->ParameterDescriptions[1][1].Key, QStringLiteral("P1"));
    } else {
        // A wrong header has its own status, apart from Unreadable, which stands for files that
        // cannot be read or are damaged. Grid, counts and tables must all be as they were.
        QCOMPARE(result.status, ParameterFileLoad::NotParameterFile);
        QCOMPARE(rowOf(grid, 1), (ParameterFileRow{"alt", "P9", " x", "9"}));
        QCOMPARE(grid.rowCount(), 30);
        QCOMPARE(s->ParamRowCount, 30);
        QCOMPARE(s->ParameterDescriptions[1][1].Key, QStringLiteral("P9"));
    }
}

void TestParameterFile::moreThan200Rows() {
    QList<QByteArray> lines;
    // One line more than the limit, each with its own name and value, so row 200 can be told from
    // row 201.
    for (int i = 1; i <= 201; ++i)
        lines << "d" + QByteArray::number(i) + ":P" + QByteArray::number(i) + "=" + QByteArray::number(i * 10);
    ParamGrid grid;
    auto s = std::make_unique<Shared>();
    s->ParameterDescriptions[1][201].Key = QStringLiteral("SENTINEL");

    const ParameterFileLoad result = applyParameterFile(fileOf(lines), grid, *s);
    QCOMPARE(result.rows, 200);
    QCOMPARE(rowOf(grid, 200), (ParameterFileRow{"d200", "P200", "", "2000"}));
    // The extra line must not show in the grid either; the count 201 below is 200 rows plus one.
    QCOMPARE(rowOf(grid, 201), ParameterFileRow{});
    QCOMPARE(s->ParamRowCount, 201);
    QCOMPARE(grid.rowCount(), 201);
    QCOMPARE(s->ParameterDescriptions[2][200].Value, QStringLiteral("2000"));
    QCOMPARE(s->ParameterDescriptions[1][201].Key, QStringLiteral("SENTINEL"));
}

void TestParameterFile::languageRow_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("after");
    // The file's own P265 row sets the language: the value 0 gives 1 and anything else gives 2.
    // Each changing case starts from the opposite language, so a Language that is left alone would
    // fail.
    QTest::newRow("P265 0: German") << 2 << QByteArray("Sprache:P265=0") << 1;
    QTest::newRow("P265 1: English") << 1 << QByteArray("Sprache:P265=1") << 2;
    // The value is compared as text and not as a number: "00" is not "0" and so means English.
    QTest::newRow("P265 other value: English") << 1 << QByteArray("Sprache:P265=00") << 2;
    QTest::newRow("P265 with a unit") << 2 << QByteArray("Sprache:P265=0 [ x]") << 1;
    // P2650 begins with P265, so this case shows that the whole name has to match.
    QTest::newRow("no P265: unchanged") << 2 << QByteArray("Sprache:P2650=0") << 2;
}

void TestParameterFile::languageRow() {
    QFETCH(int, before);
    QFETCH(QByteArray, line);
    QFETCH(int, after);
    ParamGrid grid;
    auto s = std::make_unique<Shared>();
    s->Language = std::uint8_t(before);
    // Index 1 is the German text of the row and index 2 the English one, the same numbers as
    // Language; index 0 is left empty.
    s->RowDescriptions[1] = {QString(), QStringLiteral("deutsch"), QStringLiteral("english")};
    s->RowDescriptions[2] = {QString(), QStringLiteral("deutsch 2"), QStringLiteral("english 2")};

    QCOMPARE(applyParameterFile(fileOf({"Erste:P1=1", line}), grid, *s).rows, 2);
    QCOMPARE(int(s->Language), after);
    // The new language's plane takes the file's descriptions; the other keeps its own.
    const int other = after == 1 ? 2 : 1;
    // The language has to be settled before the descriptions are stored. Were they stored first, a
    // change from 2 to 1 would put "Erste" into plane 2.
    QCOMPARE(s->ParameterDescriptions[after][1].Description, QStringLiteral("Erste"));
    QCOMPARE(s->ParameterDescriptions[other][1].Description, s->RowDescriptions[1][other]);
    // Without this the comparison above would also hold if both texts were empty.
    QVERIFY(!s->ParameterDescriptions[other][1].Description.isEmpty());
}

void TestParameterFile::rowsBeyond200AreNamed() {
    QList<QByteArray> lines;
    for (int i = 1; i <= 200; ++i) lines << "d:P" + QByteArray::number(i) + "=1";
    ParamGrid grid;
    auto s = std::make_unique<Shared>();
    // Lines that are empty or hold just blanks are no parameters, so 200 rows followed by two of
    // them are complete and need no notice.
    ParameterFileLoad result = applyParameterFile(fileOf(lines + QList<QByteArray>{"", "  "}), grid, *s, "a.par");
    QCOMPARE(result.rows, 200);
    QVERIFY2(result.notice.isEmpty(), qPrintable(result.notice));  // only empty lines beyond
    result = applyParameterFile(fileOf(lines + QList<QByteArray>{"", "d:P1004=3", "d:P7=1"}), grid, *s, "a.par");
    // Too many rows do not spoil the file: the first 200 are loaded, and the notice tells the user
    // about the rest.
    QCOMPARE(result.status, ParameterFileLoad::Loaded);
    QCOMPARE(result.rows, 200);
    QVERIFY2(result.notice.contains("a.par, line 203: more than 200 parameter lines"), qPrintable(result.notice));
}

void TestParameterFile::damagedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("says");
    const QByteArray head = "DRIX-Parameter\r\nStrom:P1010=1000 [ mA]\r\n";
    // What is left still reads as a proper value: a 1000 cut short would look like 100. The
    // missing line end is the one sign of it, so the file is refused.
    QTest::newRow("cut inside a value") << head + "Strom:P1012=100" << 3 << "breaks off without its line end";
    QTest::newRow("cut after the header") << QByteArray("DRIX-Parameter") << 1 << "breaks off";
    // The length 4 keeps the two zero bytes in the array. The message names the first bad byte,
    // 0x01.
    QTest::newRow("binary after the header") << head + QByteArray("\x01\x02\0\0", 4) + "\r\n"
                                             << 3 << "control character 0x01";
    // A CR ends a command on the line to the drive, so a value holding one would send whatever
    // follows it as a command of its own. The whole file is refused, not just this row.
    QTest::newRow("lone CR smuggling a command") << head + "Reset:P1011=5\r#*P1004=3\r\n"
                                                 << 3 << "control character 0x0D";
    QTest::newRow("over-long line") << head + "d:P1=" + QByteArray(5000, '1') + "\r\n" << 3 << "longer than 4096";
}

void TestParameterFile::damagedFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("achse.par"));
    QVERIFY(writeAll(path, bytes));
    ParamGrid grid;
    setRow(grid, 1, {"alt", "P9", "", "9"});
    grid.setRowCount(30);
    auto s = std::make_unique<Shared>();
    s->ParamRowCount = 30;
    s->ParameterDescriptions[1][1].Key = QStringLiteral("P9");

    const ParameterFileLoad result = loadParameterFile(path, grid, *s);
    QCOMPARE(result.status, ParameterFileLoad::Unreadable);
    QCOMPARE(result.errorLine, line);
    // The message has to give the file and the line, so the user can find the damaged place.
    QVERIFY2(result.error.contains(QStringLiteral("achse.par, line %1: ").arg(line)), qPrintable(result.error));
    QVERIFY2(result.error.contains(says), qPrintable(result.error));
    // Row 1 still holds P9 and not the sound P1010 line from the same file: a damaged file is not
    // loaded in part.
    QCOMPARE(rowOf(grid, 1), (ParameterFileRow{"alt", "P9", "", "9"}));
    QCOMPARE(grid.rowCount(), 30);
    QCOMPARE(s->ParamRowCount, 30);
    QCOMPARE(s->ParameterDescriptions[1][1].Key, QStringLiteral("P9"));
}

void TestParameterFile::randomBytesLoadOrAreNamed() {
    // Random bytes behind the header: loaded, with rows counted right and no
    // control character in a cell, or refused with the line named.
    QRandomGenerator random(20240611);
    // Counted so that the end of the test can show that the loading branch was really taken.
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = "DRIX-Parameter\r\n";
        const int size = int(random.bounded(400));
        // Even rounds use printable characters and LF alone and must load; odd rounds may hold any
        // byte and may be refused.
        const bool textOnly = round % 2 == 0;
        for (int i = 0; i < size; ++i) {
            const quint32 pick = random.bounded(16);
            // Six of the 16 picks go to the line end and the characters that divide a line, so
            // that many short, oddly divided lines arise. In text rounds the others fall into 0x20
            // to 0x7E or 0xA0 to 0xFF, which leaves out the control characters.
            bytes += pick == 0   ? '\n'
                     : pick == 1 ? (textOnly ? ' ' : '\r')
                     : pick == 2 ? ':'
                     : pick == 3 ? '='
                     : pick == 4 ? '['
                     : pick == 5 ? ']'
                     : textOnly  ? char(random.bounded(2) ? 0x20 + random.bounded(0x5f) : 0xa0 + random.bounded(0x60))
                                 : char(random.bounded(256));
        }
        // Without a line end the last line would count as cut off, and a text round could be
        // refused.
        if (textOnly) bytes += "\r\n";
        ParamGrid g;
        auto st = std::make_unique<Shared>();
        // The 7 tells the outcomes apart: a refused file leaves it, a loaded one replaces it with
        // its rows plus one.
        st->ParamRowCount = 7;
        const ParameterFileLoad result = applyParameterFile(bytes, g, *st);
        if (result.status == ParameterFileLoad::Loaded) {
            ++loaded;
            QVERIFY(result.rows >= 0 && result.rows <= 200);
            QCOMPARE(st->ParamRowCount, result.rows + 1);
            for (int r = 1; r <= result.rows; ++r)
                for (int c = 0; c < 4; ++c)
                    for (const QChar ch : g.cell(c, r)) QVERIFY(ch.unicode() >= 0x20 && ch.unicode() != 0x7f);
        } else {
            // A refusal in a text round would mean that harmless text is taken for damage.
            QVERIFY(!textOnly);
            QCOMPARE(result.status, ParameterFileLoad::Unreadable);
            QVERIFY(result.errorLine >= 1);
            QCOMPARE(st->ParamRowCount, 7);
        }
    }
    // Half of the 400 rounds are text and all of those must load, so 200 is the least possible
    // number.
    QVERIFY(loaded >= 200);
}

void TestParameterFile::unreadableFilesChangeNothing() {
    QTemporaryDir dir;
    const QString tooLarge = dir.filePath(QStringLiteral("gross.par"));
    {
        QFile f(tooLarge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header is right, so the size is what gets the file refused.
        f.write("DRIX-Parameter\r\n");
        // One byte over the limit, reached by extending the file rather than by writing all of
        // that text.
        QVERIFY(f.resize(kParameterFileMaxBytes + 1));
    }
    // A folder with a .par name exists but cannot be read as a file; the third path in the loop
    // does not exist at all.
    const QString folder = dir.filePath(QStringLiteral("ordner.par"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.par")));

    for (const QString& path : {tooLarge, folder, dir.filePath(QStringLiteral("fehlt.par"))}) {
        ParamGrid grid;
        setRow(grid, 1, {"alt", "P9", "", "9"});
        auto s = std::make_unique<Shared>();
        s->ParamRowCount = 30;
        const ParameterFileLoad result = loadParameterFile(path, grid, *s);
        QCOMPARE(result.status, ParameterFileLoad::Unreadable);
        QVERIFY2(result.error.contains(QFileInfo(path).fileName()), qPrintable(result.error));
        QCOMPARE(rowOf(grid, 1), (ParameterFileRow{"alt", "P9", "", "9"}));
        QCOMPARE(s->ParamRowCount, 30);
    }
}

void TestParameterFile::fileNameLabel_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    // 26 characters are the most that is shown whole. A longer path is cut to its last 26 with
    // "\..." in front: of the 27 in the next case, just the leading '/' is lost.
    QTest::newRow("26 characters") << "/home/anna/par/motor-1.par"
                                   << "/home/anna/par/motor-1.par";
    QTest::newRow("27 characters") << "/home/anna/par/motor-12.par"
                                   << "\\...home/anna/par/motor-12.par";
    QTest::newRow("long") << "/srv/anlagen/halle3/linie7/achse-x.par"
                          << "\\.../halle3/linie7/achse-x.par";
}

void TestParameterFile::fileNameLabel() {
    QFETCH(QString, path);
    QFETCH(QString, label);
    // The namespace is needed because the test method of the same name hides the function inside
    // this class.
    QCOMPARE(params::fileNameLabel(path), label);
}

void TestParameterFile::failedSaveKeepsTheOldFile_data() {
    QTest::addColumn<bool>("readOnlyFolder");  // else the disk fills up during the write
    QTest::addColumn<bool>("emptyList");       // the list holds no parameter (a listing that failed)
    QTest::newRow("read-only folder") << true << false;
    QTest::newRow("disk full midway") << false << false;
    QTest::newRow("no parameter in the list") << false << true;
}

void TestParameterFile::failedSaveKeepsTheOldFile() {
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, emptyList);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("motor.par"));
    const QByteArray old = fileOf({"alt:P1=1"});
    QVERIFY(writeAll(path, old));
    ParamGrid grid;
    // The 150 rows come to several thousand bytes, far more than the 100 given to FileSizeLimit
    // below, so the write breaks off midway.
    if (!emptyList)
        for (int r = 1; r <= 150; ++r)
            setRow(grid, r, {QStringLiteral("Beschreibung %1").arg(r), QStringLiteral("P%1").arg(r), " Hz", "1000"});

    QString error;
    if (emptyList) {
        // The count 1 means no rows. parameterFileText would give a bare header for it, but saving
        // has to refuse, or the good file would be replaced by an empty one.
        error = saveParameterFile(path, grid, 1);
    } else if (readOnlyFolder) {
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Some users, such as root, may write in spite of the permissions. The save would then
        // succeed and prove nothing, so the case is skipped.
        if (writeAll(dir.filePath(QStringLiteral("probe")), "x")) {
            // Write permission has to come back before the skip leaves the function, or the
            // temporary folder could not be removed.
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("this user writes into read-only folders");
        }
        error = saveParameterFile(path, grid, 151);
        // Restored before any check, because a failing check returns at once and would leave the
        // folder locked.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        // The limit lives in this block alone and is gone before the old file is read back below.
        const FileSizeLimit full(100);
        QVERIFY(full.ok());
        error = saveParameterFile(path, grid, 151);
    }
    QVERIFY2(error.contains(QStringLiteral("motor.par")), qPrintable(error));
    // The old file must be there byte for byte; the listing after it shows that no partly written
    // file stays beside it.
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"motor.par"});
}

void TestParameterFile::textLoadingWouldRefuseIsNotSaved() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("motor.par"));
    const QByteArray old = fileOf({"alt:P1=1"});
    // The arrow has no place in Windows-1252, so it could not be written as it stands. 0x1B could
    // be written, but loading refuses control characters, and the user would be left with a file
    // that no longer opens.
    for (const ParameterFileRow& bad : {ParameterFileRow{QStringLiteral("Strom \u2192 Motor"), "P1010", "", "5"},
                                        ParameterFileRow{"Strom", "P1010", "", "5\x1b"}}) {
        QVERIFY(writeAll(path, old));
        ParamGrid grid;
        setRow(grid, 1, {"a", "P1", "", "1"});
        setRow(grid, 2, bad);
        const QString error = saveParameterFile(path, grid, 3);
        QVERIFY2(error.contains(QStringLiteral("motor.par is not saved: line 3: ")), qPrintable(error));
        QCOMPARE(readAll(path), old);
    }
}

QTEST_GUILESS_MAIN(TestParameterFile)
#include "test_parameter_file.moc"
