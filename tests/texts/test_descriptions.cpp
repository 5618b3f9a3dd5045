// Parameter description files: the colon and comma rules, field length, the
// end of the data and the row limit.
#include "texts/Descriptions.h"
#include "texts/DataFiles.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Feeds small hand-made files to the description loader and compares the rows, counts and messages
// that come back. Field rules, damage and the row limit go through loadDescriptions with bytes in
// memory; numberedLines builds a heading plus as many rows as the limit tests ask for. The later
// tests write files into a temporary folder and call reloadDescriptionFiles, which adds clearing
// and the search in other folders. Each test makes its own Shared, so their order does not matter.
// Marker values such as "<alt>" or "stale" are set before loading to tell an untouched field from
// a cleared or rewritten one.
QByteArray numberedLines(int count) {
    QByteArray file = "Beschreibungen\r\n";
    for (int i = 1; i <= count; ++i)
        file += "Parameter " + QByteArray::number(i) + ":P" + QByteArray::number(i) + ",mm\r\n";
    return file;
}

}

class TestDescriptions : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void rowsFollowDataLines();
    void stopsAtFirstEmptyLine();
    void damagedFileIsNamed();
    void moreThan201LinesIsAnError_data();
    void moreThan201LinesIsAnError();
    void clearingKeepsValuesAndRow201();
    void reloadReadsBothLanguagesFromStartDirectory();
    void fileMissingHereComesFromTheDataFolders();
    void fileMissingEverywhereIsNamed();
    void damagedFileIsNotReplaced();
};

void TestDescriptions::fields_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("unit");

    // Must equal the marker that fields() puts into Unit before loading; a case expecting it says
    // that the loader does not write Unit at all.
    const QString kept = QStringLiteral("<alt>");
    QTest::newRow("description key unit") << QByteArray("Motorstrom:P1010,mA") << "Motorstrom"
                                          << "P1010"
                                          << "mA";
    QTest::newRow("alias as third field") << QByteArray("Weg/Position:P47,W") << "Weg/Position"
                                          << "P47"
                                          << "W";
    QTest::newRow("blanks are kept") << QByteArray("Strom :P1010, mA ") << "Strom "
                                     << "P1010"
                                     << " mA ";
    // Compare with the line that has no comma: here the comma is present, so Unit is overwritten
    // with an empty text.
    QTest::newRow("empty third field") << QByteArray("Endstufe:P134,") << "Endstufe"
                                       << "P134"
                                       << "";
    QTest::newRow("no comma leaves the unit unset") << QByteArray("Sprache:P265") << "Sprache"
                                                    << "P265" << kept;
    // The first colon ends the description, and the first comma starts the unit even when it
    // stands before the colon. Nothing is left between the two for the key.
    QTest::newRow("comma in the description") << QByteArray("Strom, maximal:P1010,mA") << "Strom, maximal"
                                              << ""
                                              << " maximal:P1010,mA";
    // Splitting happens at the first colon, so the key runs from there to the comma and may hold
    // further colons.
    QTest::newRow("second colon belongs to the key") << QByteArray("a:b:c,d") << "a"
                                                     << "b:c"
                                                     << "d";
    // Without a colon the key starts at the beginning of the line and the description stays empty,
    // the same result as with a colon in first place.
    QTest::newRow("no colon") << QByteArray("P1010,mA") << ""
                              << "P1010"
                              << "mA";
    QTest::newRow("colon first") << QByteArray(":P1010,mA") << ""
                                 << "P1010"
                                 << "mA";
    QTest::newRow("comma right after the colon") << QByteArray("Strom:,mA") << "Strom"
                                                 << ""
                                                 << "mA";
    QTest::newRow("nothing after the colon") << QByteArray("Strom:") << "Strom"
                                             << "" << kept;
    QTest::newRow("neither colon nor comma") << QByteArray("nur Text") << ""
                                             << "nur Text" << kept;
    // The colon is at 60 and the comma at 121, both beyond 50. The line therefore has to be split
    // first and each field cut afterwards; cutting the line first would lose key and unit.
    QTest::newRow("60-character fields cut to 50")
        << QByteArray(60, 'd') + ":" + QByteArray(60, 'k') + "," + QByteArray(60, 'u') << QString(50, QLatin1Char('d'))
        << QString(50, QLatin1Char('k')) << QString(50, QLatin1Char('u'));
    // The single byte 0xe4 has to be decoded as Windows-1252; read as UTF-8 it would be invalid.
    QTest::newRow("Windows-1252") << QByteArray("Eing\xe4nge:P1300,") << QString::fromUtf8("Eingänge") << "P1300"
                                  << "";
}

void TestDescriptions::fields() {
    QFETCH(QByteArray, line);
    QFETCH(QString, description);
    QFETCH(QString, key);
    QFETCH(QString, unit);
    // Both languages share the parsing rules, so each case runs once per table.
    for (int language = 1; language <= 2; ++language) {
        auto s = std::make_unique<Shared>();
        s->ParameterDescriptions[language][1].Unit = QStringLiteral("<alt>");
        // The heading is skipped, which puts the tested line into row 1.
        const DescriptionLoadResult r =
            loadDescriptions("Kopf\r\n" + line + "\r\n", language, *s, QStringLiteral("Par-dt.ini"));
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.rowsRead, 1);
        const ParameterRow& row = s->ParameterDescriptions[language][1];
        QCOMPARE(row.Description, description);
        QCOMPARE(row.Key, key);
        QCOMPARE(row.Unit, unit);
        // The indices are swapped here: RowDescriptions takes the row first and the language
        // second, while ParameterDescriptions takes the language first.
        QCOMPARE(s->RowDescriptions[1][language], description);
        // 3 - language is the other language, 2 for 1 and 1 for 2; loading one must leave the
        // other's rows alone.
        QCOMPARE(s->ParameterDescriptions[3 - language][1].Description, QString());
    }
}

// Plain LF line ends are accepted as well. The heading does not count, so four lines give three
// rows and row 4 stays empty.
void TestDescriptions::rowsFollowDataLines() {
    auto s = std::make_unique<Shared>();
    const DescriptionLoadResult r = loadDescriptions("Heading\nSpeed:P91,V\nCurrent:P1010,mA\nLanguage:P265,\n", 2, *s,
                                                     QStringLiteral("Par-engl.ini"));
    QCOMPARE(r.rowsRead, 3);
    QCOMPARE(s->ParameterDescriptions[2][2].Key, QStringLiteral("P1010"));
    QCOMPARE(s->ParameterDescriptions[2][3].Description, QStringLiteral("Language"));
    QCOMPARE(s->RowDescriptions[1][2], QStringLiteral("Speed"));
    QVERIFY(s->ParameterDescriptions[2][4].Key.isEmpty());
}

void TestDescriptions::damagedFileIsNamed() {
    // An empty problem means that the file must load. The first case passes its length, 16,
    // because the text holds NUL bytes. A last line without a line end is accepted when it is a
    // whole row, as "B:P2,mA" is, but "Beschleun" breaks off before its colon and is reported.
    const struct {
        QByteArray file;
        const char* problem;
    } cases[] = {
        {QByteArray("Kopf\r\nA:P1,\r\n\0\0\x01", 16), "keine Textdatei"},
        {"Kopf\r\nA:P1,\r\nBeschleun", "mitten in einer Zeile"},
        {"Kopf\r\nA:P1,\r\nB:P2,mA", ""},
    };
    for (const auto& c : cases) {
        auto s = std::make_unique<Shared>();
        const DescriptionLoadResult r = loadDescriptions(c.file, 1, *s, QStringLiteral("Par-dt.ini"));
        if (!*c.problem) {
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            continue;
        }
        QVERIFY2(r.error.contains(QString::fromUtf8(c.problem)) && r.error.contains("Par-dt.ini"), qPrintable(r.error));
    }
}

// An empty line ends the data without being an error: A and B are read, while C below it is
// ignored and row 3 stays empty.
void TestDescriptions::stopsAtFirstEmptyLine() {
    auto s = std::make_unique<Shared>();
    const DescriptionLoadResult r =
        loadDescriptions("Kopf\r\nA:P1,\r\nB:P2,\r\n\r\nC:P3,\r\n", 1, *s, QStringLiteral("Par-dt.ini"));
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.rowsRead, 2);
    QVERIFY(s->ParameterDescriptions[1][3].Key.isEmpty());
}

void TestDescriptions::moreThan201LinesIsAnError_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("errorLine");
    QTest::newRow("200 lines") << 200 << 200 << 0;
    QTest::newRow("201 lines fill every row") << 201 << 201 << 0;
    QTest::newRow("202 lines") << 202 << 201 << 203;
    // The first line too many is reported, so 250 rows name the same line as 202.
    QTest::newRow("250 lines") << 250 << 201 << 203;
}

void TestDescriptions::moreThan201LinesIsAnError() {
    QFETCH(int, lines);
    QFETCH(int, rows);
    QFETCH(int, errorLine);
    auto s = std::make_unique<Shared>();
    const DescriptionLoadResult r = loadDescriptions(numberedLines(lines), 1, *s, QStringLiteral("Par-dt.ini"));
    // The rows that fit stay loaded even when the file is reported as too long.
    QCOMPARE(r.rowsRead, rows);
    QCOMPARE(r.errorLine, errorLine);
    QCOMPARE(r.error.isEmpty(), errorLine == 0);
    if (errorLine) {
        QVERIFY(r.error.contains(QStringLiteral("Par-dt.ini")));
        // The message carries the line number in German and in English.
        QVERIFY(r.error.contains(QStringLiteral("Zeile %1").arg(errorLine)));
        QVERIFY(r.error.contains(QStringLiteral("line %1").arg(errorLine)));
    }
    // For 250 lines row 201 must still hold P201, which shows that the surplus lines do not
    // overwrite the last row.
    QCOMPARE(s->ParameterDescriptions[1][rows].Key, QStringLiteral("P%1").arg(rows));
}

void TestDescriptions::clearingKeepsValuesAndRow201() {
    auto s = std::make_unique<Shared>();
    // Rows 1 and 200 are the ends of the cleared range, and 201 is the first row beyond it.
    for (int language = 1; language <= 2; ++language)
        for (int r : {1, 200, 201})
            s->ParameterDescriptions[language][r] = {QStringLiteral("d"), QStringLiteral("k"), QStringLiteral("u"),
                                                     QStringLiteral("v")};
    clearDescriptionRows(*s);
    for (int language = 1; language <= 2; ++language) {
        for (int r : {1, 200}) {
            const ParameterRow& row = s->ParameterDescriptions[language][r];
            QVERIFY(row.Description.isEmpty() && row.Key.isEmpty() && row.Unit.isEmpty());
            // Value is not part of the description files, so clearing the texts must not lose it.
            QCOMPARE(row.Value, QStringLiteral("v"));
        }
        QCOMPARE(s->ParameterDescriptions[language][201].Key, QStringLiteral("k"));
    }
}

void TestDescriptions::reloadReadsBothLanguagesFromStartDirectory() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Par-dt.ini")), "Kopf\r\nMotorstrom:P1010,mA\r\n");
    writeFile(dir.filePath(QStringLiteral("Par-engl.ini")), "Head\r\nMotor current:P1010,mA\r\nSpeed:P91,V\r\n");
    auto s = std::make_unique<Shared>();
    // The German file below fills one row. This leftover in row 2 disappears only if the rows are
    // cleared before reading.
    s->ParameterDescriptions[1][2].Key = QStringLiteral("stale");
    const QStringList errors = reloadDescriptionFiles(dir.path(), *s);
    QVERIFY(errors.isEmpty());
    QCOMPARE(s->ParameterDescriptions[1][1].Description, QStringLiteral("Motorstrom"));
    QCOMPARE(s->ParameterDescriptions[2][1].Description, QStringLiteral("Motor current"));
    QCOMPARE(s->RowDescriptions[1][1], QStringLiteral("Motorstrom"));
    QCOMPARE(s->RowDescriptions[1][2], QStringLiteral("Motor current"));
    QVERIFY(s->ParameterDescriptions[1][2].Key.isEmpty());
    QCOMPARE(s->ParameterDescriptions[2][2].Unit, QStringLiteral("V"));
}

// Started in a folder without its German descriptions (as from the top of
// the repository), the tool still finds the shipped ones.
void TestDescriptions::fileMissingHereComesFromTheDataFolders() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Par-engl.ini")), "Head\r\nSpeed:P91,V\r\n");
    auto s = std::make_unique<Shared>();
    // The marker shows that the row was really rewritten from the other copy and not just left as
    // it was.
    s->ParameterDescriptions[1][1].Description = QStringLiteral("stale");
    QVERIFY(reloadDescriptionFiles(dir.path(), *s).isEmpty());
    const QString shipped = findDataFile(QStringLiteral("Par-dt.ini"));
    QVERIFY(!shipped.isEmpty() && !shipped.startsWith(dir.path()));
    QVERIFY(!s->ParameterDescriptions[1][1].Description.isEmpty());
    QVERIFY(s->ParameterDescriptions[1][1].Description != QStringLiteral("stale"));
    // The start folder's own file wins over the shipped one.
    QCOMPARE(s->ParameterDescriptions[2][1].Key, QStringLiteral("P91"));

    // The search in other folders belongs to reloadDescriptionFiles. Given a path,
    // loadDescriptionFile looks there alone and reports a missing file through fileFound with an
    // empty error, so a caller has to check both.
    const DescriptionLoadResult r = loadDescriptionFile(dir.filePath(QStringLiteral("Par-dt.ini")), 1, *s);
    QVERIFY(!r.fileFound);
    QVERIFY(r.error.isEmpty());
}

void TestDescriptions::fileMissingEverywhereIsNamed() {
    QVERIFY(locateDataFile(QStringLiteral("no-such-file.ini")).isEmpty());
    const QString text = missingDataFileText(QStringLiteral("no-such-file.ini"));
    QVERIFY(text.contains(QStringLiteral("no-such-file.ini")));
    // The message must list each folder from dataDirectories, so the user can see where the file
    // could be put.
    for (const QString& folder : dataDirectories()) QVERIFY2(text.contains(folder), qPrintable(folder));
}

// A damaged file in the start folder is named by its full path with what the
// list shows instead; no other copy stands in for it unseen.
void TestDescriptions::damagedFileIsNotReplaced() {
    QTemporaryDir dir;
    // The message is compared with the absolute path, so the file is written under that same path.
    const QString german = QDir(dir.path()).absoluteFilePath(QStringLiteral("Par-dt.ini"));
    writeFile(german, QByteArray("Kopf\r\nMotor\0strom:P1010\r\n", 24));
    writeFile(dir.filePath(QStringLiteral("Par-engl.ini")), "Head\r\nSpeed:P91,V\r\n");
    auto s = std::make_unique<Shared>();
    const QStringList errors = reloadDescriptionFiles(dir.path(), *s);
    // One damaged file gives one message and does not keep the English file from loading.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(german) && errors[0].contains(QStringLiteral("shown without German descriptions")),
             qPrintable(errors[0]));
    // The text before the NUL must not appear as a shortened description; the row stays empty.
    QVERIFY(s->ParameterDescriptions[1][1].Description.isEmpty());
    QCOMPARE(s->ParameterDescriptions[2][1].Description, QStringLiteral("Speed"));
}

QTEST_GUILESS_MAIN(TestDescriptions)
#include "test_descriptions.moc"
