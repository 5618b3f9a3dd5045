// The settings file DRIX.ini: what reading each line does to the port, the
// timers, the drive list and the shared state; what writing stores; and that
// a failed write keeps the old file.
#include "connection/AddressChoice.h"
#include "connection/SettingsFile.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

// Serial1, the timers and the address choice as the main window has them.
struct RecordingTarget : SettingsTarget {
    // The ports this target accepts. COM7 is left out on purpose: refusedPortShowsThePortInUse
    // asks for it to get a refusal, so adding 7 here would break that test.
    QList<int> knownPorts{1, 3, 4, 12};
    int port = 3;
    int rate = 19200;
    // Stays empty until setHandshakeRtsCts is called, so a test can tell "switched off" (false)
    // from "not touched" (no value).
    std::optional<bool> rtsCts;
    // The starting intervals show whether reading touched a timer. 777 fits none of the derived
    // poll periods in the tests, and 9 and 11 start at different values although a successful
    // derivation gives them the same one.
    std::map<int, int> timers{{3, 777}, {8, 1000}, {9, 5000}, {11, 6000}};
    QStringList choices;
    QString combo;
    int setComPortCalls = 0;

    // The call is counted before the port is checked, so a refused port still counts as one call.
    // On refusal `port` keeps its old value without any report, and the reader can notice it just
    // by asking comPort() afterwards.
    void setComPort(int p) override {
        ++setComPortCalls;
        if (knownPorts.contains(p)) port = p;
    }
    int comPort() const override { return port; }
    void setBaudrate(int r) override { rate = r; }
    int baudrate() const override { return rate; }
    void setHandshakeRtsCts(bool on) override { rtsCts = on; }
    // Kept under the window's timer numbers, as the file's tables name them.
    static int number(Timer t) {
        switch (t) {
        case Timer::StatusPoll: return 3;
        case Timer::AddressProbe: return 8;
        case Timer::ConnectionWatchdog: return 9;
        case Timer::ListLoad: return 11;
        }
        // Reached for a Timer value outside the four cases. Number 0 has no entry in `timers`, so
        // reading its interval makes at() throw instead of passing off a made-up value.
        return 0;
    }
    // at() is used because it works on a const map and throws for an unknown number. The
    // operator[] used in the tests would insert a 0 instead.
    int timerInterval(Timer t) const override { return timers.at(number(t)); }
    void setTimerInterval(Timer t, int ms) override { timers[number(t)] = ms; }
    void addAddressChoice(const QString& a) override { choices << a; }
    void showComboBox1(const QString& t) override { combo = t; }
};

// A file with the ten lines in place; `replace` swaps line n (1-based) for a text.
QByteArray settingsFile(std::initializer_list<std::pair<int, QByteArray>> replace = {}) {
    QList<QByteArray> lines = {"DRIX Schnittstellendaten:", "Autoscan=0",        "COMPort=4",   "Baudrate=9600",
                               "Hardwarehandshake=1",       "Anzahl DRIX=2",     "DRIXNr=5,7,", "RS485=1",
                               "DRIX_HILFE=Hilfe.hlp",      "DRIX_HELP=Help.hlp"};
    // n must lie between 1 and 10. Replacing a line with an empty text leaves an empty line in its
    // place, so the lines after it keep their positions; that is how the tests express a missing
    // line.
    for (const auto& [n, text] : replace) lines[n - 1] = text;
    // join puts line ends just between the lines, so the last one is added by hand and the tenth
    // line ends in CRLF like the others.
    return lines.join("\r\n") + "\r\n";
}

// Collects the drives from slot 1 up to DriveCount; slot 0 is left out. Because the length follows
// DriveCount, comparing this list checks the stored count along with the addresses.
QList<int> addresses(const Shared& s) {
    QList<int> list;
    for (int n = 1; n <= s.DriveCount; ++n) list << s.DriveAddresses[n];
    return list;
}

}

class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void fullFileIsApplied();
    void lfOnlyFileReadsTheSame();
    // Qt Test runs a slot named with _data before the slot of the same name and then calls that
    // slot once per row. The pairing rests on the names alone, so both have to be renamed
    // together, and QFETCH has to use the column names the data slot added.
    void autoscanLine_data();
    void autoscanLine();
    void searchAtStartIgnoresInterfaceLinesButReadsHelpNames();
    void portAndRate_data();
    void portAndRate();
    void refusedPortShowsThePortInUse();
    void handshakeAndRs485NeedWellFormedNumbers_data();
    void handshakeAndRs485NeedWellFormedNumbers();
    void timersFromDriveCountAndRate_data();
    void timersFromDriveCountAndRate();
    void rereadingDoesNotMultiplyThePollPeriod();
    void addressList_data();
    void addressList();
    void linesWithoutKeyChangeNothing();
    void helpNamesAreTakenExactly();
    void missingFileOnlySwitchesSearchOn();
    void unreadableFileIsReported();
    void fallbackIsSaid_data();
    void fallbackIsSaid();

    void writtenLines_data();
    void writtenLines();
    void wholeFileAsWritten();
    void roundTripOfThreeDrives();
    void failedWriteKeepsTheOldFile();
    void writeIntoMissingFolderIsReported();

    void addressListGeometry_data();
    void addressListGeometry();
};

void TestSettingsFile::fullFileIsApplied() {
    auto s = std::make_unique<Shared>();
    RecordingTarget t;
    readSettings(settingsFile(), *s, t);
    QCOMPARE(s->Autoscan, std::uint8_t(0));
    QCOMPARE(t.port, 4);
    QCOMPARE(t.rate, 9600);
    QCOMPARE(t.rtsCts, std::optional<bool>(true));
    // The text is put together from the port and the rate line and ends after "address " with a
    // blank; the address itself is not part of it.
    QCOMPARE(s->InterfaceText, QStringLiteral("COM4:9600 Baud - address "));
    QCOMPARE(s->DriveCount, 2);
    QCOMPARE(addresses(*s), (QList<int>{5, 7}));
    QCOMPARE(t.choices, (QStringList{"5", "7"}));
    // The first address of the list becomes the current one, as bytes in the shared state and as
    // text in the combo box.
    QCOMPARE(s->DriveAddress, QByteArray("5"));
    QCOMPARE(t.combo, QStringLiteral("5"));
    QVERIFY(s->RS485Mode);
    QCOMPARE(s->HelpFileGerman, QStringLiteral("Hilfe.hlp"));
    QCOMPARE(s->HelpFileEnglish, QStringLiteral("Help.hlp"));
    // 2 drives at 9600 baud
    QCOMPARE(t.timers[3], 500);
    // Timers 9 and 11 get 2000 ms per drive, here 2 x 2000 = 4000. Timer 8 comes out at 1000, the
    // value it started with; timersFromDriveCountAndRate has the counts that raise it.
    QCOMPARE(t.timers[9], 4000);
    QCOMPARE(t.timers[11], 4000);
    QCOMPARE(t.timers[8], 1000);
}

void TestSettingsFile::lfOnlyFileReadsTheSame() {
    auto a = std::make_unique<Shared>();
    auto b = std::make_unique<Shared>();
    RecordingTarget ta, tb;
    readSettings(settingsFile(), *a, ta);
    // Turning CRLF into LF leaves everything else alone, so a difference between the two results
    // can come just from how line ends are handled. A carriage return left on a line would show up
    // in the help name, for example.
    readSettings(settingsFile().replace("\r\n", "\n"), *b, tb);
    QCOMPARE(b->InterfaceText, a->InterfaceText);
    QCOMPARE(addresses(*b), addresses(*a));
    QCOMPARE(b->HelpFileEnglish, a->HelpFileEnglish);
    QCOMPARE(tb.timers, ta.timers);
    QCOMPARE(tb.rate, ta.rate);
}

void TestSettingsFile::autoscanLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("autoscan");
    QTest::newRow("1 searches") << QByteArray("Autoscan=1") << 1;
    QTest::newRow("0 connects") << QByteArray("Autoscan=0") << 0;
    QTest::newRow("other number connects") << QByteArray("Autoscan=2") << 0;
    QTest::newRow("leading blanks") << QByteArray("Autoscan= 1") << 1;
    // Autoscan is read more leniently than the handshake and RS485 lines: the leading digit counts
    // and the rest is ignored. There "1 " with a trailing blank is malformed and changes nothing.
    QTest::newRow("leading digits of a malformed value") << QByteArray("Autoscan=1 ; an") << 1;
    QTest::newRow("no digits") << QByteArray("Autoscan=ja") << 0;
    QTest::newRow("empty value") << QByteArray("Autoscan=") << 0;
    // Keys are matched with their case. The line is then treated like a missing one, which for
    // Autoscan means 0 and not "unchanged".
    QTest::newRow("key in other case") << QByteArray("autoscan=1") << 0;
    QTest::newRow("line missing") << QByteArray("") << 0;
}

void TestSettingsFile::autoscanLine() {
    QFETCH(QByteArray, line);
    QFETCH(int, autoscan);
    // Each row runs from both starting values. Reading has to set Autoscan either way, so a row
    // expecting 0 would fail if an unusable line merely left an earlier 1 in place.
    for (std::uint8_t before : {std::uint8_t(0), std::uint8_t(1)}) {
        auto s = std::make_unique<Shared>();
        s->Autoscan = before;
        RecordingTarget t;
        readSettings(settingsFile({{2, line}}), *s, t);
        QCOMPARE(int(s->Autoscan), autoscan);
    }
}

void TestSettingsFile::searchAtStartIgnoresInterfaceLinesButReadsHelpNames() {
    auto s = std::make_unique<Shared>();
    s->DriveCount = 0;
    s->InterfaceText = QStringLiteral("vorher");
    RecordingTarget t;
    // A copy of the target taken before reading. The rate and the timers are compared with it,
    // which keeps the test right if the starting values of RecordingTarget change.
    const RecordingTarget before = t;
    readSettings(settingsFile({{2, "Autoscan=1"}}), *s, t);
    QCOMPARE(s->Autoscan, std::uint8_t(1));
    // The other nine lines of the file are complete and valid here. That nothing of port, rate,
    // handshake or drives arrives is therefore the effect of Autoscan=1 alone, while the two help
    // names are still taken.
    QCOMPARE(t.setComPortCalls, 0);
    QCOMPARE(t.rate, before.rate);
    QVERIFY(!t.rtsCts.has_value());
    QCOMPARE(t.timers, before.timers);
    QVERIFY(t.choices.isEmpty());
    QCOMPARE(s->DriveCount, 0);
    QVERIFY(!s->RS485Mode);
    QCOMPARE(s->InterfaceText, QStringLiteral("vorher"));
    QCOMPARE(s->HelpFileGerman, QStringLiteral("Hilfe.hlp"));
    QCOMPARE(s->HelpFileEnglish, QStringLiteral("Help.hlp"));
}

void TestSettingsFile::portAndRate_data() {
    QTest::addColumn<QByteArray>("portLine");
    QTest::addColumn<QByteArray>("rateLine");
    QTest::addColumn<int>("portRate");
    QTest::addColumn<QString>("interfaceText");

    QTest::newRow("9600") << QByteArray("COMPort=4") << QByteArray("Baudrate=9600") << 9600
                          << "COM4:9600 Baud - address ";
    QTest::newRow("115200") << QByteArray("COMPort=12") << QByteArray("Baudrate=115200") << 115200
                            << "COM12:115200 Baud - address ";
    QTest::newRow("2400") << QByteArray("COMPort=1") << QByteArray("Baudrate=2400") << 2400
                          << "COM1:2400 Baud - address ";
    // Port and text part ways here: the port is set to 19200 because 14400 is not a listed rate,
    // but the text repeats the 14400 from the file.
    QTest::newRow("14400 runs at 19200, shown as written")
        << QByteArray("COMPort=4") << QByteArray("Baudrate=14400") << 19200 << "COM4:14400 Baud - address ";
    // The number is read past the leading blank, so the port runs at 4800, while the text takes
    // over the value with its blank: "COM4:" followed by " 4800".
    QTest::newRow("rate text kept as written")
        << QByteArray("COMPort=4") << QByteArray("Baudrate= 4800") << 4800 << "COM4: 4800 Baud - address ";
    // An empty value still counts as a rate line: the port falls back to 19200 and the text gets
    // its "Baud" part with no number. A line without the key, as in the next rows, does neither.
    QTest::newRow("empty rate value") << QByteArray("COMPort=4") << QByteArray("Baudrate=") << 19200
                                      << "COM4: Baud - address ";
    QTest::newRow("rate line missing leaves the rate") << QByteArray("COMPort=4") << QByteArray("") << 38400 << "COM4:";
    QTest::newRow("rate key misspelt leaves the rate")
        << QByteArray("COMPort=4") << QByteArray("Baudrate 9600") << 38400 << "COM4:";
    // Without a port line setComPort has nothing to pass on, so the text takes the number from the
    // port in use, which is 3 in a fresh RecordingTarget.
    QTest::newRow("port line missing: text names the port in use")
        << QByteArray("") << QByteArray("Baudrate=9600") << 9600 << "COM3:9600 Baud - address ";
}

void TestSettingsFile::portAndRate() {
    QFETCH(QByteArray, portLine);
    QFETCH(QByteArray, rateLine);
    QFETCH(int, portRate);
    QFETCH(QString, interfaceText);
    auto s = std::make_unique<Shared>();
    // Text left from an earlier connection. It differs from every expected text, so a row passes
    // just when reading has replaced it instead of adding to it.
    s->InterfaceText = QStringLiteral("COM9:1200 Baud - address ");
    RecordingTarget t;
    // Moved away from the 19200 a RecordingTarget starts with. Otherwise the rows that fall back
    // to 19200 could not be told from the rows that leave the rate alone.
    t.rate = 38400;
    readSettings(settingsFile({{3, portLine}, {4, rateLine}}), *s, t);
    QCOMPARE(t.rate, portRate);
    QCOMPARE(s->InterfaceText, interfaceText);
}

void TestSettingsFile::refusedPortShowsThePortInUse() {
    auto s = std::make_unique<Shared>();
    RecordingTarget t;
    // COM7 is not among the known ports, so the target stays at 3. The text must come from
    // comPort() after the attempt and not from the number in the file, or it would name a port
    // that is not open.
    readSettings(settingsFile({{3, "COMPort=7"}}), *s, t);
    QCOMPARE(t.setComPortCalls, 1);
    QCOMPARE(s->InterfaceText, QStringLiteral("COM3:9600 Baud - address "));
}

void TestSettingsFile::handshakeAndRs485NeedWellFormedNumbers_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");  // -1: unchanged
    QTest::newRow("1") << QByteArray("1") << 1;
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("2 is off") << QByteArray("2") << 0;
    QTest::newRow("leading blank") << QByteArray(" 1") << 1;
    // A blank before the number is skipped, but one after it makes the value malformed, and the
    // setting then stays as it was instead of being switched off.
    QTest::newRow("trailing blank is malformed") << QByteArray("1 ") << -1;
    QTest::newRow("word") << QByteArray("ja") << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
}

void TestSettingsFile::handshakeAndRs485NeedWellFormedNumbers() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    for (bool before : {false, true}) {
        auto s = std::make_unique<Shared>();
        s->RS485Mode = before;
        RecordingTarget t;
        // Both lines get the same value because they follow the same rule. They are checked
        // differently: the handshake by whether the setter was called, RS485 by the value left in
        // the shared state.
        readSettings(settingsFile({{5, "Hardwarehandshake=" + value}, {8, "RS485=" + value}}), *s, t);
        if (expected < 0) {
            QVERIFY(!t.rtsCts.has_value());
            QCOMPARE(s->RS485Mode, before);
        } else {
            QCOMPARE(t.rtsCts, std::optional<bool>(expected == 1));
            QCOMPARE(s->RS485Mode, expected == 1);
        }
    }
}

void TestSettingsFile::timersFromDriveCountAndRate_data() {
    QTest::addColumn<QByteArray>("rateLine");
    QTest::addColumn<QByteArray>("countLine");
    QTest::addColumn<int>("countBefore");
    QTest::addColumn<int>("timer8");
    QTest::addColumn<int>("timer3");
    // One column serves both timers since they get the same value. -1 means neither was set, and
    // the test then expects their different starting values, 5000 and 6000.
    QTest::addColumn<int>("timer9and11");

    // Timer values before reading: Timer3 777, Timer8 1000, Timer9 5000, Timer11 6000; port at 19200.
    QTest::newRow("2 drives at 9600") << QByteArray("Baudrate=9600") << QByteArray("Anzahl DRIX=2") << 0 << 1000 << 500
                                      << 4000;
    // Timer 3 is a base period for the rate times the number of drives: 800 ms at 1200 baud, 400
    // at 2400, 300 at 4800, 250 at 9600, 200 at 19200 and 100 from 38400 up. So 3 drives at 2400
    // give 3 x 400 = 1200.
    QTest::newRow("1 drive at 1200") << QByteArray("Baudrate=1200") << QByteArray("Anzahl DRIX=1") << 0 << 1000 << 800
                                     << 2000;
    // First row where Timer 8 leaves 1000: it gets 500 ms per drive, 3 x 500 = 1500. One or two
    // drives would give at most 1000, and the rows for them stay at 1000.
    QTest::newRow("3 drives at 2400") << QByteArray("Baudrate=2400") << QByteArray("Anzahl DRIX=3") << 0 << 1500 << 1200
                                      << 6000;
    QTest::newRow("4 drives at 4800") << QByteArray("Baudrate=4800") << QByteArray("Anzahl DRIX=4") << 0 << 2000 << 1200
                                      << 8000;
    QTest::newRow("1 drive at 19200") << QByteArray("Baudrate=19200") << QByteArray("Anzahl DRIX=1") << 0 << 1000 << 200
                                      << 2000;
    QTest::newRow("3 drives at 38400") << QByteArray("Baudrate=38400") << QByteArray("Anzahl DRIX=3") << 0 << 1500
                                       << 300 << 6000;
    QTest::newRow("2 drives at 57600") << QByteArray("Baudrate=57600") << QByteArray("Anzahl DRIX=2") << 0 << 1000
                                       << 200 << 4000;
    QTest::newRow("5 drives at 115200") << QByteArray("Baudrate=115200") << QByteArray("Anzahl DRIX=5") << 0 << 2500
                                        << 500 << 10000;
    // 14400 has no base period of its own. The port runs at 19200, whose base is 200, so two
    // drives give 2 x 200 = 400.
    QTest::newRow("unlisted rate uses the port's rate")
        << QByteArray("Baudrate=14400") << QByteArray("Anzahl DRIX=2") << 0 << 1000 << 400 << 4000;
    // With a count of 0 the timers are worked out for one drive, 1 x 250 and 1 x 2000, so no
    // interval becomes 0. The 3 from before is not used, because the 0 is a well-formed number.
    QTest::newRow("no drives counts as one")
        << QByteArray("Baudrate=9600") << QByteArray("Anzahl DRIX=0") << 3 << 1000 << 250 << 2000;
    // Here and in the next row the line yields no count, so the 3 from before is used: 3 x 250 =
    // 750 and 3 x 2000 = 6000. The timers are still derived, unlike with an empty line.
    QTest::newRow("count line without key uses the count before")
        << QByteArray("Baudrate=9600") << QByteArray("Anzahl=5") << 3 << 1500 << 750 << 6000;
    QTest::newRow("malformed count keeps the count before")
        << QByteArray("Baudrate=9600") << QByteArray("Anzahl DRIX=2x") << 3 << 1500 << 750 << 6000;
    // 500 is cut to 126 before the timers are worked out: 126 x 500 = 63000, 126 x 200 = 25200 and
    // 126 x 2000 = 252000. The list line in this test names just five drives, so the timers follow
    // the count line and not the addresses found.
    QTest::newRow("count above the table is 126")
        << QByteArray("Baudrate=19200") << QByteArray("Anzahl DRIX=500") << 0 << 63000 << 25200 << 252000;
    // An empty line differs from one without the key: no timer is touched, even though a count of
    // 3 is known from before.
    QTest::newRow("empty count line derives nothing")
        << QByteArray("Baudrate=9600") << QByteArray("") << 3 << 1000 << 777 << -1;
}

void TestSettingsFile::timersFromDriveCountAndRate() {
    QFETCH(QByteArray, rateLine);
    QFETCH(QByteArray, countLine);
    QFETCH(int, countBefore);
    QFETCH(int, timer8);
    QFETCH(int, timer3);
    QFETCH(int, timer9and11);
    auto s = std::make_unique<Shared>();
    s->DriveCount = countBefore;
    RecordingTarget t;
    readSettings(settingsFile({{4, rateLine}, {6, countLine}, {7, "DRIXNr=1,2,3,4,5,"}}), *s, t);
    QCOMPARE(t.timers[8], timer8);
    QCOMPARE(t.timers[3], timer3);
    if (timer9and11 < 0) {
        QCOMPARE(t.timers[9], 5000);
        QCOMPARE(t.timers[11], 6000);
    } else {
        QCOMPARE(t.timers[9], timer9and11);
        QCOMPARE(t.timers[11], timer9and11);
    }
}

void TestSettingsFile::rereadingDoesNotMultiplyThePollPeriod() {
    // 14400 makes the second read start from a different port rate setting than a listed rate
    // would, as the period then comes from the rate in use. The expected value is 3 drives x 200
    // ms = 600.
    const QByteArray file = settingsFile({{4, "Baudrate=14400"}, {6, "Anzahl DRIX=3"}, {7, "DRIXNr=1,2,3,"}});
    auto s = std::make_unique<Shared>();
    RecordingTarget t;
    readSettings(file, *s, t);
    // Kept before the second read. If the period were worked out from the interval already in the
    // timer, the second read would give 3 x 600 = 1800.
    const int first = t.timers[3];
    readSettings(file, *s, t);
    QCOMPARE(t.timers[3], first);
    QCOMPARE(first, 600);
}

void TestSettingsFile::addressList_data() {
    QTest::addColumn<QByteArray>("countLine");
    QTest::addColumn<QByteArray>("listLine");
    QTest::addColumn<QList<int>>("drives");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QByteArray>("driveAddress");
    QTest::addColumn<bool>("address200");

    // The count line is an upper limit and the list decides: with two addresses for a count of 3,
    // DriveCount drops to 2. In the next row the fourth address, 11, is dropped because the count
    // is 3.
    QTest::newRow("list shorter than the count")
        << QByteArray("Anzahl DRIX=3") << QByteArray("DRIXNr=5,7") << QList<int>{5, 7} << QStringList{"5", "7"}
        << QByteArray("5") << false;
    QTest::newRow("list longer than the count")
        << QByteArray("Anzahl DRIX=3") << QByteArray("DRIXNr=5,7,9,11") << QList<int>{5, 7, 9}
        << QStringList{"5", "7", "9"} << QByteArray("5") << false;
    QTest::newRow("trailing comma") << QByteArray("Anzahl DRIX=3") << QByteArray("DRIXNr=1,5,200,")
                                    << QList<int>{1, 5, 200} << QStringList{"1", "5", "200"} << QByteArray("1") << true;
    // The empty piece after the last comma is not an address, so it ends the list at three
    // although the count would allow a fourth.
    QTest::newRow("trailing comma, count one more")
        << QByteArray("Anzahl DRIX=4") << QByteArray("DRIXNr=1,5,200,") << QList<int>{1, 5, 200}
        << QStringList{"1", "5", "200"} << QByteArray("1") << true;
    // A first address of 0 is replaced by 1, but after it was offered as a choice. The choices
    // therefore hold both "0" and "1", while the drive table holds just the 1.
    QTest::newRow("address 0 becomes 1") << QByteArray("Anzahl DRIX=1") << QByteArray("DRIXNr=0") << QList<int>{1}
                                         << QStringList{"0", "1"} << QByteArray("1") << false;
    QTest::newRow("0 only matters as the first address")
        << QByteArray("Anzahl DRIX=2") << QByteArray("DRIXNr=4,0,") << QList<int>{4, 0} << QStringList{"4", "0"}
        << QByteArray("4") << false;
    // Reading stops at the first malformed address. The 9 behind it is well formed but is not
    // taken, so one typing error shortens the list from there on.
    QTest::newRow("malformed address ends the list") << QByteArray("Anzahl DRIX=3") << QByteArray("DRIXNr=5,x7,9")
                                                     << QList<int>{5} << QStringList{"5"} << QByteArray("5") << false;
    QTest::newRow("blanks before an address") << QByteArray("Anzahl DRIX=2") << QByteArray("DRIXNr= 5, 7")
                                              << QList<int>{5, 7} << QStringList{"5", "7"} << QByteArray("5") << false;
    QTest::newRow("malformed 200 is not taken") << QByteArray("Anzahl DRIX=2") << QByteArray("DRIXNr=5,200x")
                                                << QList<int>{5} << QStringList{"5"} << QByteArray("5") << false;
    // No address is read, yet the current address is still set from slot 1 of the drive table.
    // That slot holds the 8 the test put there, which is why "8" and not an empty text is
    // expected.
    QTest::newRow("no drives counted: list not read") << QByteArray("Anzahl DRIX=0") << QByteArray("DRIXNr=5,7")
                                                      << QList<int>{} << QStringList{} << QByteArray("8") << false;
    // The list ends before its first entry, so DriveCount becomes 0 although the count line says
    // 2, and the current address is again the old 8 from slot 1.
    QTest::newRow("first address malformed") << QByteArray("Anzahl DRIX=2") << QByteArray("DRIXNr=,7") << QList<int>{}
                                             << QStringList{} << QByteArray("8") << false;
}

void TestSettingsFile::addressList() {
    QFETCH(QByteArray, countLine);
    QFETCH(QByteArray, listLine);
    QFETCH(QList<int>, drives);
    QFETCH(QStringList, choices);
    QFETCH(QByteArray, driveAddress);
    QFETCH(bool, address200);
    auto s = std::make_unique<Shared>();
    // A value that appears in none of the lists, so a row expecting "8" shows that slot 1 was left
    // alone.
    s->DriveAddresses[1] = 8;  // left from before
    RecordingTarget t;
    readSettings(settingsFile({{6, countLine}, {7, listLine}}), *s, t);
    QCOMPARE(addresses(*s), drives);
    QCOMPARE(t.choices, choices);
    QCOMPARE(s->DriveAddress, driveAddress);
    QCOMPARE(t.combo, QString::fromLatin1(driveAddress));
    QCOMPARE(s->Address200Present, address200);
}

void TestSettingsFile::linesWithoutKeyChangeNothing() {
    auto s = std::make_unique<Shared>();
    s->DriveCount = 2;
    s->DriveAddresses[1] = 9;
    s->DriveAddresses[2] = 10;
    s->DriveAddress = "9";
    s->RS485Mode = true;
    s->HelpFileGerman = QStringLiteral("alt.hlp");
    s->HelpFileEnglish = QStringLiteral("old.hlp");
    s->InterfaceText = QStringLiteral("COM3:19200 Baud - address ");
    RecordingTarget t;
    readSettings(settingsFile({{3, "Port=4"},
                               {4, "Rate=9600"},
                               {5, "Handshake=1"},
                               {7, "Nr=5,7"},
                               {8, "rs485=0"},
                               {9, "HILFE=x"},
                               {10, ""}}),
                 *s, t);
    QCOMPARE(t.setComPortCalls, 0);
    QCOMPARE(t.rate, 19200);
    QVERIFY(!t.rtsCts.has_value());
    QCOMPARE(s->DriveCount, 2);
    QCOMPARE(addresses(*s), (QList<int>{9, 10}));
    QVERIFY(t.choices.isEmpty());
    QCOMPARE(s->DriveAddress, QByteArray("9"));
    QVERIFY(s->RS485Mode);
    QCOMPARE(s->HelpFileGerman, QStringLiteral("alt.hlp"));
    QCOMPARE(s->HelpFileEnglish, QStringLiteral("old.hlp"));
    QCOMPARE(s->InterfaceText, QStringLiteral("COM3:19200 Baud - address "));
}

void TestSettingsFile::helpNamesAreTakenExactly() {
    auto s = std::make_unique<Shared>();
    RecordingTarget t;
    // The byte 0xFC is the Latin-1 code for ü, so the name has to be decoded as Latin-1 and not as
    // UTF-8. The blanks at both ends belong to the name, and an empty value clears it instead of
    // keeping the old one.
    readSettings(settingsFile({{9, "DRIX_HILFE= DRIX Hilfe \xfc.hlp "}, {10, "DRIX_HELP="}}), *s, t);
    QCOMPARE(s->HelpFileGerman, QString::fromUtf8(" DRIX Hilfe ü.hlp "));
    QCOMPARE(s->HelpFileEnglish, QString());
}

void TestSettingsFile::missingFileOnlySwitchesSearchOn() {
    QTemporaryDir dir;
    auto s = std::make_unique<Shared>();
    s->Autoscan = 0;
    s->DriveCount = 4;
    s->InterfaceText = QStringLiteral("COM1:");
    RecordingTarget t;
    const RecordingTarget before = t;
    const SettingsReadResult r = readSettingsFile(dir.filePath(QStringLiteral("DRIX.ini")), *s, t);
    // A missing file is not an error: fileFound tells it apart from a file that is there but
    // cannot be read, which comes with an error text.
    QVERIFY(!r.fileFound);
    QVERIFY(r.error.isEmpty());
    // Nothing stored to connect to directly: the search runs.
    QCOMPARE(s->Autoscan, std::uint8_t(1));
    QCOMPARE(s->DriveCount, 4);
    QCOMPARE(s->InterfaceText, QStringLiteral("COM1:"));
    QCOMPARE(t.setComPortCalls, 0);
    QCOMPARE(t.timers, before.timers);
}

void TestSettingsFile::unreadableFileIsReported() {
    QTemporaryDir dir;
    // A folder with the file's name exists but cannot be opened for reading as a file. Unlike
    // taking away read permission, this also works when the tests run as root.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DRIX.ini")));
    auto s = std::make_unique<Shared>();
    s->Autoscan = 0;
    RecordingTarget t;
    const SettingsReadResult r = readSettingsFile(dir.filePath(QStringLiteral("DRIX.ini")), *s, t);
    QVERIFY(r.fileFound);
    QVERIFY(r.error.contains(QStringLiteral("DRIX.ini")));
    QCOMPARE(s->Autoscan, std::uint8_t(1));
    QCOMPARE(t.setComPortCalls, 0);
}

// What the file could not give is said, with the file's full path and what
// is used instead; a file with nothing usable in it means a search.
void TestSettingsFile::fallbackIsSaid_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");   // part of it; empty: none
    QTest::addColumn<QString>("notice");  // part of it; empty: none
    QTest::addColumn<int>("autoscan");
    QTest::newRow("good file") << settingsFile() << QString() << QString() << 0;
    // The literal is split after \x7f because the E that follows is a hex digit and would be drawn
    // into the escape. The length is given because of the zero bytes: 8 bytes, CRLF and the ten of
    // "Autoscan=0" make 20, without the last line end. That valid line must not be applied, so a
    // search is expected.
    QTest::newRow("binary file") << QByteArray("\x7f"
                                               "ELF\x02\x01\x00\x00\r\nAutoscan=0\r\n",
                                               20)
                                 << "not a text file" << QString() << 1;
    QTest::newRow("empty file") << QByteArray() << "holds none of the settings" << QString() << 1;
    QTest::newRow("another file's text") << QByteArray("[Settings]\r\nport=COM4\r\nspeed=9600\r\n")
                                         << "holds none of the settings" << QString() << 1;
    // A notice is milder than an error: the rest of the file is applied and Autoscan stays 0. The
    // three notice rows replace one line each and expect the text to quote that line and name what
    // is used instead.
    QTest::newRow("rate the drives do not run at")
        << settingsFile({{4, "Baudrate=14400"}}) << QString()
        << "Baudrate=14400: not a rate the drives run at, 19200 baud is used" << 0;
    QTest::newRow("handshake not a number") << settingsFile({{5, "Hardwarehandshake=ja"}}) << QString()
                                            << "Hardwarehandshake=ja: not a number, the setting stays as it was" << 0;
    QTest::newRow("port not a number") << settingsFile({{3, "COMPort=x4"}}) << QString()
                                       << "COMPort=x4: not a number, COM" << 0;
}

void TestSettingsFile::fallbackIsSaid() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QString, notice);
    QFETCH(int, autoscan);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).absoluteFilePath(QStringLiteral("DRIX.ini"));
    QFile f(path);
    // Opened without QIODevice::Text, so the bytes arrive as given and no platform changes the
    // line ends.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    auto s = std::make_unique<Shared>();
    RecordingTarget t;
    const SettingsReadResult r = readSettingsFile(path, *s, t);
    QCOMPARE(int(s->Autoscan), autoscan);
    // Comparing whether the texts are empty also catches a message that was not expected, which
    // the contains checks below would skip.
    QCOMPARE(r.error.isEmpty(), error.isEmpty());
    QCOMPARE(r.notice.isEmpty(), notice.isEmpty());
    if (!error.isEmpty()) {
        QVERIFY2(r.error.contains(error) && r.error.contains(path) && r.error.contains("searched for instead"),
                 qPrintable(r.error));
        QCOMPARE(t.setComPortCalls, 0);  // nothing of it applied
    }
    if (!notice.isEmpty()) QVERIFY2(r.notice.contains(notice) && r.notice.startsWith(path), qPrintable(r.notice));
}

void TestSettingsFile::writtenLines_data() {
    QTest::addColumn<int>("driveCount");
    QTest::addColumn<QList<int>>("drives");
    QTest::addColumn<QByteArray>("driveAddress");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("countLine");
    QTest::addColumn<QByteArray>("listLine");
    QTest::addColumn<QByteArray>("rateLine");

    QTest::newRow("one drive") << 1 << QList<int>{5} << QByteArray("5") << 9600 << QByteArray("Anzahl DRIX=1")
                               << QByteArray("DRIXNr=5") << QByteArray("Baudrate=9600");
    // From two drives on the list ends in a comma; a single drive has none. Reading accepts both
    // forms, as the rows of addressList show.
    QTest::newRow("three drives end in a comma")
        << 3 << QList<int>{1, 5, 200} << QByteArray("1") << 115200 << QByteArray("Anzahl DRIX=3")
        << QByteArray("DRIXNr=1,5,200,") << QByteArray("Baudrate=115200");
    // With no drive in the table the current address is stored as the one drive, so the count line
    // says 1 and not 0. A stored 0 would make reading skip the list.
    QTest::newRow("no drive known: the current address")
        << 0 << QList<int>{} << QByteArray("7") << 1200 << QByteArray("Anzahl DRIX=1") << QByteArray("DRIXNr=7")
        << QByteArray("Baudrate=1200");
    // The same replacement as when reading: a rate that is not listed is stored as 19200, so the
    // file does not carry 14400 on.
    QTest::newRow("unlisted rate stored as 19200")
        << 1 << QList<int>{1} << QByteArray("1") << 14400 << QByteArray("Anzahl DRIX=1") << QByteArray("DRIXNr=1")
        << QByteArray("Baudrate=19200");
}

void TestSettingsFile::writtenLines() {
    QFETCH(int, driveCount);
    QFETCH(QList<int>, drives);
    QFETCH(QByteArray, driveAddress);
    QFETCH(int, rate);
    QFETCH(QByteArray, countLine);
    QFETCH(QByteArray, listLine);
    QFETCH(QByteArray, rateLine);
    auto s = std::make_unique<Shared>();
    s->DriveCount = driveCount;
    for (int i = 0; i < drives.size(); ++i) s->DriveAddresses[i + 1] = drives[i];
    s->DriveAddress = driveAddress;
    // Has to come before settingsFileText: the text is made from the shared state, and the row
    // without drives expects the current address to count as a drive by then.
    prepareDrivesForWrite(*s);
    // Splitting at LF leaves the CR on each line, which is why the comparisons add "\r". Ten lines
    // ending in CRLF give 11 pieces, the last one empty. The braces hold port, rate and handshake,
    // in that order.
    const QList<QByteArray> lines = settingsFileText(*s, {3, rate, false}).split('\n');
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[3], rateLine + "\r");
    QCOMPARE(lines[5], countLine + "\r");
    QCOMPARE(lines[6], listLine + "\r");
}

void TestSettingsFile::wholeFileAsWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DRIX.ini"));
    auto s = std::make_unique<Shared>();
    s->DriveCount = 2;
    s->DriveAddresses[1] = 3;
    s->DriveAddresses[2] = 200;
    s->RS485Mode = true;
    s->HelpFileGerman = QStringLiteral("DRIX_HILFE_2008.hlp");
    // Goes in as UTF-8 source text and is expected in the file as the single byte 0xFC, the
    // encoding that helpNamesAreTakenExactly reads back.
    s->HelpFileEnglish = QString::fromUtf8("Hilfe ü.hlp");
    QCOMPARE(writeSettingsFile(path, *s, {12, 38400, true}), QString());
    QCOMPARE(readAll(path), QByteArray("DRIX Schnittstellendaten:\r\n"
                                       "Autoscan=0\r\n"
                                       "COMPort=12\r\n"
                                       "Baudrate=38400\r\n"
                                       "Hardwarehandshake=1\r\n"
                                       "Anzahl DRIX=2\r\n"
                                       "DRIXNr=3,200,\r\n"
                                       "RS485=1\r\n"
                                       "DRIX_HILFE=DRIX_HILFE_2008.hlp\r\n"
                                       "DRIX_HELP=Hilfe \xfc.hlp\r\n"));
}

void TestSettingsFile::roundTripOfThreeDrives() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DRIX.ini"));
    auto w = std::make_unique<Shared>();
    w->DriveCount = 3;
    w->DriveAddresses[1] = 1;
    w->DriveAddresses[2] = 5;
    w->DriveAddresses[3] = 200;
    w->HelpFileGerman = QStringLiteral("H.hlp");
    w->HelpFileEnglish = QStringLiteral("E.hlp");
    QCOMPARE(writeSettingsFile(path, *w, {4, 57600, false}), QString());

    // A fresh state and target, so what is compared below can come from the file and not from the
    // state that was written.
    auto r = std::make_unique<Shared>();
    RecordingTarget t;
    const SettingsReadResult result = readSettingsFile(path, *r, t);
    QVERIFY(result.fileFound && result.error.isEmpty());
    QCOMPARE(r->Autoscan, std::uint8_t(0));
    QCOMPARE(t.port, 4);
    QCOMPARE(t.rate, 57600);
    QCOMPARE(t.rtsCts, std::optional<bool>(false));
    QCOMPARE(addresses(*r), (QList<int>{1, 5, 200}));
    QVERIFY(r->Address200Present);
    QVERIFY(!r->RS485Mode);
    QCOMPARE(r->HelpFileGerman, QStringLiteral("H.hlp"));
    QCOMPARE(r->HelpFileEnglish, QStringLiteral("E.hlp"));
}

void TestSettingsFile::failedWriteKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DRIX.ini"));
    const QByteArray old = settingsFile();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    auto s = std::make_unique<Shared>();
    s->DriveCount = 3;
    // Slot 0 is a filler, as the drives count from slot 1: 1, 5 and 200 are drives 1 to 3.
    s->DriveAddresses = {0, 1, 5, 200};
    s->HelpFileGerman = QString(200, QLatin1Char('h'));

    // The disk "fills up" 40 bytes into the new file: the write is cut short.
    QString error;
    {
        // The heading with its line end takes 27 bytes and "Autoscan=0" with its own 12, so 40
        // bytes end one byte into the COMPort line. The limit object lives for this block alone,
        // so the checks below run after it is gone.
        const FileSizeLimit full(40);
        QVERIFY(full.ok());
        error = writeSettingsFile(path, *s, {3, 19200, false});
    }

    QVERIFY(!error.isEmpty());
    QVERIFY(error.contains(QStringLiteral("DRIX.ini")));
    QCOMPARE(readAll(path), old);
    // Hidden files are listed too, so a half-written temporary file left beside the settings would
    // be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"DRIX.ini"});
}

void TestSettingsFile::writeIntoMissingFolderIsReported() {
    QTemporaryDir dir;
    auto s = std::make_unique<Shared>();
    // The folder "fehlt" does not exist and is not created for the write. The settings passed are
    // defaults, since the write fails whatever they hold.
    const QString error = writeSettingsFile(dir.filePath(QStringLiteral("fehlt/DRIX.ini")), *s, {});
    QVERIFY(error.contains(QStringLiteral("DRIX.ini")));
}

void TestSettingsFile::addressListGeometry_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<int>("newWidth");
    QTest::addColumn<int>("newLabelLeft");
    // before: width 33, Label15 left 100
    QTest::newRow("empty list grows") << 0 << 15 << 33 << 100;
    // The height is compared with 170 before the 15 are added, so it may pass the limit once: 169
    // becomes 184. Starting at 0, the list grows in steps of 15 up to 180 and then stays there.
    QTest::newRow("just below 170 grows") << 169 << 184 << 33 << 100;
    // From 170 on the height stays and the width goes from 33 to 42 instead, with the label moving
    // from 100 to 115 to make room.
    QTest::newRow("170 widens and moves the label") << 170 << 170 << 42 << 115;
    QTest::newRow("taller widens and moves the label") << 180 << 180 << 42 << 115;
}

void TestSettingsFile::addressListGeometry() {
    QFETCH(int, height);
    QFETCH(int, newHeight);
    QFETCH(int, newWidth);
    QFETCH(int, newLabelLeft);
    const AddressListGeometry g = afterAddingAddress({height, 33, 100});
    QCOMPARE(g.listHeight, newHeight);
    QCOMPARE(g.listWidth, newWidth);
    QCOMPARE(g.labelLeft, newLabelLeft);
}

// Starts a QCoreApplication without a GUI, so the tests need no display; RecordingTarget stands in
// for the window. The moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
