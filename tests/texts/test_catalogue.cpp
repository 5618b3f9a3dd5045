// The text catalogue file: entry lines, quoting, continuations, the end of the
// catalogue and the errors that stop loading.
#include "texts/Catalogue.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every test row gets a new, empty catalogue on the heap, so entries from an earlier row cannot
// hide a mistake.
std::unique_ptr<Shared> freshShared() {
    return std::make_unique<Shared>();
}

// Counts the filled entries of all languages, index 0 included, so text stored in a place no line
// named is noticed too.
int filledEntries(const Shared& s) {
    int n = 0;
    for (const auto& language : s.TextCatalogue)
        for (const QString& entry : language) n += entry.isEmpty() ? 0 : 1;
    return n;
}

}

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void entryText_data();
    void entryText();
    void onlyListedEntriesFilled_data();
    void onlyListedEntriesFilled();
    void loadingResetsLanguageAndOldEntries();
    void errorsStopAtTheirLine_data();
    void errorsStopAtTheirLine();
    void damagedFileIsNamed_data();
    void damagedFileIsNamed();
    void missingFileLeavesEverythingEmpty();
    void unreadableFileIsReported();
    void fileOnDiskIsRead();
};

void TestCatalogue::entryText_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected");

    // The first line is a heading and is not read as an entry, so the entries of these samples
    // start on the second line.
    QTest::newRow("plain") << QByteArray("Texte\r\n[1,5]\"Hallo\"\r\n") << 1 << 5 << "Hallo";
    QTest::newRow("english plane") << QByteArray("Texte\r\n[2,5]\"Hello\"\r\n") << 2 << 5 << "Hello";
    QTest::newRow("blanks before numbers") << QByteArray("T\r\n[ 2, 7]\"x\"\r\n") << 2 << 7 << "x";
    // Reading the number stops at the first character that is not a digit: "12a" gives 12.
    QTest::newRow("digits then junk count") << QByteArray("T\r\n[1,12a]\"x\"\r\n") << 1 << 12 << "x";
    // The two texts are joined by a single CR, whatever line end the file uses.
    QTest::newRow("plus continues after a line break")
        << QByteArray("T\r\n[1,5]\"erste\" +\r\n\"zweite\"\r\n") << 1 << 5 << "erste\rzweite";
    // Each plus adds one CR, so two of them leave an empty line between the texts.
    QTest::newRow("double plus continues after an empty line")
        << QByteArray("T\r\n[1,5]\"erste\" ++\r\n\"zweite\"\r\n") << 1 << 5 << "erste\r\rzweite";
    QTest::newRow("three continued lines")
        << QByteArray("T\r\n[1,5]\"a\" +\r\n\"b\" +\r\n\"c\"\r\n") << 1 << 5 << "a\rb\rc";
    // Without a blank before it the plus does not continue the entry. If it did, entry 5 would
    // also take in the "x" of the next line.
    QTest::newRow("plus right after the quote is consumed")
        << QByteArray("T\r\n[1,5]\"erste\"+\r\n[1,6]\"x\"\r\n") << 1 << 5 << "erste";
    QTest::newRow("two quoted texts joined")
        << QByteArray("T\r\n[1,5]\"Programm \" \"starten\"\r\n") << 1 << 5 << "Programm starten";
    QTest::newRow("text after the closing quote ignored")
        << QByteArray("T\r\n[1,5]\"Hilfe\" ; Menue\r\n") << 1 << 5 << "Hilfe";
    // A repeated entry adds to the text already loaded, without a separator, instead of replacing
    // it.
    QTest::newRow("second line for the same entry appends")
        << QByteArray("T\r\n[1,5]\"eins\"\r\n[1,5]\"zwei\"\r\n") << 1 << 5 << "einszwei";
    QTest::newRow("missing closing quote contributes nothing") << QByteArray("T\r\n[1,5]\"offen\r\n") << 1 << 5 << "";
    // The closed piece "a" is kept and the unclosed one dropped, but the plus in it still joins
    // the next line.
    QTest::newRow("plus after an unclosed quote continues")
        << QByteArray("T\r\n[1,5]\"a\" \"offen +\r\n\"b\"\r\n") << 1 << 5 << "a\rb";
    // Long lines are read in one pass: these took minutes when every
    // character rescanned the rest of the line.
    QTest::newRow("megabyte line without closing quote")
        << "T\r\n[1,5]\"" + QByteArray(1 << 20, 'x') + "\r\n[1,6]\"danach\"\r\n"
        << 1 << 6 << "danach";
    // Each piece is four characters with one letter between the quotes, so 100000 repeats must
    // give exactly 100000 letters.
    QTest::newRow("a hundred thousand pieces on one line")
        << "T\r\n[1,5]" + QByteArray("\"a\" ").repeated(100000) + "\r\n"
        << 1 << 5 << QString(100000, 'a');
    QTest::newRow("LF-only file") << QByteArray("T\n[1,5]\"a\" +\n\"b\"\n[1,6]\"c\"\n") << 1 << 5 << "a\rb";
    QTest::newRow("last line without line end is read")
        << QByteArray("T\r\n[1,4]\"x\"\r\n[1,5]\"zuletzt\"") << 1 << 5 << "zuletzt";
    // In Windows-1252 the byte DC is "Ü" and 80 is the euro sign. The literal is split after \xdc
    // because the following "b" would otherwise be read as another hexadecimal digit.
    QTest::newRow("Windows-1252 decoded") << QByteArray("T\r\n[1,5]\"\xdc"
                                                        "bertragen \x80\"\r\n")
                                          << 1 << 5 << QString::fromUtf8("Übertragen €");
    // The language number is looked for from the start of the line, so the opening bracket may be
    // missing.
    QTest::newRow("language read from the line start without '['") << QByteArray("T\r\n1,5]\"x\"\r\n") << 1 << 5 << "x";
    QTest::newRow("entry 350 is the last") << QByteArray("T\r\n[2,350]\"z\"\r\n") << 2 << 350 << "z";
    // An empty line directly under the heading is passed over; the next row shows that one after
    // an entry ends the catalogue.
    QTest::newRow("empty second line does not end the file") << QByteArray("T\r\n\r\n[1,5]\"x\"\r\n") << 1 << 5 << "x";
    QTest::newRow("empty line ends the catalogue")
        << QByteArray("T\r\n[1,4]\"a\"\r\n\r\n[1,5]\"b\"\r\n") << 1 << 5 << "";
    QTest::newRow("end ends the catalogue") << QByteArray("T\r\n[1,4]\"a\"\r\nend\r\n[1,5]\"b\"\r\n") << 1 << 5 << "";
    // Only the lower-case word ends the catalogue. "End" is read as a line without a number, and
    // loading goes on to entry 5.
    QTest::newRow("End in capitals is an entry line")
        << QByteArray("T\r\n[1,4]\"a\"\r\nEnd\r\n[1,5]\"b\"\r\n") << 1 << 5 << "b";
}

void TestCatalogue::entryText() {
    QFETCH(QByteArray, file);
    QFETCH(int, language);
    QFETCH(int, entry);
    QFETCH(QString, expected);
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogue(file, *s);
    // A file whose only entry comes out empty holds no text, and says so.
    if (!expected.isEmpty()) QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    // Each row looks at a single entry; stray text elsewhere is the concern of
    // onlyListedEntriesFilled.
    QCOMPARE(s->TextCatalogue[language][entry], expected);
}

void TestCatalogue::onlyListedEntriesFilled_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("filled");

    // Entry 0 is read but not stored, both quoted pieces of it, so only [1,1] counts.
    QTest::newRow("entry 0 changes nothing") << QByteArray("T\r\n[1,0]\"weg\" \"auch weg\"\r\n[1,1]\"da\"\r\n") << 1;
    // The plus makes the second line part of entry 0, brackets and all. It is dropped with it, and
    // [1,2] is the only entry filled.
    QTest::newRow("entry 0 continuation line is swallowed")
        << QByteArray("T\r\n[1,0]\"weg\" +\r\n[1,1]\"Folgezeile\"\r\n[1,2]\"da\"\r\n") << 1;
    // The language is not checked for entry 0. With a real entry number a missing language is an
    // error, as errorsStopAtTheirLine shows.
    QTest::newRow("language 0 with entry 0 is no error") << QByteArray("T\r\n[0,0]\"x\"\r\n[2,3]\"da\"\r\n") << 1;
    QTest::newRow("line without brackets reads as entry 0")
        << QByteArray("T\r\nKommentar \"x\"\r\n[2,3]\"da\"\r\n") << 1;
    // Without the closing bracket the 5 is not taken as the entry number, so "weg" is stored
    // nowhere.
    QTest::newRow("line without closing bracket reads as entry 0")
        << QByteArray("T\r\n[1,5\"weg\"\r\n[2,3]\"da\"\r\n") << 1;
    QTest::newRow("line without comma reads as entry 0") << QByteArray("T\r\n[15]\"weg\"\r\n[2,3]\"da\"\r\n") << 1;
}

void TestCatalogue::onlyListedEntriesFilled() {
    QFETCH(QByteArray, file);
    QFETCH(int, filled);
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogue(file, *s);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(filledEntries(*s), filled);
}

void TestCatalogue::loadingResetsLanguageAndOldEntries() {
    auto s = freshShared();
    s->Language = 2;
    s->TextCatalogue[1][7] = QStringLiteral("alt");
    s->TextCatalogue[2][8] = QStringLiteral("old");
    loadCatalogue(QByteArray("T\r\n[1,5]\"neu\"\r\n"), *s);
    QCOMPARE(s->Language, std::uint8_t(1));
    // One filled entry in all shows that the old texts of both languages were cleared before the
    // new one was stored.
    QCOMPARE(filledEntries(*s), 1);
    QCOMPARE(s->TextCatalogue[1][5], QStringLiteral("neu"));
}

// Lines are counted from 1 with the heading as the first. Each file has a good entry before the
// faulty line and another behind it, to show where loading stopped.
void TestCatalogue::errorsStopAtTheirLine_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");

    QTest::newRow("entry above 350") << QByteArray("T\r\n[1,1]\"a\"\r\n[1,351]\"b\"\r\n[1,2]\"c\"\r\n") << 3;
    QTest::newRow("language 3") << QByteArray("T\r\n[1,1]\"a\"\r\n[3,5]\"b\"\r\n[1,2]\"c\"\r\n") << 3;
    QTest::newRow("language missing") << QByteArray("T\r\n[1,1]\"a\"\r\n[,5]\"b\"\r\n[1,2]\"c\"\r\n") << 3;
    QTest::newRow("huge entry number")
        << QByteArray("T\r\n[1,1]\"a\"\r\n[1,1]\"x\" +\r\n\"y\"\r\n[1,99999999999]\"b\"\r\n[1,2]\"c\"\r\n") << 5;
}

void TestCatalogue::errorsStopAtTheirLine() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogue(file, *s, QStringLiteral("DRIX-Texte.ini"));
    QCOMPARE(r.errorLine, line);
    QVERIFY(r.error.contains(QStringLiteral("DRIX-Texte.ini")));
    // The message gives the place in German and in English, whatever language is set.
    QVERIFY(r.error.contains(QStringLiteral("Zeile %1").arg(line)));
    QVERIFY(r.error.contains(QStringLiteral("line %1").arg(line)));
    // Entries before the fault stay loaded. Only the start is compared, since the last row adds
    // "x" and "y" to the "a".
    QVERIFY(s->TextCatalogue[1][1].startsWith(QLatin1Char('a')));
    // Nothing behind the faulty line may be read.
    QVERIFY(s->TextCatalogue[1][2].isEmpty());
}

// A binary or cut-off file is named, so that blank captions have a reason
// the user can read; a whole file without its last line end is no fault.
void TestCatalogue::damagedFileIsNamed_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");
    // The length of 22 is given because a QByteArray made from a plain C string would end at the
    // first zero byte and lose the part under test.
    QTest::newRow("bytes 0 of a binary file")
        << QByteArray("T\r\n[1,5]\"Hallo\"\r\n\0\x7f\x45\x4c\x46", 22) << "keine Textdatei";
    // The file ends inside an open quote with no line end behind it. An unclosed quote on a
    // finished line is no error by itself; it merely adds no text.
    QTest::newRow("cut inside a text") << QByteArray("T\r\n[1,4]\"a\"\r\n[1,5]\"Hal") << "mitten in einer Zeile";
    QTest::newRow("cut inside the entry number") << QByteArray("T\r\n[1,4]\"a\"\r\n[1,") << "mitten in einer Zeile";
    QTest::newRow("heading only") << QByteArray("Texte\r\n") << "keine Texte";
    QTest::newRow("empty file") << QByteArray() << "keine Texte";
    // The quote is closed, so the missing line end alone must not be taken for a cut.
    QTest::newRow("whole, no last line end") << QByteArray("T\r\n[1,4]\"a\"\r\n[1,5]\"Hallo\"") << "";
    QTest::newRow("ended by end") << QByteArray("T\r\n[1,4]\"a\"\r\nend") << "";
}

void TestCatalogue::damagedFileIsNamed() {
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogue(file, *s, QStringLiteral("DRIX-Texte.ini"));
    // An empty `problem` marks a row that has to load without an error.
    if (problem.isEmpty()) {
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        return;
    }
    QVERIFY2(r.error.contains(problem), qPrintable(r.error));
    QVERIFY(r.error.contains(QStringLiteral("DRIX-Texte.ini")));
}

void TestCatalogue::missingFileLeavesEverythingEmpty() {
    QTemporaryDir dir;
    auto s = freshShared();
    s->Language = 2;
    s->TextCatalogue[1][62] = QStringLiteral("alt");
    const CatalogueLoadResult r = loadCatalogueFile(dir.filePath(QStringLiteral("DRIX-Texte.ini")), *s);
    QVERIFY(!r.fileFound);
    // A missing file is told by fileFound alone. The language and the old entries are reset all
    // the same, so no earlier texts stay on show.
    QVERIFY(r.error.isEmpty());
    QCOMPARE(s->Language, std::uint8_t(1));
    QCOMPARE(filledEntries(*s), 0);
}

void TestCatalogue::unreadableFileIsReported() {
    QTemporaryDir dir;
    // The name exists but cannot be opened for reading, and this works even for a user whom file
    // permissions would not stop.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DRIX-Texte.ini")));  // a folder cannot be read as a file
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogueFile(dir.filePath(QStringLiteral("DRIX-Texte.ini")), *s);
    // Found but unreadable is kept apart from missing: here the message must be set and name the
    // file.
    QVERIFY(r.fileFound);
    QVERIFY(r.error.contains(QStringLiteral("DRIX-Texte.ini")));
    QCOMPARE(filledEntries(*s), 0);
}

void TestCatalogue::fileOnDiskIsRead() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DRIX-Texte.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("DRIX Texte\r\n[1,62]\"BRENKA - DRIX/KDRIX Ansteuerung V2.12\"\r\n[2,1]\"Language\"\r\nend\r\n");
    // Closing flushes the text, so the loader below sees the whole file.
    f.close();
    auto s = freshShared();
    const CatalogueLoadResult r = loadCatalogueFile(path, *s);
    QVERIFY(r.fileFound);
    QVERIFY(r.error.isEmpty());
    // Loading keeps the version at the end of the text; it is cut only when the caption is built.
    QCOMPARE(s->TextCatalogue[1][62], QStringLiteral("BRENKA - DRIX/KDRIX Ansteuerung V2.12"));
    QCOMPARE(s->TextCatalogue[2][1], QStringLiteral("Language"));
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
