// Where a parameter or program file stops being text that may go to a
// controller: binary and UTF-16 files, control bytes, lines too long, a last
// line cut off, with the line where it breaks; and text that may not be saved.
#include "texts/TextLines.h"

#include <QTest>

using textfile::TextDamage;

// Runs bytes through findDamage, as when a file is read, and Unicode text through
// findDamageBeforeSaving, then checks the sentences that damageText makes from such results. The
// _data functions fill tables whose last column is the expected TextDamage; a default one means no
// damage. Declaring the metatype here lets Qt Test carry TextDamage through addColumn and QFETCH,
// so it has to come before their first use.
Q_DECLARE_METATYPE(textfile::TextDamage)

class TestTextDamage : public QObject {
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
    void beforeSaving_data();
    void beforeSaving();
    void messages();
};

// The expected values are kind, line, column and byte, with lines and columns counted from 1.
// Kinds that concern a whole line or file leave column and byte at their defaults.
void TestTextDamage::bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loneCrEndsLine");
    QTest::addColumn<TextDamage>("damage");
    using K = TextDamage::Kind;
    const QByteArray longLine(textfile::kMaxLineLength, 'x');
    // These cases must give the same result in both modes; the prefix keeps the row names apart.
    for (const bool cr : {false, true}) {
        const char* mode = cr ? "program" : "parameter";
        QTest::addRow("%s: empty", mode) << QByteArray() << cr << TextDamage{};
        QTest::addRow("%s: CR LF lines", mode) << QByteArray("a\r\nb\r\n") << cr << TextDamage{};
        QTest::addRow("%s: LF lines", mode) << QByteArray("a\nb\n") << cr << TextDamage{};
        QTest::addRow("%s: tab and Windows-1252", mode) << QByteArray("\tZ\xe4hler \x80\r\n") << cr << TextDamage{};
        // A CR as the very last byte counts as a line end in both modes, although a parameter file
        // refuses a lone CR elsewhere.
        QTest::addRow("%s: last line ends in CR", mode) << QByteArray("a\r\nb\r") << cr << TextDamage{};
        QTest::addRow("%s: cut inside a value", mode)
            << QByteArray("DRIX-Parameter\r\nStrom:P1010=100") << cr << TextDamage{K::CutShort, 2};
        QTest::addRow("%s: header alone without its end", mode)
            << QByteArray("DRIX-Parameter") << cr << TextDamage{K::CutShort, 1};
        // The text also lacks its last line end, but the control byte takes precedence over
        // CutShort. Of the two NULs the first is reported, in column 4 after "W=1".
        QTest::addRow("%s: NUL", mode) << QByteArray("ON\r\nW=1\0\0", 9) << cr << TextDamage{K::ControlByte, 2, 4, 0};
        QTest::addRow("%s: escape", mode)
            << QByteArray("ON\r\nOFF\r\nW=\x1b[2J\r\n") << cr << TextDamage{K::ControlByte, 3, 3, 0x1b};
        QTest::addRow("%s: DEL", mode) << QByteArray("a\x7f\r\n") << cr << TextDamage{K::ControlByte, 1, 2, 0x7f};
        // The literal is split because the E of "ELF" would otherwise be read as another digit of
        // the hex escape.
        QTest::addRow("%s: binary", mode) << QByteArray("\x7f"
                                                        "ELF\x02\x01\x01\0",
                                                        8)
                                          << cr << TextDamage{K::ControlByte, 1, 1, 0x7f};
        // The mark has to be recognised before control bytes are looked for; otherwise the NUL in
        // column 4 would be reported instead.
        QTest::addRow("%s: UTF-16 little-endian", mode)
            << QByteArray("\xff\xfeO\0N\0\r\0\n\0", 10) << cr << TextDamage{K::Utf16, 1};
        QTest::addRow("%s: UTF-16 big-endian", mode)
            << QByteArray("\xfe\xff\0O\0N", 6) << cr << TextDamage{K::Utf16, 1};
        QTest::addRow("%s: UTF-16 without its mark", mode)
            << QByteArray("O\0N\0\r\0\n\0", 8) << cr << TextDamage{K::ControlByte, 1, 2, 0};
        QTest::addRow("%s: UTF-8 mark", mode) << QByteArray("\xef\xbb\xbfON\r\n") << cr << TextDamage{K::Utf8, 1};
        // The line end does not count towards the length, so a line of exactly kMaxLineLength
        // passes and one more character fails.
        QTest::addRow("%s: longest line", mode) << "a\r\n" + longLine + "\r\n" << cr << TextDamage{};
        QTest::addRow("%s: line too long", mode) << "a\r\n" + longLine + "x\r\nb\r\n"
                                                 << cr << TextDamage{K::LongLine, 2};
        // This line is both too long and cut off; the length is what gets reported.
        QTest::addRow("%s: last line too long", mode) << "a\r\n" + longLine + "x" << cr << TextDamage{K::LongLine, 2};
    }
    // A lone CR ends a program line, but is a control byte in a parameter row.
    QTest::newRow("program: lone CR ends a line") << QByteArray("ON\rW=1\rOFF\r\n") << true << TextDamage{};
    QTest::newRow("program: line numbers over CR, LF and CR LF")
        << QByteArray("a\rb\nc\r\nd\x01\r\n") << true << TextDamage{K::ControlByte, 4, 2, 1};
    // "d:P1011=5" has 9 characters, which puts the CR in column 10.
    QTest::newRow("parameter: lone CR") << QByteArray("DRIX-Parameter\r\nd:P1011=5\r#*P1004=3\r\n") << false
                                        << TextDamage{K::ControlByte, 2, 10, '\r'};
}

void TestTextDamage::bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loneCrEndsLine);
    QFETCH(TextDamage, damage);
    QCOMPARE(textfile::findDamage(bytes, loneCrEndsLine), damage);
}

void TestTextDamage::beforeSaving_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextDamage>("damage");
    using K = TextDamage::Kind;
    QTest::newRow("Windows-1252 text") << QStringLiteral("Z\u00e4hler \u20ac\r\n\tW=5\r\n") << TextDamage{};
    // The arrow follows "W=5 ", four characters, and so stands in column 5.
    QTest::newRow("arrow in line 2") << QStringLiteral("ON\r\nW=5 \u2192 X\r\n")
                                     << TextDamage{K::Unencodable, 2, 5, 0x2192};
    QTest::newRow("in the first column") << QStringLiteral("\u03a9\r\n") << TextDamage{K::Unencodable, 1, 1, 0x3a9};
    // QString stores this character as two UTF-16 units; it must be reported once, with its full
    // code and not with half of the pair.
    QTest::newRow("outside the first plane")
        << QStringLiteral("a\r\nb\r\nx\U0001F600\r\n") << TextDamage{K::Unencodable, 3, 2, 0x1F600};
    // Windows-1252 has a byte for this character, but the saved file would be refused as damaged
    // when loaded again.
    QTest::newRow("control character") << QStringLiteral("ON\r\nW\u0007\r\n") << TextDamage{K::ControlByte, 2, 2, 7};
}

void TestTextDamage::beforeSaving() {
    QFETCH(QString, text);
    QFETCH(TextDamage, damage);
    QCOMPARE(textfile::findDamageBeforeSaving(text, true), damage);
}

void TestTextDamage::messages() {
    using K = TextDamage::Kind;
    QCOMPARE(textfile::damageText({K::CutShort, 57}, QStringLiteral("achse.par")),
             QStringLiteral("achse.par, Zeile 57: bricht ohne Zeilenende ab (unvollständig kopiert?); nicht geladen / "
                            "achse.par, line 57: breaks off without its line end (copied incompletely?); not loaded"));
    // The file name looks like QString::arg place markers and must come out unchanged. Filling in
    // the name before the other values would let them replace its %1 and %2.
    QCOMPARE(
        textfile::damageText({K::ControlByte, 3, 9, 0}, QStringLiteral("%1%2.prg")),
        QStringLiteral("%1%2.prg, Zeile 3: Steuerzeichen 0x00 in Spalte 9, keine Textdatei (binär, beschädigt oder "
                       "UTF-16?); nicht geladen / %1%2.prg, line 3: control character 0x00 in column 9, not a text "
                       "file (binary, damaged or UTF-16?); not loaded"));
    // The last argument selects the wording for saving, and the character is shown both as itself
    // and as its code.
    QCOMPARE(
        textfile::damageText({K::Unencodable, 2, 5, 0x2192}, QStringLiteral("a.prg"), true),
        QStringLiteral("a.prg wird nicht gespeichert: Zeile 2: das Zeichen \u201E\u2192\u201C (U+2192) in Spalte 5 "
                       "gibt es in Windows-1252 nicht / a.prg is not saved: line 2: the character \u201C\u2192\u201D "
                       "(U+2192) in column 5 has no Windows-1252 form"));
    // No damage gives an empty text, so the result can serve as an error string directly.
    QCOMPARE(textfile::damageText({}, QStringLiteral("a.prg")), QString());
}

QTEST_GUILESS_MAIN(TestTextDamage)
#include "test_text_damage.moc"
