// Property setter rules of TSerial and the settings text.
#include "SerialTestSupport.h"
#include "serial/SerialSettingsText.h"

#include <QTest>

namespace {

// Cuts the text to its first 92 characters and appends the XOR of their codes as three decimal
// digits. For "RRS1" the two R cancel out and 'S' (83) xor '1' (49) is 98, giving "RRS1098".
// Because an old check value is cut off first, a complete text can be passed after one of its
// fields was changed.
QString withCheck(QString text) {
    text = text.left(92);
    int x = 0;
    for (QChar c : text) x ^= c.unicode();
    return text + QString::number(x).rightJustified(3, '0');
}

}  // namespace

// Rows that fail for one reason need everything else in the text to be right, so damaged texts go
// through withCheck() to get a matching check value. The test functions each build their own
// TSerial, so no property value carries over between rows; what they share is the port list set up
// in initTestCase().
class TestSerialSettings : public QObject {
    Q_OBJECT
private slots:
    // The tests depend on exactly these two numbers: 1 is the first listed port, which a new
    // TSerial takes, 4 is the other valid choice, and 7 and 9 must stay unlisted.
    void initTestCase() {
        InprocPort::create("set1");
        InprocPort::create("set4");
        ResetPorts(QStringLiteral("COM1=inproc:set1,COM4=inproc:set4"));
    }

    void baudrate_data();
    void baudrate();
    void receiveBuffer_data();
    void receiveBuffer();
    void flowLimits_data();
    void flowLimits();
    void otherSetters();
    void defaultsText();
    void roundTrip();
    void invalidText_data();
    void invalidText();
    void failedTextKeepsPassedFields();
    void setSettingsUsesSetters();
};

// The expected rate is 9216000 divided by a whole divisor. For 56000 the quotient 164.57 is cut to
// 164, and 9216000 / 164 gives 56195. 9600 (divisor 960) and 115200 (divisor 80) divide evenly and
// come back unchanged. Results stay within 50 to 921600.
void TestSerialSettings::baudrate_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("56000 maps to a divisor of 9216000") << 56000 << 9216000 / 164;
    QTest::newRow("9600 unchanged") << 9600 << 9600;
    QTest::newRow("115200 unchanged") << 115200 << 115200;
    QTest::newRow("30 raised to 50") << 30 << 50;
    QTest::newRow("921600 kept") << 921600 << 921600;
    QTest::newRow("1000000 lowered") << 1000000 << 921600;
    QTest::newRow("9216000 lowered") << 9216000 << 921600;
    // Here 9216000 / 9216001 is 0 in integer arithmetic, so a second division by that quotient
    // would crash; the upper limit has to take effect before it.
    QTest::newRow("above 9216000 no division by zero") << 9216001 << 921600;
    QTest::newRow("int max") << std::numeric_limits<int>::max() << 921600;
    QTest::newRow("0 no division by zero") << 0 << 50;
    QTest::newRow("negative") << -9600 << 50;
}

void TestSerialSettings::baudrate() {
    QFETCH(int, set);
    QFETCH(int, expected);
    TSerial s;
    s.setBaudrate(set);
    QCOMPARE(s.Baudrate(), expected);
}

void TestSerialSettings::receiveBuffer_data() {
    QTest::addColumn<int>("xoff");
    QTest::addColumn<int>("xon");
    QTest::addColumn<int>("bufSizeRec");
    QTest::addColumn<int>("expRec");
    QTest::addColumn<int>("expXOff");
    QTest::addColumn<int>("expXOn");
    // limits first set on the default 16384 buffer, then the buffer changed
    QTest::newRow("1000 -> 4096, XOff lowered") << 8192 << 512 << 1000 << 4096 << 4096 << 512;
    // Both limits move in sequence: XOff 8000 is cut to the new buffer size 4096, and XOn 7000,
    // now no longer below it, goes to 4096 - 1 = 4095.
    QTest::newRow("XOn lowered below XOff") << 8000 << 7000 << 4096 << 4096 << 4096 << 4095;
    QTest::newRow("larger buffer keeps limits") << 8192 << 512 << 20000 << 20000 << 8192 << 512;
    QTest::newRow("limits already below") << 1600 << 400 << 4096 << 4096 << 1600 << 400;
}

// The limits are set while the buffer still has its default 16384, so they are accepted as given
// and any change seen afterwards comes from setBufSizeRec().
void TestSerialSettings::receiveBuffer() {
    QFETCH(int, xoff);
    QFETCH(int, xon);
    QFETCH(int, bufSizeRec);
    TSerial s;
    s.setXOffLimit(xoff);
    s.setXOnLimit(xon);
    s.setBufSizeRec(bufSizeRec);
    QTEST(s.BufSizeRec(), "expRec");
    QTEST(s.XOffLimit(), "expXOff");
    QTEST(s.XOnLimit(), "expXOn");
}

void TestSerialSettings::flowLimits_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expXOff");
    QTest::addColumn<int>("expXOn");
    // defaults: buffer 16384, XOff 8192, XOn 512
    QTest::newRow("XOff above buffer") << "xoff" << 20000 << 16384 << 512;
    // The limit being set gives way, not the other one: XOn stays 512 and XOff becomes 512 + 1 =
    // 513. In the same way XOn 9000 below ends at 8192 - 1 = 8191.
    QTest::newRow("XOff not above XOn") << "xoff" << 100 << 513 << 512;
    QTest::newRow("XOff plain") << "xoff" << 1600 << 1600 << 512;
    QTest::newRow("XOn not below XOff") << "xon" << 9000 << 8192 << 8191;
    QTest::newRow("XOn negative") << "xon" << -3 << 8192 << 0;
    QTest::newRow("XOn plain") << "xon" << 400 << 8192 << 400;
}

void TestSerialSettings::flowLimits() {
    QFETCH(QString, which);
    QFETCH(int, value);
    TSerial s;
    if (which == "xoff")
        s.setXOffLimit(value);
    else
        s.setXOnLimit(value);
    QTEST(s.XOffLimit(), "expXOff");
    QTEST(s.XOnLimit(), "expXOn");
}

// Sizes and times out of range are moved to the nearest allowed value, while an unlisted port
// number is ignored and the old one stays.
void TestSerialSettings::otherSetters() {
    TSerial s;
    s.setBufSizeTrm(10);
    QCOMPARE(s.BufSizeTrm(), 4096);
    s.setRecTimeOut(-5);
    s.setTrmTimeOut(-1);
    QCOMPARE(s.RecTimeOut(), 0);
    QCOMPARE(s.TrmTimeOut(), 0);
    s.setDataSize(-1);
    QCOMPARE(s.DataSize(), 0);
    // 1 << 20 is 1048576, far above the default receive buffer of 16384, which is the upper bound
    // for the data size.
    s.setDataSize(1 << 20);
    QCOMPARE(s.DataSize(), s.BufSizeRec());
    // Parity checking has no call of its own here; it follows the parity choice in both
    // directions.
    s.setParityBit(even);
    QVERIFY(s.ParityCheck());
    s.setParityBit(none);
    QVERIFY(!s.ParityCheck());
    s.setCOMPort(7);  // not listed
    QCOMPARE(s.COMPort(), 1);
    s.setCOMPort(4);
    QCOMPARE(s.COMPort(), 4);
    // 0 is accepted although no such port is listed, unlike 7 above.
    s.setCOMPort(0);
    QCOMPARE(s.COMPort(), 0);
}

// Pins the fixed positions of the text: prefix at 0, port at 4, rate at 7, then one digit each for
// data bits, parity and stop bits at 13 to 15. Moving or widening a field breaks these checks and
// the positions used by the invalid texts below.
void TestSerialSettings::defaultsText() {
    TSerial s;  // first listed port: COM1
    TSerialSettings rec;
    s.GetSettings(rec);
    QCOMPARE(rec.Valid, quint8(1));
    const QString text = s.SettingsToText(rec);
    QCOMPARE(text.size(), kSettingsTextLength);
    QVERIFY2(text.startsWith("RRS1"
                             "001"
                             "009600"
                             "4"
                             "0"
                             "0"),
             qPrintable(text));
    // Two buffer sizes of eight digits each, padded with zeros.
    QCOMPARE(text.mid(16, 16), QString("0001638400016384"));
    // Characters are stored as three-digit decimal codes, here 17 and 19.
    QCOMPARE(text.mid(37, 6), QString("017019"));
    QCOMPARE(text.mid(59, 9), QString("063026013"));
    // The check value covers the 92 characters before it and not its own digits.
    int x = 0;
    for (int i = 0; i < 92; ++i) x ^= text.at(i).unicode();
    QCOMPARE(text.right(3).toInt(), x);

    rec.Valid = 0;
    QVERIFY(s.SettingsToText(rec).isEmpty());
}

// Nearly every property is moved off its default first, so a field lost on the way from a to b
// shows up as a difference in the text.
void TestSerialSettings::roundTrip() {
    TSerial a;
    a.setCOMPort(4);
    a.setBaudrate(19200);
    a.setDataBits(db_7);
    a.setParityBit(mark);
    a.setStopBits(sb_2);
    a.setBufSizeTrm(5000);
    a.setBufSizeRec(6000);
    a.setHandshakeDtrDsr(true);
    a.setDTRActive(true);
    a.setXOnChar('A');
    // Code 200 is negative where char is signed. The text needs it as 200, hence the comparison
    // through quint8 further down.
    a.setXOffChar(char(200));
    a.setXOffLimit(1600);
    a.setXOnLimit(400);
    a.setErrorChar('#');
    a.setEofChar(4);
    a.setEventChar('\n');
    a.setUseErrorChar(true);
    a.setAbortOnError(true);
    // Ten digits, close to the largest int (2147483647), so a narrower field would lose part of
    // the value.
    a.setRecTimeOut(1234567890);
    a.setTrmTimeOut(77);
    TSerialSettings src;
    a.GetSettings(src);
    const QString text = a.SettingsToText(src);

    TSerial b;
    TSerialSettings back;
    b.TextToSettings(text, back);
    QCOMPARE(back.Valid, quint8(1));
    b.SetSettings(back);
    TSerialSettings again;
    b.GetSettings(again);
    // Comparing the whole text also covers the fields that have no check of their own below.
    QCOMPARE(b.SettingsToText(again), text);
    QCOMPARE(b.XOnChar(), 'A');
    QCOMPARE(quint8(b.XOffChar()), quint8(200));
    QCOMPARE(b.COMPort(), 4);
    QCOMPARE(b.ParityBit(), mark);
    QVERIFY(b.ParityCheck());
    QCOMPARE(b.RecTimeOut(), 1234567890);
    QCOMPARE(b.BufSizeRec(), 6000);
    QCOMPARE(b.XOnLimit(), 400);
}

void TestSerialSettings::invalidText_data() {
    TSerial s;
    TSerialSettings rec;
    s.GetSettings(rec);
    const QString good = s.SettingsToText(rec);
    QTest::addColumn<QString>("text");
    // Overwrites characters in place, so the length and the later positions stay the same, and
    // then renews the check value. The row is thus refused for the field's content and not for a
    // wrong check value.
    auto patched = [&](int pos, const QString& what) {
        QString t = good;
        t.replace(pos, what.size(), what);
        return withCheck(t);
    };
    QTest::newRow("wrong prefix") << withCheck("RRS2" + good.mid(4));
    QTest::newRow("lower-case prefix") << withCheck("rrs1" + good.mid(4));
    QTest::newRow("wrong check value")
        << good.left(92) + QString::number((good.right(3).toInt() + 1) % 1000).rightJustified(3, '0');
    QTest::newRow("four characters") << QString("RRS1");
    QTest::newRow("too short") << good.left(60);
    QTest::newRow("check value missing") << good.left(92);
    QTest::newRow("empty") << QString();
    QTest::newRow("letter in a field") << patched(8, "x");
    // The field becomes "-0016384", which an ordinary number conversion would accept; fields must
    // consist of digits.
    QTest::newRow("sign in a field") << patched(16, "-");
    QTest::newRow("rate below 50") << patched(7, "000049");
    QTest::newRow("rate above 921600") << patched(7, "999999");
    QTest::newRow("data bits ordinal 5") << patched(13, "5");
    QTest::newRow("parity ordinal 5") << patched(14, "5");
    QTest::newRow("stop bits ordinal 3") << patched(15, "3");
    // Three digits can hold 300, but a character code must fit in one byte.
    QTest::newRow("character code 300") << patched(37, "300");
}

void TestSerialSettings::invalidText() {
    QFETCH(QString, text);
    TSerial s;
    TSerialSettings rec;
    // Set beforehand so that the 0 expected below must have been written by TextToSettings().
    rec.Valid = 1;
    s.TextToSettings(text, rec);
    QCOMPARE(rec.Valid, quint8(0));
    // An invalid record changes nothing.
    s.SetSettings(rec);
    QCOMPARE(s.Baudrate(), 9600);
}

// Fields are taken over in text order until one fails. Port and rate stand before the stop bits
// and arrive in the record; the receive buffer stands after them. A record can therefore be partly
// filled, and Valid must be looked at before use.
void TestSerialSettings::failedTextKeepsPassedFields() {
    TSerial s;
    TSerialSettings rec;
    s.GetSettings(rec);
    rec.COMPort = 4;
    rec.Baudrate = 38400;
    QString t = s.SettingsToText(rec);
    t.replace(15, 1, "7");  // stop bits ordinal out of range
    TSerialSettings out;
    s.TextToSettings(withCheck(t), out);
    QCOMPARE(out.Valid, quint8(0));
    QCOMPARE(out.COMPort, 4);
    QCOMPARE(out.Baudrate, 38400);
    QCOMPARE(out.BufSizeRec, 16384);  // from GetSettings, the field was not reached
}

// The record is filled directly, past the setters, so out-of-range values reach SetSettings(). The
// buffer 1000 becomes 4096, XOff 8192 is held at 4096 and XOn 9000 at 4095, the same results the
// single setters give.
void TestSerialSettings::setSettingsUsesSetters() {
    TSerial s;
    TSerialSettings rec;
    s.GetSettings(rec);
    rec.COMPort = 9;        // not listed: ignored
    rec.Baudrate = 56000;   // mapped
    rec.BufSizeRec = 1000;  // raised, limits follow
    rec.XOffLimit = 8192;
    rec.XOnLimit = 9000;
    rec.RecTimeOut = -4;
    s.SetSettings(rec);
    QCOMPARE(s.COMPort(), 1);
    QCOMPARE(s.Baudrate(), 9216000 / 164);
    QCOMPARE(s.BufSizeRec(), 4096);
    QCOMPARE(s.XOffLimit(), 4096);
    QCOMPARE(s.XOnLimit(), 4095);
    QCOMPARE(s.RecTimeOut(), 0);
}

QTEST_GUILESS_MAIN(TestSerialSettings)
#include "test_serial_settings.moc"
