// The main window caption built from text 62.
#include "texts/Caption.h"
#include "texts/OwnTexts.h"

#include <QTest>

#include <memory>

class TestCaption : public QObject {
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void usesTheCurrentLanguage();
    void addressWord_data();
    void addressWord();
};

// `entryAfter` is the catalogue entry after the call, because building the caption also cuts the
// old version out of the stored text.
void TestCaption::caption_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entryAfter");

    // The cut falls at the V, so the blank before it stays in the entry. Adding " V2.13" to that
    // gives the two blanks.
    QTest::newRow("old version cut, two blanks before the new") << "BRENKA - DRIX/KDRIX Ansteuerung V2.10"
                                                                << "BRENKA - DRIX/KDRIX Ansteuerung  V2.13"
                                                                << "BRENKA - DRIX/KDRIX Ansteuerung ";
    QTest::newRow("no blank before V: used whole") << "DRIX-Steuerung"
                                                   << "DRIX-Steuerung V2.13"
                                                   << "DRIX-Steuerung";
    // Without a blank in front the V counts as part of the word, so the old number stays and the
    // new one is added behind it.
    QTest::newRow("V without blank before it: used whole") << "DRIXV2.10"
                                                           << "DRIXV2.10 V2.13"
                                                           << "DRIXV2.10";
    QTest::newRow("lower-case v is not a version") << "Steuerung v2.10"
                                                   << "Steuerung v2.10 V2.13"
                                                   << "Steuerung v2.10";
    // What follows the V is not looked at: the V of "Verwaltung" already starts the cut, and only
    // "DRIX " is left of the entry.
    QTest::newRow("cut starts at the first capital V") << "DRIX Verwaltung V1"
                                                       << "DRIX  V2.13"
                                                       << "DRIX ";
    // The version is added even to an empty text, which leaves a caption with a leading blank.
    QTest::newRow("empty entry") << ""
                                 << " V2.13"
                                 << "";
}

void TestCaption::caption() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, entryAfter);
    auto s = std::make_unique<Shared>();
    // Sets only language 1 and leaves Language alone, so the test also relies on a new Shared
    // starting in language 1.
    s->TextCatalogue[1][62] = entry;
    QCOMPARE(mainWindowCaption(*s), caption);
    // Has to come after the first call, which is the one that changes the entry.
    QCOMPARE(s->TextCatalogue[1][62], entryAfter);
    QCOMPARE(mainWindowCaption(*s), caption);  // applying the language again changes nothing
}

void TestCaption::usesTheCurrentLanguage() {
    auto s = std::make_unique<Shared>();
    s->TextCatalogue[1][62] = QStringLiteral("DRIX Ansteuerung V2.0");
    s->TextCatalogue[2][62] = QStringLiteral("DRIX control V2.0");
    // From here on the caption must come from the second row of the catalogue.
    s->Language = 2;
    QCOMPARE(mainWindowCaption(*s), QStringLiteral("DRIX control  V2.13"));
    // Only the current language's entry is cut; the German one keeps its old version until it is
    // used itself.
    QCOMPARE(s->TextCatalogue[1][62], QStringLiteral("DRIX Ansteuerung V2.0"));
}

void TestCaption::addressWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    // One wording per language, whichever way the line was made: the German
    // noun, the English unit.
    QTest::newRow("interface line") << "COM1:19200 Baud - address "
                                    << "COM1:19200 Baud - Adresse "
                                    << "COM1:19200 baud - address ";
    // The missing blank before the dash is put in for both languages.
    QTest::newRow("no blank before the dash") << "COM2:115200 Baud- address "
                                              << "COM2:115200 Baud - Adresse "
                                              << "COM2:115200 baud - address ";
    // The two blanks in front of the rate stay as they are; only the unit and the address word
    // change.
    QTest::newRow("manual configuration") << "COM4:  9600 baud - address"
                                          << "COM4:  9600 Baud - Adresse"
                                          << "COM4:  9600 baud - address";
    QTest::newRow("rate as the settings file wrote it") << "COM3:14400 Baud - address "
                                                        << "COM3:14400 Baud - Adresse "
                                                        << "COM3:14400 baud - address ";
    // The German word is recognised as well as the English one, so a line can be switched in
    // either direction. "Parameter" is the same in both.
    QTest::newRow("list title, back from German") << "DRIX-EEProm Parameter - Adresse 7"
                                                  << "DRIX-EEProm Parameter - Adresse 7"
                                                  << "DRIX-EEProm Parameter - address 7";
    // Here a second word changes with the language: "Programm" becomes "program" in English.
    QTest::newRow("program title") << "DRIX-EEProm Programm - address 200"
                                   << "DRIX-EEProm Programm - Adresse 200"
                                   << "DRIX-EEProm program - address 200";
    // This holds the same words as the title above, yet a file name has to come back unchanged in
    // both languages, or the caption would name a file that does not exist.
    QTest::newRow("a program file name keeps its letters") << "\\...DRIX-EEProm Programm - address.prg"
                                                           << "\\...DRIX-EEProm Programm - address.prg"
                                                           << "\\...DRIX-EEProm Programm - address.prg";
    QTest::newRow("a file name keeps its letters") << "/home/a/address - address.par"
                                                   << "/home/a/address - address.par"
                                                   << "/home/a/address - address.par";
    // The match needs the whole word. As it fails here, the line is left alone altogether, and
    // "Baud" keeps its capital even in English.
    QTest::newRow("longer word is not the address word") << "COM1:19200 Baud - addresses"
                                                         << "COM1:19200 Baud - addresses"
                                                         << "COM1:19200 Baud - addresses";
}

void TestCaption::addressWord() {
    QFETCH(QString, text);
    QFETCH(QString, german);
    QFETCH(QString, english);
    QCOMPARE(withAddressWord(text, 1), german);
    QCOMPARE(withAddressWord(text, 2), english);
    // Going through German first must end at the same English text as the direct way, so switching
    // back and forth leaves no traces.
    QCOMPARE(withAddressWord(withAddressWord(text, 1), 2), english);
}

QTEST_GUILESS_MAIN(TestCaption)
#include "test_caption.moc"
