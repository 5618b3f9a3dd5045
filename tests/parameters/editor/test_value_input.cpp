// The numeric entry rule shared by the editor's Edit1, the manual window's
// fields and the command-line `set` verb.
#include "parameters/editor/ValueInput.h"

#include <QTest>

using valueinput::Check;
using valueinput::Verdict;

// QTest::addColumn<Verdict> and QFETCH keep the value in a QVariant, so the enum has to be known
// as a meta type. The macro belongs at global scope with the qualified name.
Q_DECLARE_METATYPE(valueinput::Verdict)

class TestValueInput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs these two slots by name: it runs rule_data once to fill the table, then rule
    // once per row. Renaming one without the other breaks the pairing.
    void rule_data();
    void rule();
    void lengthLimit();
    void reasonTexts();
};

// position is the zero-based index of the character that caused the verdict, and -1 where no
// single character is to blame.
void TestValueInput::rule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<int>("position");

    // Accepted.
    QTest::newRow("digit") << "5" << Verdict::Accepted << -1;
    QTest::newRow("digits") << "1000" << Verdict::Accepted << -1;
    QTest::newRow("leading zeros") << "007" << Verdict::Accepted << -1;
    QTest::newRow("minus") << "-12" << Verdict::Accepted << -1;
    QTest::newRow("plus") << "+7" << Verdict::Accepted << -1;
    QTest::newRow("minus zero") << "-0" << Verdict::Accepted << -1;
    QTest::newRow("point") << "0.5" << Verdict::Accepted << -1;
    QTest::newRow("signed point") << "-0.25" << Verdict::Accepted << -1;
    // A digit on one side of the point is enough, so ".5" and "5." both pass.
    QTest::newRow("leading point") << ".5" << Verdict::Accepted << -1;
    QTest::newRow("trailing point") << "5." << Verdict::Accepted << -1;
    QTest::newRow("sign and leading point") << "-.5" << Verdict::Accepted << -1;

    // Nothing to send.
    QTest::newRow("empty") << "" << Verdict::Empty << -1;
    // These texts hold allowed characters but no digit. They get their own verdict, apart from
    // Empty, and no position, because what is missing has no index.
    QTest::newRow("lone minus") << "-" << Verdict::NoDigit << -1;
    QTest::newRow("lone plus") << "+" << Verdict::NoDigit << -1;
    QTest::newRow("lone point") << "." << Verdict::NoDigit << -1;
    QTest::newRow("sign and point") << "-." << Verdict::NoDigit << -1;

    // Characters that would break the framing or the command.
    QTest::newRow("CR") << "\r" << Verdict::InvalidCharacter << 0;
    QTest::newRow("LF") << "\n" << Verdict::InvalidCharacter << 0;
    QTest::newRow("value CR") << "5\r" << Verdict::InvalidCharacter << 1;
    QTest::newRow("value LF") << "5\n" << Verdict::InvalidCharacter << 1;
    // Checking stops at the first bad character: in "5\r#0P1004=3" the CR at index 1 is reported,
    // not the hash at index 2.
    QTest::newRow("CR inside") << "5\r#0P1004=3" << Verdict::InvalidCharacter << 1;
    QTest::newRow("signed CR") << "-5\r" << Verdict::InvalidCharacter << 2;
    QTest::newRow("hash") << "#" << Verdict::InvalidCharacter << 0;
    QTest::newRow("hash first") << "#5" << Verdict::InvalidCharacter << 0;
    QTest::newRow("hash inside") << "5#1" << Verdict::InvalidCharacter << 1;
    QTest::newRow("command") << "P1010=5" << Verdict::InvalidCharacter << 0;
    QTest::newRow("letters") << "abc" << Verdict::InvalidCharacter << 0;
    QTest::newRow("unit") << "1000 Hz" << Verdict::InvalidCharacter << 4;
    // Number notations that a general parser might take are refused: the "e" at index 1 ends the
    // check although "1e3" is a number elsewhere.
    QTest::newRow("exponent") << "1e3" << Verdict::InvalidCharacter << 1;
    QTest::newRow("hex") << "0x10" << Verdict::InvalidCharacter << 1;
    // Blanks are not trimmed on either side, so the text that passes is exactly the text that was
    // typed.
    QTest::newRow("blank before") << " 5" << Verdict::InvalidCharacter << 0;
    QTest::newRow("blank after") << "5 " << Verdict::InvalidCharacter << 1;
    QTest::newRow("blank only") << " " << Verdict::InvalidCharacter << 0;
    QTest::newRow("tab") << "\t5" << Verdict::InvalidCharacter << 0;
    QTest::newRow("decimal comma") << "1,5" << Verdict::InvalidCharacter << 1;
    // The NUL is built from a QChar because a literal "\0" would end the C string and yield an
    // empty text, which tests a different case.
    QTest::newRow("NUL") << QString(QChar(0)) + "5" << Verdict::InvalidCharacter << 0;
    // Unicode counts this character and the next row's as digits, so a check with QChar::isDigit
    // would let them through. The rule takes ASCII 0 to 9.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << Verdict::InvalidCharacter << 0;
    QTest::newRow("fullwidth digit") << QString(QChar(0xFF15)) << Verdict::InvalidCharacter << 0;
    QTest::newRow("star") << "*" << Verdict::InvalidCharacter << 0;
    QTest::newRow("question") << "5?" << Verdict::InvalidCharacter << 1;

    // Signs and points in the wrong place or number.
    QTest::newRow("two points") << "1.2.3" << Verdict::SecondPoint << 3;
    // The second point is reported at index 1, before the digit behind it is considered.
    QTest::newRow("two leading points") << "..5" << Verdict::SecondPoint << 1;
    QTest::newRow("sign after") << "5-" << Verdict::MisplacedSign << 1;
    QTest::newRow("two signs") << "--5" << Verdict::MisplacedSign << 1;
    QTest::newRow("plus minus") << "+-5" << Verdict::MisplacedSign << 1;
    QTest::newRow("sum") << "1+1" << Verdict::MisplacedSign << 1;
    // A sign is allowed at index 0 and nowhere else, so even a leading point makes the following
    // minus misplaced.
    QTest::newRow("point then sign") << ".-5" << Verdict::MisplacedSign << 1;
}

void TestValueInput::rule() {
    QFETCH(QString, text);
    QFETCH(Verdict, verdict);
    QFETCH(int, position);
    const Check check = valueinput::checkNumericEntry(text);
    QCOMPARE(check.verdict, verdict);
    QCOMPARE(check.position, position);
    // ok() and isNumericEntry are shortcuts for the verdict and must agree with it in every row,
    // or callers would decide differently about the same text.
    QCOMPARE(check.ok(), verdict == Verdict::Accepted);
    QCOMPARE(valueinput::isNumericEntry(text), verdict == Verdict::Accepted);
}

// The limit counts characters, not digits, and a text of exactly kMaxLength still passes. The
// character check outranks the length check: a CR at index kMaxLength gives InvalidCharacter
// there, not TooLong.
void TestValueInput::lengthLimit() {
    const QString longest(valueinput::kMaxLength, QLatin1Char('9'));
    QVERIFY(valueinput::isNumericEntry(longest));
    // The sign uses up one place, so one nine is taken off to land exactly on the limit.
    QVERIFY(valueinput::isNumericEntry("-" + longest.left(valueinput::kMaxLength - 1)));
    QCOMPARE(valueinput::checkNumericEntry(longest + "9").verdict, Verdict::TooLong);
    // A bad character is named even in a long text.
    QCOMPARE(valueinput::checkNumericEntry(longest + "\r"), (Check{Verdict::InvalidCharacter, valueinput::kMaxLength}));
}

// The second argument selects the language, 1 for German and 2 for English. Accepted has no reason
// to give and yields an empty text in both.
void TestValueInput::reasonTexts() {
    QVERIFY(valueinput::reasonText(Verdict::Accepted, 1).isEmpty());
    QVERIFY(valueinput::reasonText(Verdict::Accepted, 2).isEmpty());
    // The verdicts are listed by hand, so a new enumerator has to be added here to have its texts
    // checked.
    for (Verdict v : {Verdict::Empty, Verdict::NoDigit, Verdict::InvalidCharacter, Verdict::MisplacedSign,
                      Verdict::SecondPoint, Verdict::TooLong}) {
        const QString german = valueinput::reasonText(v, 1);
        const QString english = valueinput::reasonText(v, 2);
        QVERIFY(!german.isEmpty());
        QVERIFY(!english.isEmpty());
        // Equal texts would mean that one language was copied into the other without translation.
        QVERIFY(german != english);
    }
}

QTEST_GUILESS_MAIN(TestValueInput)
#include "test_value_input.moc"
