// The device search's reply rules and per-rate tables.
#include "connection/LastSearch.h"
#include "connection/RateTables.h"
#include "connection/SearchReplies.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Drive addresses are stored from index 1 up to and including DriveCount, and slot 0 is left out.
// Copying them into a list lets a test compare count, order and values in one step.
QList<int> driveList(const Shared& s) {
    QList<int> list;
    for (int n = 1; n <= s.DriveCount; ++n) list << s.DriveAddresses[n];
    return list;
}

}

// Each slot builds its own data, so the tests do not depend on each other's order. A table and its
// test are tied by name alone: renaming one without the other leaves the test without rows to
// fetch.
class TestSearchRules : public QObject {
    Q_OBJECT

private slots:
    void scanAnswer_data();
    void scanAnswer();
    void addressQueryCompletion_data();
    void addressQueryCompletion();
    void addressAnswer_data();
    void addressAnswer();
    void rateOrder_data();
    void rateOrder();
    void lastSearchFile_data();
    void lastSearchFile();
    void lastSearchWriteCutShort();
    void ordering_data();
    void ordering();
    void addressAnswerIsStoredAndOrdered();
    void versionDate_data();
    void versionDate();
    void oldFirmware_data();
    void oldFirmware();
    void firmwareFinish_data();
    void firmwareFinish();

    void rateChain();
    void scanTables_data();
    void scanTables();
    void directConnectionLabel_data();
    void directConnectionLabel();
    void manualConfiguration_data();
    void manualConfiguration();
};

void TestSearchRules::scanAnswer_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("found");
    QTest::newRow("echo and ok") << QByteArray("#*quit\r\nok\n\r") << false << true;
    QTest::newRow("echo and ok0") << QByteArray("#200\r\nok0\n\r") << false << true;
    // The same bytes appear in the next row with the flag turned over, and the result turns with
    // it. After the long probe an ok counts only behind an echo; after the short probe a bare ok
    // is enough.
    QTest::newRow("ok without echo to the long probe") << QByteArray("ok\n\r") << false << false;
    QTest::newRow("ok without echo to the short probe") << QByteArray("ok\n\r") << true << true;
    QTest::newRow("echo, no ok yet") << QByteArray("#*quit\r\n") << false << false;
    // The looser rule for the short probe drops the need for an echo, not the need for an ok.
    QTest::newRow("echo, no ok yet, short probe") << QByteArray("#*quit\r\n") << true << false;
    QTest::newRow("line noise") << QByteArray("\x80\xff?") << true << false;
    // Noise and silence are tested with the short probe because it accepts more; what is refused
    // there has no echo to pass the stricter rule either.
    QTest::newRow("nothing") << QByteArray() << true << false;
}

void TestSearchRules::scanAnswer() {
    QFETCH(QByteArray, reply);
    QFETCH(bool, alternate);
    QFETCH(bool, found);
    QCOMPARE(scanAnswerFound(reply, alternate), found);
}

// The address column holds whatever the query named, either a drive number such as 200 or a
// parameter such as P1050. Which one it is decides what ends the reply: an ok or a value.
void TestSearchRules::addressQueryCompletion_data() {
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("rs485");
    QTest::addColumn<bool>("complete");
    QTest::newRow("echo and ok") << QByteArray("#200\r\nok\n\r") << QByteArray("200") << false << true;
    QTest::newRow("echo and ok4") << QByteArray("#7\r\nok4\n\r") << QByteArray("7") << false << true;
    // A complete and well-formed reply still does not count in RS-232 if its echo belongs to
    // another query, for instance a late answer to the one before.
    QTest::newRow("echo of another address") << QByteArray("#7\r\nok\n\r") << QByteArray("200") << false << false;
    // Replies arrive in pieces. These are the bytes of the first row without the closing LF CR,
    // and a digit could still follow the ok, so the query has to go on waiting.
    QTest::newRow("ok not yet ended") << QByteArray("#200\r\nok") << QByteArray("200") << false << false;
    // ok4 above is accepted and ok5 is not, so a check for "ok" plus any digit would be too loose.
    QTest::newRow("ok5 is no acknowledgement") << QByteArray("#200\r\nok5\n\r") << QByteArray("200") << false << false;
    QTest::newRow("address answers") << QByteArray("#*P1050?\r\nP1050=7\n\r") << QByteArray("P1050") << false << true;
    QTest::newRow("address answer without LF CR")
        << QByteArray("#*P1050?\r\nP1050=7") << QByteArray("P1050") << false << false;
    // With RS-485 there is no echo to compare, so the bare ok must do. The same bytes are refused
    // two rows further down when the flag says RS-232.
    QTest::newRow("bare ok in RS-485") << QByteArray("\nok\n\r") << QByteArray("200") << true << true;
    QTest::newRow("bare ok2 in RS-485") << QByteArray("\nok2\n\r") << QByteArray("200") << true << true;
    QTest::newRow("bare ok in RS-232") << QByteArray("\nok\n\r") << QByteArray("200") << false << false;
    // The query asks for P1051 and the reply names P1050. This row and the next differ only in the
    // mode flag, which shows that the name is checked in RS-232 alone.
    QTest::newRow("RS-485 answer need not name the address")
        << QByteArray("P1050=3\n\r") << QByteArray("P1051") << true << true;
    QTest::newRow("RS-232 answer must name the address")
        << QByteArray("P1050=3\n\r") << QByteArray("P1051") << false << false;
}

void TestSearchRules::addressQueryCompletion() {
    QFETCH(QByteArray, rx);
    QFETCH(QByteArray, address);
    QFETCH(bool, rs485);
    QFETCH(bool, complete);
    QCOMPARE(addressQueryComplete(rx, address, rs485), complete);
}

void TestSearchRules::addressAnswer_data() {
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<QList<int>>("addresses");
    QTest::newRow("one drive") << QByteArray("#*P1050?\r\nP1050=7\n\r") << QList<int>{7};
    // The parser keeps the order in which the drives answered. Sorting is a separate step, tested
    // under ordering.
    QTest::newRow("three drives in order received")
        << QByteArray("#*P1050?\r\nP1050=7\n\rP1050=200\n\rP1050=3\n\r") << QList<int>{7, 200, 3};
    QTest::newRow("RS-485, no echo") << QByteArray("P1050=12\n\rP1050=13\n\r") << QList<int>{12, 13};
    // 300 is 256 + 44, so the low 8 bits give 44.
    QTest::newRow("low 8 bits only") << QByteArray("P1050=300\n\r") << QList<int>{44};
    // 4294967553 is 2^32 + 257. It does not fit in 32 bits, yet must not be refused as an
    // overflow: the low 8 bits of 257 give 1.
    QTest::newRow("very long number, low 8 bits") << QByteArray("P1050=4294967553\n\r") << QList<int>{1};
    QTest::newRow("empty answer: lost, no drive") << QByteArray() << QList<int>{};
    QTest::newRow("echo only: lost, no drive") << QByteArray("#*P1050?\r\n") << QList<int>{};
    // An answer whose value cannot be read still makes an entry, with address 0, so the list
    // length matches the number of answers.
    QTest::newRow("value not a number") << QByteArray("P1050=**\n\r") << QList<int>{0};
    // An unfinished last answer is not thrown away; the digits that did arrive are taken as the
    // address.
    QTest::newRow("last answer cut off") << QByteArray("P1050=7\n\rP1050=20") << QList<int>{7, 20};
    QTest::newRow("answer without LF CR") << QByteArray("P1050=5") << QList<int>{5};
    QTest::newRow("noise after the last answer") << QByteArray("P1050=5\n\r\r\n") << QList<int>{5};
}

void TestSearchRules::addressAnswer() {
    QFETCH(QByteArray, rx);
    QFETCH(QList<int>, addresses);
    QCOMPARE(parseAddressAnswer(rx), addresses);
}

void TestSearchRules::ordering_data() {
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<QList<int>>("ordered");
    // A plain ascending sort would give 3, 7, 200 and fail this row: here 200 keeps the middle
    // place while 3 and 7 change sides. Anyone replacing the ordering with a library sort will be
    // stopped here.
    QTest::newRow("7 200 3") << QList<int>{7, 200, 3} << QList<int>{3, 200, 7};
    QTest::newRow("200 1 2") << QList<int>{200, 1, 2} << QList<int>{1, 2, 200};
    QTest::newRow("ascending without 200") << QList<int>{9, 4, 6, 1} << QList<int>{1, 4, 6, 9};
    QTest::newRow("single drive") << QList<int>{200} << QList<int>{200};
    QTest::newRow("two drives with 200 first") << QList<int>{200, 5} << QList<int>{5, 200};
}

void TestSearchRules::ordering() {
    QFETCH(QList<int>, found);
    QFETCH(QList<int>, ordered);
    // The function works on slots 1 to count, hence one element more than kMaxDrives and the shift
    // by one when copying in and out. A row must not list more than kMaxDrives addresses.
    std::array<int, kMaxDrives + 1> a{};
    for (int i = 0; i < found.size(); ++i) a[i + 1] = found[i];
    orderDriveAddresses(a, int(found.size()));
    QList<int> result;
    for (int i = 1; i <= found.size(); ++i) result << a[i];
    QCOMPARE(result, ordered);
}

void TestSearchRules::addressAnswerIsStoredAndOrdered() {
    auto s = std::make_unique<Shared>();
    // This joins the two steps tested singly above: the reply parses to 7, 200, 3 and must end up
    // in Shared as 3, 200, 7, with the flag for address 200 set along the way.
    takeAddressAnswer(*s, "#*P1050?\r\nP1050=7\n\rP1050=200\n\rP1050=3\n\r");
    QCOMPARE(driveList(*s), (QList<int>{3, 200, 7}));
    QVERIFY(s->Address200Present);

    auto many = std::make_unique<Shared>();
    QByteArray flood;
    // 300 answers, numbered 0 to 249 and then 0 to 49 again, are more than the drive table holds.
    // Storing must stop at kMaxDrives, or it would write past the end of the array.
    for (int i = 0; i < 300; ++i) flood += "P1050=" + QByteArray::number(i % 250) + "\n\r";
    takeAddressAnswer(*many, flood);
    QCOMPARE(many->DriveCount, kMaxDrives);
    // Address 200 comes as the 201st answer. The flag has to stay off, so it speaks for the drives
    // that were stored and not for everything received.
    QVERIFY(!many->Address200Present);
}

void TestSearchRules::versionDate_data() {
    QTest::addColumn<QByteArray>("rx");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("date");
    // The six digits are rearranged: 12 10 05 becomes 10 12 05, read as the number 101205. Numbers
    // built this way are what isOldFirmware and the firmware plan compare.
    QTest::newRow("digits 3-4, 1-2, 5-6") << QByteArray("#1ver\r\nVersion 121005\r\n") << true << 101205;
    // 12 05 03 becomes 05 12 03. As a number it loses the zero and is 51203, the very limit tested
    // in oldFirmware_data.
    QTest::newRow("leading zero drops") << QByteArray("Version 120503\r") << true << 51203;
    QTest::newRow("wait for the CR") << QByteArray("#1ver\r\nVersion 1210") << false << 0;
    QTest::newRow("wait for the date") << QByteArray("Version ") << false << 0;
    QTest::newRow("no Version yet") << QByteArray("#1ver\r\n") << false << 0;
    QTest::newRow("text after the date ignored") << QByteArray("Version 990101 DRIX\r") << true << 19901;
    // A line that ended is complete even when its date is too short. It yields 0, which the old
    // firmware test counts as old.
    QTest::newRow("short date reads as 0") << QByteArray("Version 12\r") << true << 0;
    // Digits 3-4 are 05 and digits 1-2 are 12, and nothing is left for the last pair, so 0512 is
    // read as 512.
    QTest::newRow("four digits: month and day only") << QByteArray("Version 1205\r") << true << 512;
    // The first 1 is passed over in place of the blank, leaving 21005. Digits 3-4 are 00, digits
    // 1-2 are 21 and a single 5 remains: 00215, read as 215.
    QTest::newRow("the character after the word is passed over") << QByteArray("Version121005\r") << true << 215;
    // The CR is used up as the character after the word, so no line end is left to find and the
    // reply stays incomplete.
    QTest::newRow("CR right after the word is passed over") << QByteArray("Version\r") << false << 0;
}

void TestSearchRules::versionDate() {
    QFETCH(QByteArray, rx);
    QFETCH(bool, complete);
    QFETCH(int, date);
    const VersionDate d = versionDateNumber(rx);
    QCOMPARE(d.complete, complete);
    // While the reply is incomplete the date number has no meaning, so the 0 in those rows is not
    // compared.
    if (complete) QCOMPARE(d.dateNumber, date);
}

// Firmware is old at both ends of the number range: below 51203 and from 990000 upwards. The rows
// sit on either side of each limit, so a < turned into <= shows up at once.
void TestSearchRules::oldFirmware_data() {
    QTest::addColumn<int>("date");
    QTest::addColumn<bool>("old");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("51202") << 51202 << true;
    QTest::newRow("51203") << 51203 << false;
    QTest::newRow("989999") << 989999 << false;
    QTest::newRow("990000") << 990000 << true;
}

void TestSearchRules::oldFirmware() {
    QFETCH(int, date);
    QFETCH(bool, old);
    QCOMPARE(isOldFirmware(date), old);
}

void TestSearchRules::firmwareFinish_data() {
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<QList<int>>("dates");
    QTest::addColumn<QList<int>>("p1127");
    QTest::addColumn<int>("done");
    // 60101 and 80101 lie in the current range, 40101 is below 51203 and counts as old. Only
    // drives 1 and 2 go on the P1127 list, and the done address is the last of these, 2, not the
    // last drive, 3.
    QTest::newRow("two current, one old")
        << QList<int>{1, 2, 3} << QList<int>{60101, 80101, 40101} << QList<int>{1, 2} << 2;
    QTest::newRow("old first") << QList<int>{4, 9, 200} << QList<int>{10101, 60101, 70101} << QList<int>{9, 200} << 200;
    // 10101 is below the lower limit and 990101 above the upper one, so the P1127 list stays
    // empty. The done address then falls back to the last drive, 9.
    QTest::newRow("all old") << QList<int>{4, 9} << QList<int>{10101, 990101} << QList<int>{} << 9;
}

void TestSearchRules::firmwareFinish() {
    QFETCH(QList<int>, addresses);
    QFETCH(QList<int>, dates);
    QFETCH(QList<int>, p1127);
    QFETCH(int, done);
    auto s = std::make_unique<Shared>();
    FirmwareDateTable table{};
    s->DriveCount = int(addresses.size());
    // Slot 0 of the date table holds the number of drives, and the dates start at 1. Slot i of the
    // table belongs to slot i of DriveAddresses, so both must be filled in step.
    table[0] = s->DriveCount;
    for (int i = 0; i < addresses.size(); ++i) {
        s->DriveAddresses[i + 1] = addresses[i];
        table[i + 1] = dates[i];
    }
    const FirmwareFinish plan = planFirmwareFinish(table, *s);
    QCOMPARE(plan.p1127Addresses, p1127);
    QCOMPARE(plan.doneAddress, done);
}

void TestSearchRules::rateChain() {
    // The chain is followed until it returns 0. The limit of 20 entries turns a chain that runs in
    // a circle into a failed comparison instead of an endless loop.
    QList<int> chain{19200};
    while (chain.last() != 0 && chain.size() < 20) chain << nextSearchRate(chain.last());
    QCOMPARE(chain, (QList<int>{19200, 38400, 57600, 115200, 9600, 4800, 2400, 1200, 0}));
    // A rate outside the chain leads back to its start.
    QCOMPARE(nextSearchRate(14400), 19200);
}

// Slower rates get longer timers. timer3Base stops falling at 250 from 9600 on, while timer16
// keeps going down to 300 at 115200, so the two cannot be derived from one another.
void TestSearchRules::scanTables_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("interfaceText");
    QTest::addColumn<int>("timer3");
    QTest::addColumn<int>("timer16");
    QTest::newRow("1200") << 1200 << "COM3:1200 Baud - address " << 800 << 2500;
    QTest::newRow("2400") << 2400 << "COM3:2400 Baud - address " << 400 << 2000;
    QTest::newRow("4800") << 4800 << "COM3:4800 Baud - address " << 300 << 1500;
    QTest::newRow("9600") << 9600 << "COM3:9600 Baud - address " << 250 << 1000;
    QTest::newRow("19200") << 19200 << "COM3:19200 Baud - address " << 250 << 500;
    QTest::newRow("38400") << 38400 << "COM3:38400 Baud - address " << 250 << 500;
    QTest::newRow("57600") << 57600 << "COM3:57600 Baud - address " << 250 << 400;
    QTest::newRow("115200") << 115200 << "COM3:115200 Baud - address " << 250 << 300;
}

void TestSearchRules::scanTables() {
    QFETCH(int, rate);
    QFETCH(QString, interfaceText);
    QFETCH(int, timer3);
    QFETCH(int, timer16);
    QCOMPARE(searchInterfaceText(QStringLiteral("COM3"), rate), interfaceText);
    const SearchRateTimers t = searchRateTimers(rate);
    QCOMPARE(t.timer3Base, timer3);
    QCOMPARE(t.timer16, timer16);
}

void TestSearchRules::directConnectionLabel_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("label");
    QTest::newRow("1200") << 1200 << "COM2:1200 Baud - address ";
    QTest::newRow("9600") << 9600 << "COM2:9600 Baud - address ";
    QTest::newRow("57600") << 57600 << "COM2:57600 Baud - address ";
    // The label for 115200 differs from the others by one blank, so it cannot come from the same
    // pattern as the rest. The comparison is exact, and evening out the text would fail this row.
    QTest::newRow("115200 has no blank before the dash") << 115200 << "COM2:115200 Baud- address ";
}

void TestSearchRules::directConnectionLabel() {
    QFETCH(int, rate);
    QFETCH(QString, label);
    // The leading :: is needed: inside the class the test slot of the same name hides the free
    // function.
    QCOMPARE(::directConnectionLabel(2, rate), label);
}

// The label does not simply right-align the rate: below 10000 two blanks follow the colon, even
// for 600, and from 14400 up there is one. timer9 is 3000 up to 4800 and 0 from 9600 on; the
// watchdog is 2000 throughout.
void TestSearchRules::manualConfiguration_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("timer1");
    QTest::addColumn<int>("timer3");
    QTest::addColumn<int>("timer9");
    QTest::addColumn<int>("watchdog");
    QTest::newRow("1200") << 1200 << "COM4:  1200 baud - address" << 500 << 400 << 3000 << 2000;
    QTest::newRow("4800") << 4800 << "COM4:  4800 baud - address" << 400 << 300 << 3000 << 2000;
    QTest::newRow("9600") << 9600 << "COM4:  9600 baud - address" << 400 << 250 << 0 << 2000;
    QTest::newRow("19200") << 19200 << "COM4: 19200 baud - address" << 400 << 200 << 0 << 2000;
    QTest::newRow("38400") << 38400 << "COM4: 38400 baud - address" << 400 << 100 << 0 << 2000;
    QTest::newRow("57600") << 57600 << "COM4: 57600 baud - address" << 400 << 100 << 0 << 2000;
    QTest::newRow("115200") << 115200 << "COM4: 115200 baud - address" << 400 << 100 << 0 << 2000;
    // A rate without settings of its own takes those of the next lower one: 2400 uses 1200's and
    // 14400 uses 9600's. Below the lowest, 600 also gets 1200's. The label still shows the rate
    // that was asked for.
    QTest::newRow("2400 between 1200 and 4800") << 2400 << "COM4:  2400 baud - address" << 500 << 400 << 3000 << 2000;
    QTest::newRow("14400 as 9600") << 14400 << "COM4: 14400 baud - address" << 400 << 250 << 0 << 2000;
    QTest::newRow("600 as 1200") << 600 << "COM4:  600 baud - address" << 500 << 400 << 3000 << 2000;
    QTest::newRow("230400 as 115200") << 230400 << "COM4: 230400 baud - address" << 400 << 100 << 0 << 2000;
}

void TestSearchRules::manualConfiguration() {
    QFETCH(int, rate);
    QFETCH(QString, label);
    QFETCH(int, timer1);
    QFETCH(int, timer3);
    QFETCH(int, timer9);
    QFETCH(int, watchdog);
    const ManualRateSettings m = manualRateSettings(4, rate);
    QCOMPARE(m.label2, label);
    QCOMPARE(m.timer1, timer1);
    QCOMPARE(m.timer3, timer3);
    QCOMPARE(m.timer9, timer9);
    QCOMPARE(m.watchdog, watchdog);
}

void TestSearchRules::rateOrder_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("usual start") << 19200 << QList<int>{19200, 38400, 57600, 115200, 9600, 4800, 2400, 1200};
    // The remembered rate moves to the front and is taken out of its usual place, so each rate is
    // tried once and the rest keep their order.
    QTest::newRow("last found at 57600") << 57600 << QList<int>{57600, 19200, 38400, 115200, 9600, 4800, 2400, 1200};
    QTest::newRow("the last rate of the chain")
        << 1200 << QList<int>{1200, 19200, 38400, 57600, 115200, 9600, 4800, 2400};
    // A rate the search does not know must not be added; the usual order comes back unchanged.
    QTest::newRow("not a search rate") << 14400 << QList<int>{19200, 38400, 57600, 115200, 9600, 4800, 2400, 1200};
}

void TestSearchRules::rateOrder() {
    QFETCH(int, first);
    QFETCH(QList<int>, order);
    QCOMPARE(searchRateOrder(first), order);
}

void TestSearchRules::lastSearchFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("port");  // 0: nothing remembered
    QTest::addColumn<int>("rate");
    QTest::newRow("as written") << QByteArray("Port=COM4\r\nBaudrate=57600\r\n") << 4 << 57600;
    QTest::newRow("LF only") << QByteArray("Port=COM12\nBaudrate=9600\n") << 12 << 9600;
    // Port and rate count only together. COM4 is readable here, but with an unusable rate the
    // whole entry is dropped, not just the rate.
    QTest::newRow("rate the search does not try") << QByteArray("Port=COM4\r\nBaudrate=14400\r\n") << 0 << 0;
    QTest::newRow("no port") << QByteArray("Baudrate=9600\r\n") << 0 << 0;
    QTest::newRow("port not a number") << QByteArray("Port=COMx\r\nBaudrate=9600\r\n") << 0 << 0;
    QTest::newRow("binary") << QByteArray("\xff\x80Port=\x01") << 0 << 0;
}

void TestSearchRules::lastSearchFile() {
    QFETCH(QByteArray, text);
    QFETCH(int, port);
    QFETCH(int, rate);
    QTemporaryDir dir;
    const QString path = dir.filePath("last-search.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the buffered bytes; without it the read through the path below could find an
    // empty file.
    f.close();
    const std::optional<LastSearch> last = readLastSearch(path);
    // Port 0 in the table marks the rows where nothing may come back, so the optional must hold a
    // value exactly when the port is not 0.
    QCOMPARE(last.has_value(), port != 0);
    if (last) QCOMPARE(*last, (LastSearch{port, rate}));
    // What is written reads back the same.
    if (last) {
        // The folder "again" does not exist yet, so the writer has to create it. An empty return
        // string means the write succeeded.
        QVERIFY(writeLastSearch(dir.filePath("again/last-search.ini"), *last).isEmpty());
        QCOMPARE(readLastSearch(dir.filePath("again/last-search.ini")), last);
    }
    // A missing file is the normal state before the first search and simply gives no value.
    QVERIFY(!readLastSearch(dir.filePath("absent.ini")));
}

// The disk fills up while the new find is written: the old file stays
// byte for byte, nothing else is left behind, and the caller gets the reason.
void TestSearchRules::lastSearchWriteCutShort() {
    QTemporaryDir dir;
    const QString path = dir.filePath("last-search.ini");
    QVERIFY(writeLastSearch(path, {4, 57600}).isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    QString error;
    {
        // The block keeps the limit object alive for this one write. "Port=COM12" alone fills the
        // 10 bytes, so the new content cannot fit and the write must break off partway.
        FileSizeLimit full(10);
        // If the limit could not be set, the write would succeed and the test would say nothing
        // about a full disk.
        QVERIFY(full.ok());
        error = writeLastSearch(path, {12, 115200});
    }
    QVERIFY(error.contains("last-search.ini"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // Hidden files are listed too, so that a half-written temporary file with a leading dot would
    // be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"last-search.ini"});
}

QTEST_GUILESS_MAIN(TestSearchRules)
#include "test_search_rules.moc"
