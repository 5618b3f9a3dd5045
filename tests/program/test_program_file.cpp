// Program files "*.prg": Windows-1252 with CR LF, LF-only files,
// the title label, a save that fails midway, damaged files named and not
// loaded, and text that loading would refuse not saved.
#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace program;

namespace {}

// Checks how program text becomes file bytes and back, first with the pure conversions and then
// with real files in a temporary folder. For each method with a _data partner, Qt Test runs the
// partner first and then the method once per row. The conversions accept more than loading and
// saving do: a missing last line end, a NUL or a character outside Windows-1252 passes there but
// is refused by loadProgramFile or saveProgramFile. Saving returns an empty string on success and
// otherwise a message naming the file. The failure cases also check that the old file keeps its
// bytes.
class TestProgramFile : public QObject {
    Q_OBJECT
private slots:
    void editorLines_data();
    void editorLines();
    void fileLines_data();
    void fileLines();
    void fileBytes_data();
    void fileBytes();
    void label_data();
    void label();

    void roundTrip_data();
    void roundTrip();
    void lfOnlyLoadsLikeCrLf();
    void savedBytesRoundTripExactly();
    void loadMissingFile();
    void loadFolder();
    void saveIntoMissingFolder();
    void saveCutShortLeavesOldFile();
    void saveIntoReadOnlyFolderLeavesOldFile();
    void damagedFileIsNamedNotLoaded_data();
    void damagedFileIsNamedNotLoaded();
    void linesBeyond999AreNamed();
    void textLoadingWouldRefuseIsNotSaved_data();
    void textLoadingWouldRefuseIsNotSaved();
};

void TestProgramFile::editorLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "ON" << QStringList{"ON"};
    QTest::newRow("one line, line break") << "ON\n" << QStringList{"ON"};
    // A line break ends a line and does not start another, so two breaks after ON give ON and one
    // empty line, not two.
    QTest::newRow("empty line before the end") << "ON\n\n" << QStringList{"ON", ""};
    QTest::newRow("empty line inside") << "ON\n\nOFF" << QStringList{"ON", "", "OFF"};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
}

void TestProgramFile::editorLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(program::editorLines(text), lines);
    // editorText is the inverse for texts that end with a line break.
    QCOMPARE(program::editorLines(editorText(lines)), lines);
}

void TestProgramFile::fileLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("ON\r\nD=3\r\nOFF\r\n") << QStringList{"ON", "D=3", "OFF"};
    QTest::newRow("LF") << QByteArray("ON\nD=3\nOFF\n") << QStringList{"ON", "D=3", "OFF"};
    QTest::newRow("CR") << QByteArray("ON\rD=3\rOFF\r") << QStringList{"ON", "D=3", "OFF"};
    // CR LF must count as one line end while a lone CR or LF counts too; otherwise an empty line
    // would appear after ON.
    QTest::newRow("mixed") << QByteArray("ON\r\nD=3\nOFF\r") << QStringList{"ON", "D=3", "OFF"};
    QTest::newRow("no line end at the end") << QByteArray("ON\r\nOFF") << QStringList{"ON", "OFF"};
    QTest::newRow("empty lines kept") << QByteArray("ON\r\n\r\nOFF\r\n\r\n") << QStringList{"ON", "", "OFF", ""};
    QTest::newRow("leading blank kept") << QByteArray(" ON\r\n") << QStringList{" ON"};
    // The length 13 is given because QByteArray would otherwise stop at the NUL and the row would
    // test nothing after it. The rest of the line and the whole next line are dropped.
    QTest::newRow("a NUL ends the text") << QByteArray("ON\r\nOF\0F\r\nE\r\n", 13) << QStringList{"ON", "OF"};
    QTest::newRow("Windows-1252") << QByteArray("X=1 ; L\xE4nge \x80\r\n")
                                  << QStringList{QString::fromUtf8("X=1 ; Länge €")};
}

void TestProgramFile::fileLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(programFileLines(bytes), lines);
}

void TestProgramFile::fileBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty editor: zero bytes") << "" << QByteArray();
    QTest::newRow("single line ON: 4 bytes") << "ON" << QByteArray("ON\r\n");
    QTest::newRow("line break after the last line") << "ON\n" << QByteArray("ON\r\n");
    QTest::newRow("empty last line is not a line") << "ON\nOFF\n" << QByteArray("ON\r\nOFF\r\n");
    QTest::newRow("empty line kept") << "ON\n\nOFF" << QByteArray("ON\r\n\r\nOFF\r\n");
    QTest::newRow("Windows-1252") << QString::fromUtf8("Länge €") << QByteArray("L\xE4nge \x80\r\n");
    // The bare conversion puts '?' for a character the code page lacks. saveProgramFile refuses
    // such text instead, so that the '?' does not reach a file.
    QTest::newRow("no Windows-1252 form") << QString::fromUtf8("α") << QByteArray("?\r\n");
}

void TestProgramFile::fileBytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(programFileBytes(text), bytes);
}

void TestProgramFile::label_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // 20 characters of folder, 26 times 'a' and 4 of ".prg" make exactly 50, the longest path
    // shown whole. Changing any part moves the boundary that the next rows rely on.
    const QString fifty =
        QStringLiteral("/home/user/programs/") + QString(26, QLatin1Char('a')) + QStringLiteral(".prg");
    const QString fiftyOne = QStringLiteral("/") + fifty;
    QTest::newRow("short") << "/tmp/a.prg"
                           << "/tmp/a.prg";
    QTest::newRow("50 characters: whole") << fifty << fifty;
    // The mark comes on top of the 50 characters kept, so a path of 51 is shown with 54.
    QTest::newRow("51 characters: \\... and the last 50") << fiftyOne << QStringLiteral("\\...") + fifty;
    QTest::newRow("60 characters") << QString(10, QLatin1Char('x')) + fifty << QStringLiteral("\\...") + fifty;
}

void TestProgramFile::label() {
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // Checks the data rather than the label: a row with a path of 50 characters must expect that
    // path unchanged.
    QVERIFY(path.size() != 50 || path == shown);
    QCOMPARE(programFileLabel(path), shown);
}

// Each text here is empty or ends with a line break, since saving ends the last line in any case:
// "ON" alone would come back as "ON\n".
void TestProgramFile::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("program") << "L1 O1=1\nD=3\nIF P0=1 GT1\n" << QByteArray("L1 O1=1\r\nD=3\r\nIF P0=1 GT1\r\n");
    QTest::newRow("umlauts and euro") << QString::fromUtf8("X=1 ; Länge in µm, € ß\n")
                                      << QByteArray("X=1 ; L\xE4nge in \xB5m, \x80 \xDF\r\n");
    QTest::newRow("empty and blank lines") << "ON\n\n OFF\n" << QByteArray("ON\r\n\r\n OFF\r\n");
    QTest::newRow("empty") << "" << QByteArray();
    // The five bytes the code page leaves undefined were saved back as '?'.
    QTest::newRow("bytes undefined in Windows-1252")
        << QString::fromUtf8("k\u0081\u008d\u008f\u0090\u009dk\n") << QByteArray("k\x81\x8d\x8f\x90\x9dk\r\n");
}

void TestProgramFile::roundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.prg"));
    QCOMPARE(saveProgramFile(path, text), QString());
    QCOMPARE(readAll(path), bytes);
    const ProgramFileLoad loaded = loadProgramFile(path);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.editorText, text);
    // Only the program itself may remain in the folder; hidden files are listed too, so that a
    // leftover temporary file would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.prg"});
}

void TestProgramFile::lfOnlyLoadsLikeCrLf() {
    QTemporaryDir dir;
    const QString crlf = dir.filePath(QStringLiteral("crlf.prg"));
    const QString lf = dir.filePath(QStringLiteral("lf.prg"));
    QVERIFY(writeAll(crlf, "ON\r\nX=1 ; \xE4\r\n\r\nOFF\r\n"));
    QVERIFY(writeAll(lf, "ON\nX=1 ; \xE4\n\nOFF\n"));
    const ProgramFileLoad a = loadProgramFile(crlf);
    const ProgramFileLoad b = loadProgramFile(lf);
    QVERIFY(a.ok() && b.ok());
    QCOMPARE(b.editorText, a.editorText);
    QCOMPARE(program::editorLines(a.editorText), (QStringList{"ON", QString::fromUtf8("X=1 ; ä"), "", "OFF"}));

    // Saved again, the LF-only file gets CR LF.
    QCOMPARE(saveProgramFile(lf, b.editorText), QString());
    // Both files now hold the same bytes: the line end a file came with is not remembered.
    QCOMPARE(readAll(lf), readAll(crlf));
}

void TestProgramFile::savedBytesRoundTripExactly() {
    // A file in the format is loaded and saved back byte for byte.
    const QByteArray bytes("L1 ON\r\n\r\nX=1 ; \xE4\x80\r\n  \r\nGT1\r\n\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    QVERIFY(writeAll(path, bytes));
    const ProgramFileLoad loaded = loadProgramFile(path);
    QVERIFY(loaded.ok());
    QCOMPARE(saveProgramFile(path, loaded.editorText), QString());
    QCOMPARE(readAll(path), bytes);
}

void TestProgramFile::loadMissingFile() {
    QTemporaryDir dir;
    const ProgramFileLoad loaded = loadProgramFile(dir.filePath(QStringLiteral("fehlt.prg")));
    QVERIFY(!loaded.ok());
    QVERIFY(loaded.error.contains(QStringLiteral("fehlt.prg")));
    QVERIFY(loaded.error.contains(QStringLiteral("cannot be read")));
    QVERIFY(loaded.editorText.isEmpty());
}

// A folder may bear a program's name; loading it must give an error that names it, not an empty
// program.
void TestProgramFile::loadFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.prg")));
    const ProgramFileLoad loaded = loadProgramFile(dir.filePath(QStringLiteral("ordner.prg")));
    QVERIFY(!loaded.ok());
    QVERIFY(loaded.error.contains(QStringLiteral("ordner.prg")));
}

void TestProgramFile::saveIntoMissingFolder() {
    QTemporaryDir dir;
    const QString error = saveProgramFile(dir.filePath(QStringLiteral("fehlt/p.prg")), QStringLiteral("ON\n"));
    QVERIFY(error.contains(QStringLiteral("p.prg")));
    QVERIFY(error.contains(QStringLiteral("cannot be written")));
}

void TestProgramFile::saveCutShortLeavesOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alt.prg"));
    const QByteArray old("L1 ON\r\nD=3\r\nOFF\r\nGT1\r\n");
    QVERIFY(writeAll(path, old));

    // As a file this text takes 538 bytes, far beyond the limit of 40 set below, so the save
    // cannot finish before the limit strikes.
    QString text;
    for (int i = 0; i < 50; ++i) text += QStringLiteral("W=%1\nE\n").arg(i * 100);

    // The disk "fills up" 40 bytes into the new file: the write is cut short.
    QString error;
    {
        const FileSizeLimit full(40);
        QVERIFY(full.ok());
        error = saveProgramFile(path, text);
    }

    QVERIFY(!error.isEmpty());
    QVERIFY(error.contains(QStringLiteral("alt.prg")));
    // The old program has 22 bytes, so it would fit under the limit: a save that wrote straight
    // over it would show up here as changed content.
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.prg"});
}

void TestProgramFile::saveIntoReadOnlyFolderLeavesOldFile() {
    // The permissions set below do not bind root, so the save would succeed and the checks for an
    // error would fail.
    if (::geteuid() == 0) QSKIP("root may write into a read-only folder; saveCutShortLeavesOldFile covers the failure");
    QTemporaryDir dir;
    const QString sub = dir.filePath(QStringLiteral("nur-lesen"));
    QVERIFY(QDir().mkdir(sub));
    const QString path = sub + QStringLiteral("/alt.prg");
    const QByteArray old("ON\r\nOFF\r\n");
    QVERIFY(writeAll(path, old));
    // Without the write right no file can be created or renamed in the folder, while the old one
    // can still be read and listed.
    QVERIFY(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString error = saveProgramFile(path, QStringLiteral("E\nH\n"));
    // Given back before the first check, because a failing check leaves the method at once and
    // QTemporaryDir could then not remove the file in this folder.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(!error.isEmpty());
    QVERIFY(error.contains(QStringLiteral("alt.prg")));
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{"alt.prg"});
}

void TestProgramFile::damagedFileIsNamedNotLoaded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    // programFileLines takes a last line without its end, but a whole file must not stop there:
    // W=1000 cut short could read as W=100, a valid line with another value.
    QTest::newRow("cut inside a line") << QByteArray("L1 ON\r\nW=100")
                                       << "p.prg, line 2: breaks off without its line end";
    // The literal is split after \x7f because the E of ELF is a hex digit and would be taken into
    // the escape. The length 10 keeps the NULs at the end.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0",
                                          10)
                            << "p.prg, line 1: control character 0x7F";
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xff\xfeO\0N\0\r\0\n\0", 10) << "p.prg, line 1: UTF-16 text";
    QTest::newRow("UTF-16 without") << QByteArray("O\0N\0\r\0\n\0", 8) << "p.prg, line 1: control character 0x00";
    // Columns count from 1: W is 1, = is 2 and the escape character is 3.
    QTest::newRow("escape in line 3") << QByteArray("ON\r\nD=3\r\nW=\x1b[2J\r\n")
                                      << "p.prg, line 3: control character 0x1B in column 3";
    QTest::newRow("over-long line") << "ON\r\n" + QByteArray(5000, 'W') + "\r\n"
                                    << "p.prg, line 2: longer than 4096";
    // One byte over the limit. The size is refused for the file as a whole, so the message names
    // no line.
    QTest::newRow("too large") << QByteArray(kProgramFileMaxBytes + 1, '\n') << "p.prg cannot be read (too large)";
}

void TestProgramFile::damagedFileIsNamedNotLoaded() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.prg"));
    QVERIFY(writeAll(path, bytes));
    const ProgramFileLoad loaded = loadProgramFile(path);
    QVERIFY(!loaded.ok());
    QVERIFY2(loaded.error.contains(says), qPrintable(loaded.error));
    QVERIFY(loaded.editorText.isEmpty());
}

void TestProgramFile::linesBeyond999AreNamed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang.prg"));
    QByteArray bytes;
    for (int i = 0; i < 999; ++i) bytes += "O1=1\r\n";
    QVERIFY(writeAll(path, bytes + "\r\n  \r\n"));
    ProgramFileLoad loaded = loadProgramFile(path);
    QVERIFY(loaded.ok());
    QVERIFY2(loaded.notice.isEmpty(), qPrintable(loaded.notice));  // only blank lines beyond
    // A line with content at number 1000 brings a notice, not an error: the file still loads and
    // all 1000 lines reach the editor, none cut off.
    QVERIFY(writeAll(path, bytes + "O1=0\r\n"));
    loaded = loadProgramFile(path);
    QVERIFY(loaded.ok());
    QCOMPARE(program::editorLines(loaded.editorText).size(), 1000);
    QVERIFY2(loaded.notice.contains(QStringLiteral("lang.prg, line 1000: a DRIX program holds at most 999 lines")),
             qPrintable(loaded.notice));
}

void TestProgramFile::textLoadingWouldRefuseIsNotSaved_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    // The column counts characters, not bytes: W, =, 5 and the blank come first, so the arrow is
    // in column 5.
    QTest::newRow("arrow") << QStringLiteral("ON\nW=5 \u2192 X\n")
                           << QStringLiteral("line 2: the character \u201C\u2192\u201D (U+2192) in column 5");
    QTest::newRow("Greek") << QStringLiteral("\u03b1\n") << QStringLiteral("line 1: the character \u201C\u03b1\u201D");
    QTest::newRow("control character") << QStringLiteral("ON\nW=\u0007\n")
                                       << QStringLiteral("line 2: control character 0x07 in column 3");
}

void TestProgramFile::textLoadingWouldRefuseIsNotSaved() {
    QFETCH(QString, text);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alt.prg"));
    const QByteArray old("ON\r\nOFF\r\n");
    QVERIFY(writeAll(path, old));
    const QString error = saveProgramFile(path, text);
    QVERIFY2(error.contains(QStringLiteral("alt.prg is not saved: ") + says), qPrintable(error));
    // The refusal comes without touching the file: not even the first line, which could be saved,
    // is written.
    QCOMPARE(readAll(path), old);
    // Tabs are text.
    QCOMPARE(saveProgramFile(path, QStringLiteral("ON\n\tOFF\n")), QString());
}

QTEST_GUILESS_MAIN(TestProgramFile)
#include "test_program_file.moc"
