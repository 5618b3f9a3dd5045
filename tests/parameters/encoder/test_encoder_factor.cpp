// The encoder factor: the windows of known resolutions with their exclusive
// bounds, the result texts for a position read back, the commands that give
// back what the set-up changed, and reading the position's number.
#include "parameters/encoder/EncoderFactor.h"

#include <QTest>

#include <cmath>

using namespace encoder;

class TestEncoderFactor : public QObject {
    Q_OBJECT
private slots:
    void windowBounds_data();
    void windowBounds();
    void result_data();
    void result();
    void commandsAfterTheRead_data();
    void commandsAfterTheRead();
    void leadingNumber_data();
    void leadingNumber();
};

// Each window yields four rows: both bounds themselves, which must find nothing, and one point
// just inside each bound, which must find the factor.
void TestEncoderFactor::windowBounds_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("factor");  // NaN: no window
    // NaN stands for "no factor" because the column type is a plain double. NaN never equals
    // itself, so the test has to ask std::isnan instead of comparing.
    const double none = std::nan("");
    struct Window {
        double lower, upper, factor;
    };
    // Lower, upper, factor of each encoder resolution.
    const Window windows[] = {
        {0.989, 1.011, 1.0},     {1.27, 1.3, 0.78125},    {1.97, 2.03, 0.5},    {2.53, 2.59, 0.39062},
        {3.95, 4.05, 0.25},      {5.06, 5.18, 0.19531},   {7.9, 8.1, 0.125},    {9.8, 10.12, 0.1},
        {10.12, 10.4, 0.09766},  {15.83, 16.17, 0.0625},  {19.7, 20.25, 0.05},  {20.26, 20.7, 0.04883},
        {39.5, 40.5, 0.025},     {40.51, 41.4, 0.02441},  {79.1, 80.9, 0.0125}, {98, 101.3, 0.01},
        {101.3, 103.5, 0.00976}, {158.3, 161.7, 0.00625}, {197, 203, 0.005},    {253, 259, 0.00391},
    };
    // The step must stay far below the window widths, the narrowest being 0.022, yet well above
    // the rounding of a double near 259, so that the sum really lands inside.
    const double step = 1e-6;
    for (const Window& w : windows) {
        // Two pairs of windows touch, at 10.12 and at 101.3. Since both bounds are exclusive,
        // 10.12 belongs neither to factor 0.1 nor to 0.09766 and must find nothing. An inclusive
        // comparison on either side would fail here.
        QTest::addRow("%g: at lower %g", w.factor, w.lower) << w.lower << none;
        QTest::addRow("%g: above lower", w.factor) << w.lower + step << w.factor;
        QTest::addRow("%g: below upper", w.factor) << w.upper - step << w.factor;
        QTest::addRow("%g: at upper %g", w.factor, w.upper) << w.upper << none;
    }
    QTest::newRow("exactly 1") << 1.0 << 1.0;
    QTest::newRow("below all") << 0.5 << none;
    QTest::newRow("gap 1.1") << 1.1 << none;
    // Here the neighbours do not touch: 20.255 lies between the upper bound 20.25 and the next
    // lower bound 20.26. The 40.505 row does the same between 40.5 and 40.51.
    QTest::newRow("gap 20.255") << 20.255 << none;
    QTest::newRow("gap 40.505") << 40.505 << none;
    QTest::newRow("above all") << 300.0 << none;
    QTest::newRow("zero") << 0.0 << none;
}

// Comparing two optionals uses plain ==, not the tolerance QCOMPARE has for bare doubles, so
// tableFactor must return the very value in the table. value_or keeps the failure message from
// reading an empty optional.
void TestEncoderFactor::windowBounds() {
    QFETCH(double, x);
    QFETCH(double, factor);
    const std::optional<double> found = tableFactor(x);
    if (std::isnan(factor))
        QVERIFY2(!found, qPrintable(QString::number(found.value_or(0))));
    else
        QCOMPARE(found, std::optional<double>(factor));
}

// The expected values follow from position / 360. For 1440 that is 4, inside the window 3.95 to
// 4.05, so the factor is 0.25 and the line count is 50 / 0.25 = 200. The count is padded to four
// places behind a fixed blank, and the factor text has five decimals.
void TestEncoderFactor::result_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("factorText");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::addColumn<bool>("noEncoder");
    QTest::newRow("1440: four counts a unit") << 1440.0 << "0.25000"
                                              << "Encoder mit  200 Strichen"
                                              << "Encoder with  200 increments" << false;
    // The window is found from the magnitude, 720 / 360 = 2, and the sign goes back onto the
    // factor. The line count stays positive: 50 / 0.5 = 100.
    QTest::newRow("-720: negative") << -720.0 << "-0.50000"
                                    << "Encoder mit  100 Strichen"
                                    << "Encoder with  100 increments" << false;
    // 1000 / 360 is about 2.78 and falls between two windows, so the factor is the plain quotient
    // 360 / 1000 = 0.36. 50 / 0.36 = 138.9 rounds to 139.
    QTest::newRow("1000: no window") << 1000.0 << "0.36000"
                                     << "Encoder mit  139 Strichen"
                                     << "Encoder with  139 increments" << false;
    // Position 0 would mean a division by zero in the quotient, so it has its own message and
    // flag. The three leading blanks of the English text are part of the expected result.
    QTest::newRow("0: no encoder") << 0.0 << "0.00000"
                                   << "Kein Encoder gefunden"
                                   << "   No Encoder found" << true;
    QTest::newRow("360: one count a unit") << 360.0 << "1.00000"
                                           << "Encoder mit   50 Strichen"
                                           << "Encoder with   50 increments" << false;
    // 3686.4 / 360 = 10.24 selects 0.09766. The count comes from that table factor, 50 / 0.09766 =
    // 511.98, and is rounded to 512; cutting off the decimals would give 511.
    QTest::newRow("3686.4: 512 lines") << 3686.4 << "0.09766"
                                       << "Encoder mit  512 Strichen"
                                       << "Encoder with  512 increments" << false;
    QTest::newRow("-28800: 4000 lines") << -28800.0 << "-0.01250"
                                        << "Encoder mit 4000 Strichen"
                                        << "Encoder with 4000 increments" << false;
    // 255 lies in the last window, so the table's 0.00391 wins over the quotient 0.00392. The
    // count follows it: 50 / 0.00391 gives 12788, where the quotient would give 12750.
    QTest::newRow("255 counts a unit: five digits keep a blank") << 91800.0 << "0.00391"
                                                                 << "Encoder mit 12788 Strichen"
                                                                 << "Encoder with 12788 increments" << false;
    // 260 is above the last window. The count uses the unrounded quotient: 50 * 93600 / 360 =
    // 13000, whereas the printed 0.00385 would lead to 12987.
    QTest::newRow("93600: wider than 5") << 93600.0 << "0.00385"
                                         << "Encoder mit 13000 Strichen"
                                         << "Encoder with 13000 increments" << false;
    QTest::newRow("7.2: large factor") << 7.2 << "50.00000"
                                       << "Encoder mit    1 Strichen"
                                       << "Encoder with    1 increments" << false;
    // The factor is 0.0000001 and prints as zero, yet an encoder was found. noEncoder must
    // therefore not be derived from the text.
    QTest::newRow("huge count") << 3.6e9 << "0.00000"
                                << "Encoder mit 500000000 Strichen"
                                << "Encoder with 500000000 increments" << false;
}

void TestEncoderFactor::result() {
    QFETCH(double, position);
    QFETCH(QString, factorText);
    QFETCH(QString, german);
    QFETCH(QString, english);
    QFETCH(bool, noEncoder);
    // The second argument is the language, 1 for German and 2 for English. Factor text and flag
    // are checked on the German result.
    const EncoderResult de = encoderResult(position, 1);
    QCOMPARE(de.factorText, factorText);
    QCOMPARE(de.message, german);
    QCOMPARE(de.noEncoder, noEncoder);
    QCOMPARE(encoderResult(position, 2).message, english);
}

// The order of the bodies is part of the expectation: the factor first, then P44, P76 and P160
// joined in one body, then V and W, and P51 last of the restored values. P51 takes the saved
// position, although that stands before V and W in the saved list.
void TestEncoderFactor::commandsAfterTheRead_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<QStringList>("saved");  // P44, P76, P160, position, V, W
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QStringList>("leftOut");
    const QStringList saved{"1", "3", "0", "1000", "2000", "50"};
    QTest::newRow("encoder found") << 1440.0 << saved
                                   << QStringList{"P1054=0.25000", "P44=1P76=3P160=0", "V=2000 W=50", "P51=1000"}
                                   << QStringList{};
    // P1054 appears twice on purpose: the result 0.00000 goes out first and the closing P1054=1
    // replaces it, so the order of these bodies matters.
    QTest::newRow("no encoder: factor 1, inputs off")
        << 0.0 << saved
        << QStringList{"P1054=0.00000", "P44=1P76=3P160=0", "V=2000 W=50", "P51=1000", "P1054=1", "P1029=0", "P1053=0"}
        << QStringList{};
    // An empty value drops just its own part: P44 and P160 still share a body, and V goes out
    // without W. leftOut names what was dropped.
    QTest::newRow("value not in the list")
        << 1440.0 << QStringList{"1", "", "0", "1000", "2000", ""}
        << QStringList{"P1054=0.25000", "P44=1P160=0", "V=2000", "P51=1000"} << QStringList{"P76", "W"};
    // A value with a foreign character is dropped whole, not shortened to its valid start: "10\n"
    // sends no P51 at all. A body whose parts are all dropped disappears, and the names in leftOut
    // follow the order of the bodies.
    QTest::newRow("values that would change the command")
        << 1440.0 << QStringList{"1\r#*P1004=3", "3", "0#", "10\n", "5\r", "#*E"}
        << QStringList{"P1054=0.25000", "P76=3"} << QStringList{"P44", "P160", "V", "W", "P51"};
    QTest::newRow("nothing to give back")
        << -720.0 << QStringList{"", "", "", "", "", ""} << QStringList{"P1054=-0.50000"}
        << QStringList{"P44", "P76", "P160", "V", "W", "P51"};
}

// EncoderSavedValues is filled by position, so each row needs six entries in the order of its
// fields. Comparing the lists checks order as well as content.
void TestEncoderFactor::commandsAfterTheRead() {
    QFETCH(double, position);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, leftOut);
    const EncoderSavedValues values{saved[0], saved[1], saved[2], saved[3], saved[4], saved[5]};
    const RestoreList list = resultBodies(encoderResult(position, 1), values);
    QCOMPARE(list.bodies, bodies);
    QCOMPARE(list.leftOut, leftOut);
}

// Unlike a typed entry, a text read back may carry blanks in front and other text behind; the
// number at its start counts, so "  12.5mm" gives 12.5.
void TestEncoderFactor::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");  // NaN: none
    const double none = std::nan("");
    QTest::newRow("trailing blank") << "1440 " << 1440.0;
    QTest::newRow("no trailing blank") << "1440" << 1440.0;
    QTest::newRow("negative") << "-720 " << -720.0;
    QTest::newRow("leading blanks, fraction, unit") << "  12.5mm" << 12.5;
    QTest::newRow("fraction only") << ".5" << 0.5;
    // Without a digit the result must be empty and not 0, because a position of 0 would be taken
    // as "no encoder".
    QTest::newRow("sign only") << "-" << none;
    QTest::newRow("point only") << "." << none;
    QTest::newRow("text") << "abc" << none;
    QTest::newRow("empty") << "" << none;
    // A 1 with 400 zeros exceeds the range of a double, about 1.8e308. It must count as no number
    // instead of passing on infinity.
    QTest::newRow("not finite") << "1" + QString(400, QLatin1Char('0')) << none;
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << none;
}

void TestEncoderFactor::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, number);
    // The qualifier is needed: inside the class the slot of the same name hides the function, in
    // spite of the using directive.
    const std::optional<double> read = encoder::leadingNumber(text);
    if (std::isnan(number))
        QVERIFY(!read);
    else
        QCOMPARE(read, std::optional<double>(number));
}

// No window is needed, so a QCoreApplication is enough. The .moc include below supplies the
// meta-object code through which Qt Test finds the slots.
QTEST_GUILESS_MAIN(TestEncoderFactor)
#include "test_encoder_factor.moc"
