// The status reply reader: each rule with the reply forms a controller may
// send, the order of the rules, the texts for the error and warning words and
// how the last reply of a cycle ends it.
#include "manual/StatusReply.h"
#include "texts/Catalogue.h"

#include <QTest>
#include <memory>

using namespace manual;

// Passes single replies to readStatusReply and compares the StatusDisplay it returns, which holds
// only the fields that the reply sets. rules() flattens that result with shown() so that one
// string covers every optional field, including those that must stay empty. wordText() and
// textsAgreeWithTheLegend() call errorText and warningText directly, first with fixed numbers and
// then against the loaded catalogue. cycleEnd() sets flags in Shared first, as they decide what
// follows the last reply.
Q_DECLARE_METATYPE(manual::StatusItem)

namespace {

// One line for what a reply makes the windows show; "" when nothing changes.
QString shown(const StatusDisplay& d) {
    // Each field that is set adds a part, so a reply that also set a field of another rule would
    // give a longer string and fail the comparison.
    QStringList parts;
    if (d.position) parts << "pos:" + *d.position;
    if (d.analogue) parts << "adc:" + *d.analogue;
    if (d.inPosition) parts << QStringLiteral("inpos:%1").arg(*d.inPosition);
    // Text number 0 means that the catalogue has no text for the word, and the raw value is shown
    // instead: "t61" is text 61, "v1" is the value 1.
    auto text = [](const StatusText& t) {
        return t.text ? QStringLiteral("t%1").arg(t.text) : "v" + QString::fromLatin1(t.value);
    };
    if (d.error) parts << "err:" + text(*d.error);
    if (d.warning) parts << "warn:" + text(*d.warning);
    if (d.inputs) {
        QString bits;
        // Input 1 comes first in the string, so it reads from the lowest bit upwards.
        for (bool b : *d.inputs) bits += b ? '1' : '0';
        parts << "in:" + bits;
    }
    if (d.output) parts << QStringLiteral("out:%1=%2").arg(d.output->number).arg(d.output->on);
    if (d.driveOn) parts << QStringLiteral("on:%1").arg(*d.driveOn);
    if (d.programRunning) parts << QStringLiteral("run:%1").arg(*d.programRunning);
    return parts.join(' ');
}

}

// One Shared serves all the slots of this class. Only cycleEnd() changes its flags, and it sets
// all three for each row, so no row depends on the one before.
class TestStatusReply : public QObject {
    Q_OBJECT

    std::unique_ptr<Shared> s = std::make_unique<Shared>();

private slots:
    void rules_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<StatusItem>("item");
        QTest::addColumn<QString>("shown");
        using I = StatusItem;
        // Position: shown only once its line has ended.
        QTest::newRow("P51 with echo") << QByteArray("#0P51?\rP51=12345\r") << I::Position << "pos:12345";
        QTest::newRow("P51 RS-485") << QByteArray("P51=-200\r") << I::Position << "pos:-200";
        // The item is still Position, as the name is enough to choose the rule, but nothing is
        // shown: 123 could be the start of a longer number.
        QTest::newRow("P51 without its CR") << QByteArray("#0P51?\rP51=123") << I::Position << "";
        QTest::newRow("P51 with its ack") << QByteArray("#0P51?\rP51=77\rok\r") << I::Position << "pos:77";
        // The CR after 77 has arrived, so the value is complete even though the ack is not.
        QTest::newRow("P51 ack half arrived") << QByteArray("P51=77\rok") << I::Position << "pos:77";
        QTest::newRow("P51 at address 12") << QByteArray("#12P51?\rP51=5\r") << I::Position << "pos:5";
        // In position.
        QTest::newRow("P336 1") << QByteArray("#P336?\rP336=1\r") << I::InPosition << "inpos:1";
        QTest::newRow("P336 0") << QByteArray("#P336?\rP336=0\r") << I::InPosition << "inpos:0";
        QTest::newRow("POS= 1") << QByteArray("POS=1\r") << I::InPosition << "inpos:1";
        QTest::newRow("P336 1 with ack") << QByteArray("P336=1\rok\r") << I::InPosition << "inpos:1";
        // Only the value 1 means in position.
        QTest::newRow("P336 other value moves") << QByteArray("P336=2\r") << I::InPosition << "inpos:0";
        // Error and warning words.
        QTest::newRow("P11 0") << QByteArray("#P11?\rP11=0\r") << I::Error << "err:t61";
        QTest::newRow("P11 3") << QByteArray("#P11?\rP11=3\r") << I::Error << "err:t53";
        // Bit 0 of the error word has no text, so the number itself is shown.
        QTest::newRow("P11 1 has no text") << QByteArray("#P11?\rP11=1\r") << I::Error << "err:v1";
        QTest::newRow("P11 not a number") << QByteArray("P11=x7\r") << I::Error << "err:vx7";
        QTest::newRow("P12 0") << QByteArray("#P12?\rP12=0\r") << I::Warning << "warn:t60";
        // 17 is 0x0011, so bits 0 and 4 are set. Bit 0 comes first in the order and gives text 47;
        // bit 4 alone gives 52, as the next row shows.
        QTest::newRow("P12 17") << QByteArray("#P12?\rP12=17\r") << I::Warning << "warn:t47";
        QTest::newRow("P12 16") << QByteArray("#P12?\rP12=16\r") << I::Warning << "warn:t52";
        QTest::newRow("P12 with ack") << QByteArray("P12=16\rok\r") << I::Warning << "warn:t52";
        // Inputs.
        QTest::newRow("P1300 5") << QByteArray("#P1300?\rP1300=5\r") << I::Inputs << "in:10100000";
        QTest::newRow("P1300 255") << QByteArray("P1300=255\r") << I::Inputs << "in:11111111";
        // 256 sets only bit 8, which lies beyond the eight inputs.
        QTest::newRow("P1300 only 8 inputs") << QByteArray("P1300=256\r") << I::Inputs << "in:00000000";
        // A value that is no number reads as all inputs off; the reply still counts as Inputs and
        // so ends the cycle.
        QTest::newRow("P1300 garbage") << QByteArray("P1300=?!\r") << I::Inputs << "in:00000000";
        // Outputs.
        QTest::newRow("O1 on") << QByteArray("#O1?\rO1=1\r") << I::Output << "out:1=1";
        QTest::newRow("O2 off") << QByteArray("#O2?\rO2=0\r") << I::Output << "out:2=0";
        QTest::newRow("O3 RS-485") << QByteArray("O3=1\r") << I::Output << "out:3=1";
        // Here 2 is off, whereas Out_Abfrage takes anything but "0" as on when it picks the
        // opposite state.
        QTest::newRow("O4 only 1 is on") << QByteArray("O4=2\r") << I::Output << "out:4=0";
        // Drive on and off, with and without echo or name.
        QTest::newRow("ON with echo") << QByteArray("#P134?\rON\r") << I::DriveOn << "on:1";
        QTest::newRow("OFF with echo") << QByteArray("#P134?\rOFF\r") << I::DriveOn << "on:0";
        QTest::newRow("ON RS-485") << QByteArray("ON\r") << I::DriveOn << "on:1";
        QTest::newRow("OFF RS-485") << QByteArray("OFF\r") << I::DriveOn << "on:0";
        QTest::newRow("ON as a value") << QByteArray("#P134?\rP134=ON\r") << I::DriveOn << "on:1";
        QTest::newRow("ON with ack") << QByteArray("#P134?\rON\rok\r") << I::DriveOn << "on:1";
        QTest::newRow("ON RS-485 with ack") << QByteArray("ON\rok\r") << I::DriveOn << "on:1";
        // Program state.
        QTest::newRow("RUN") << QByteArray("#P0?\rRUN\r") << I::ProgramRunning << "run:1";
        QTest::newRow("P0 0") << QByteArray("#P0?\rP0=0\r") << I::ProgramState << "run:0";
        // The rule matches, but programRunning stays unset, so a view keeps what it showed before.
        QTest::newRow("P0 other leaves the note") << QByteArray("P0=3\r") << I::ProgramState << "";
        // Analogue input.
        QTest::newRow("ADC") << QByteArray("#ADC?\rADC=512\r") << I::Analogue << "adc:512";
        QTest::newRow("ADC RS-485") << QByteArray("ADC=0\r") << I::Analogue << "adc:0";
        // No rule.
        QTest::newRow("unknown name") << QByteArray("#P999?\rP999=1\r") << I::None << "";
        QTest::newRow("bare ok") << QByteArray("ok\r") << I::None << "";
        QTest::newRow("empty") << QByteArray() << I::None << "";
        // The first rule that matches wins.
        QTest::newRow("P51 before ADC") << QByteArray("P51=1\rADC=3\r") << I::Position << "pos:1";
        QTest::newRow("P11 before P12") << QByteArray("P11=0\rP12=0\r") << I::Error << "err:t61";
        // The inputs rule has to win here, as it is the one that ends the cycle.
        QTest::newRow("P1300 before outputs") << QByteArray("P1300=1\rO2=1\r") << I::Inputs << "in:10000000";
        // The echo of a query holds the name of an output but no value. Without the "=" in the
        // match, "O1?" would be taken for the answer and the value of O3 would be lost.
        QTest::newRow("O1 needs its =") << QByteArray("O1?\rO3=1\r") << I::Output << "out:3=1";
        QTest::newRow("outputs before ON") << QByteArray("O2=1\rON\r") << I::Output << "out:2=1";
        // The order of the rules decides, not the order of the lines: RUN arrives first, yet the
        // item is DriveOn.
        QTest::newRow("ON before RUN") << QByteArray("RUN\rON\r") << I::DriveOn << "on:0";
    }
    void rules() {
        QFETCH(QByteArray, reply);
        const StatusDisplay d = readStatusReply(reply, *s);
        QTEST(d.item, "item");
        QTEST(shown(d), "shown");
        // The inputs are the last query of a cycle, so exactly the rows with that item must end
        // it.
        QCOMPARE(d.cycleEnded, d.item == StatusItem::Inputs);
    }

    // The text of a word: "0" has its own text, else the first set bit in the
    // word's order, else the value itself.
    void wordText_data() {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("text");
        // Pairs of a single bit and its text number. Bits 4 and 5 share text 59, and the bits not
        // listed have no text.
        const int errors[][2] = {{0x0002, 53}, {0x0010, 59}, {0x0020, 59}, {0x0080, 54},
                                 {0x0200, 55}, {0x0800, 56}, {0x1000, 57}, {0x2000, 58}};
        for (const auto& [bit, text] : errors)
            QTest::addRow("error 0x%04x", bit) << false << QByteArray::number(bit) << text;
        // 8320 is 0x2000 + 0x0080, that is 8192 + 128.
        QTest::newRow("error 0x2000 and 0x0080: 0x0080 first") << false << QByteArray("8320") << 54;
        // Bit 0 is set as well but has no text, so bit 1 decides with text 53.
        QTest::newRow("error, all bits") << false << QByteArray("65535") << 53;
        // The bits 0, 3, 6, 8 and 14 are set, and none of them has a text.
        QTest::newRow("error, only bits without text") << false << QByteArray("16713") << 0;  // 0x4149
        // The text for "no error" depends on the exact characters "0". "00" is the number 0 too,
        // but it has no bit set and so falls through to the raw value.
        QTest::newRow("error 00 is not 0") << false << QByteArray("00") << 0;
        QTest::newRow("error with blanks around") << false << QByteArray(" 4096 ") << 57;
        QTest::newRow("error empty") << false << QByteArray() << 0;

        // The pairs stand in the order in which the bits are tried, which is not quite the numeric
        // one: 0x0010 comes last.
        const int warnings[][2] = {{0x0001, 47},  {0x0002, 48},  {0x0004, 49},  {0x0008, 50},
                                   {0x0020, 51},  {0x0040, 161}, {0x0080, 162}, {0x0100, 239},
                                   {0x0200, 240}, {0x0400, 241}, {0x0010, 52}};
        for (const auto& [bit, text] : warnings)
            QTest::addRow("warning 0x%04x", bit) << true << QByteArray::number(bit) << text;
        // 0x0410 has both bits set. A search from the lowest bit upwards would stop at 0x0010 and
        // give 52.
        QTest::newRow("warning 0x0400 shows before 0x0010") << true << QByteArray::number(0x0410) << 241;
        QTest::newRow("warning 0x0040 shows before 0x0080") << true << QByteArray::number(0x00C0) << 161;
        QTest::newRow("warning, only bits without text") << true << QByteArray::number(0x0800) << 0;
        // In two's complement -1 has every bit set, so the first in the order, 0x0001, gives text
        // 47.
        QTest::newRow("warning negative: all bits") << true << QByteArray("-1") << 47;
        // The value does not fit in 32 bits, so no bits are tested and the characters are shown as
        // they came.
        QTest::newRow("warning too large for a number") << true << QByteArray("99999999999") << 0;
    }
    void wordText() {
        QFETCH(bool, warning);
        QFETCH(QByteArray, value);
        QFETCH(int, text);
        const StatusText t = warning ? manual::warningText(value) : manual::errorText(value);
        QCOMPARE(t.text, text);
        // The value is kept only when there is no text, and then unchanged, so that it can be
        // shown as received.
        QCOMPARE(t.value, text ? QByteArray() : value);
    }

    // The catalogue's own legend of the bits (texts 290 to 321, "P11 Bit n: ..."
    // with "-" for a bit without meaning) must agree with the text chosen for
    // each bit alone, in both languages.
    void textsAgreeWithTheLegend_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }
    void textsAgreeWithTheLegend() {
        QFETCH(int, language);
        // The catalogue goes into a Shared of its own, which keeps the one of the class free of
        // loaded texts and of the language set below.
        auto texts = std::make_unique<Shared>();
        const CatalogueLoadResult r = loadCatalogueFile(QStringLiteral(DRIX_DATA_DIR "/DRIX-Texte.ini"), *texts);
        QVERIFY(r.fileFound);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        texts->Language = static_cast<std::uint8_t>(language);
        for (int word = 0; word < 2; ++word) {
            for (int bit = 0; bit < 16; ++bit) {
                // Each word takes 16 texts: P11 has 290 to 305 and P12 has 306 to 321. Bit 4 of
                // P12, for example, is 290 + 16 + 4 = 310.
                const QString legend = texts->text(290 + 16 * word + bit);
                // Takes everything after the first ": ", so a meaning that contains ": " itself
                // stays whole.
                const QString meaning = legend.section(QStringLiteral(": "), 1);
                // A legend without the separator gives an empty meaning; it fails here with its
                // own text as the message instead of in the comparison below.
                QVERIFY2(!meaning.isEmpty(), qPrintable(legend));
                const QByteArray value = QByteArray::number(1 << bit);
                const StatusText t = word == 0 ? manual::errorText(value) : manual::warningText(value);
                // A bit without meaning must be shown as its number: bit 0 of P11 has no text, so
                // "1" is expected.
                const QString expected = meaning == QLatin1String("-") ? QString::fromLatin1(value) : meaning;
                // shown() looks the text up in the language set above, so both sides of the
                // comparison are in the same one.
                QCOMPARE(t.shown(*texts), expected);
            }
        }
    }

    void cycleEnd_data() {
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("encoder");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("clearTerminal");
        // The poll restarts only when none of the three flags is set.
        QTest::newRow("plain") << false << false << false << true << false;
        QTest::newRow("terminal typing") << true << false << false << false << true;
        QTest::newRow("polling stopped") << false << true << false << false << true;
        QTest::newRow("encoder setup") << false << false << true << false << false;
        // The two flags act independently: the stopped poll still clears the terminal, and the
        // encoder set-up still goes on.
        QTest::newRow("encoder setup, polling stopped") << false << true << true << false << true;
    }
    void cycleEnd() {
        QFETCH(bool, typing);
        QFETCH(bool, stopped);
        QFETCH(bool, encoder);
        // The flags have to be set before the call, since readStatusReply takes them from Shared
        // while it reads the reply.
        s->TerminalTyping = typing;
        s->PollingStopped = stopped;
        s->EncoderSetupActive = encoder;
        const StatusDisplay d = readStatusReply("#P1300?\rP1300=0\r", *s);
        QVERIFY(d.cycleEnded);
        QTEST(d.restartPoll, "restart");
        QTEST(d.clearTerminal, "clearTerminal");
        // The set-up goes on whenever its flag is set, even with polling stopped.
        QCOMPARE(d.continueEncoderSetup, encoder);
        // Other replies never end the cycle, whatever the flags.
        QVERIFY(!readStatusReply("#P0?\rP0=0\r", *s).cycleEnded);
    }
};

QTEST_GUILESS_MAIN(TestStatusReply)
#include "test_status_reply.moc"
