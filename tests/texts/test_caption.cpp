// The main window caption built from text 62.
#include "texts/Caption.h"

#include <QTest>

#include <memory>

class TestCaption : public QObject {
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void usesTheCurrentLanguage();
};

void TestCaption::caption_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entryAfter");

    QTest::newRow("old version cut, two blanks before the new")
        << "BRENKA - DRIX/KDRIX Ansteuerung V2.10" << "BRENKA - DRIX/KDRIX Ansteuerung  V2.13"
        << "BRENKA - DRIX/KDRIX Ansteuerung ";
    QTest::newRow("no blank before V: used whole") << "DRIX-Steuerung" << "DRIX-Steuerung V2.13" << "DRIX-Steuerung";
    QTest::newRow("V without blank before it: used whole") << "DRIXV2.10" << "DRIXV2.10 V2.13" << "DRIXV2.10";
    QTest::newRow("lower-case v is not a version") << "Steuerung v2.10" << "Steuerung v2.10 V2.13" << "Steuerung v2.10";
    QTest::newRow("cut starts at the first capital V")
        << "DRIX Verwaltung V1" << "DRIX  V2.13" << "DRIX ";
    QTest::newRow("empty entry") << "" << " V2.13" << "";
}

void TestCaption::caption() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, entryAfter);
    auto s = std::make_unique<Shared>();
    s->TextCatalogue[1][62] = entry;
    QCOMPARE(mainWindowCaption(*s), caption);
    QCOMPARE(s->TextCatalogue[1][62], entryAfter);
    QCOMPARE(mainWindowCaption(*s), caption);  // applying the language again changes nothing
}

void TestCaption::usesTheCurrentLanguage() {
    auto s = std::make_unique<Shared>();
    s->TextCatalogue[1][62] = QStringLiteral("DRIX Ansteuerung V2.0");
    s->TextCatalogue[2][62] = QStringLiteral("DRIX control V2.0");
    s->Language = 2;
    QCOMPARE(mainWindowCaption(*s), QStringLiteral("DRIX control  V2.13"));
    QCOMPARE(s->TextCatalogue[1][62], QStringLiteral("DRIX Ansteuerung V2.0"));
}

QTEST_GUILESS_MAIN(TestCaption)
#include "test_caption.moc"
