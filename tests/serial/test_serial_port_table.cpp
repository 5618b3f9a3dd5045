// The port table: explicit entries from DRIX_PORTS and ports.ini, warnings
// for malformed or repeated ones, and the numbering of devices found.
#include "SerialTestSupport.h"
#include "serial/ById.h"
#include "serial/DeviceScan.h"
#include "serial/PortTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns the list into one string such as "7=/dev/ttyUSB0;9=/tmp/drix/sim0", so that a failed
// comparison shows the whole table. The list order is kept and therefore checked too; an empty
// list gives an empty string. The path is filled in last, so a percent sign in it is not taken for
// a placeholder.
QString describe(const QList<PortMapping>& list) {
    QStringList out;
    for (const PortMapping& m : list) out << QStringLiteral("%1=%2").arg(m.Number).arg(m.Path);
    return out.join(';');
}

// Same form for the table's own map, which QMap walks in ascending port number whatever the order
// of assignment.
QString describe(const QMap<int, QString>& map) {
    QStringList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) out << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    return out.join(';');
}

// Makes an empty regular file, the counterpart to a character device in the tests below. An
// existing file would be emptied; the destructor closes it.
bool touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

}  // namespace

// Follows port table entries from text to numbers. The parsing tests feed strings to
// ParsePortsVariable() and ParsePortsFile(), which return the good entries and append a warning
// for each rejected one; MergePortMappings() joins the two sources, and PortTable adds the devices
// found. The device tests build a small dev and sysfs tree in a temporary folder, with links to a
// pseudo-terminal standing for serial devices.
class TestSerialPortTable : public QObject {
    Q_OBJECT
private slots:
    void portsVariable_data();
    void portsVariable();
    void portsFile();
    void variableWinsOverFile();
    void fileFullOfBadLines_data();
    void fileFullOfBadLines();
    void numbering();
    void findDevices();
    void devicePresence();
    void stableNames();
};

void TestSerialPortTable::portsVariable_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<int>("warningCount");
    // Each of these has to occur somewhere in the joined warnings; the exact wording is left open.
    QTest::addColumn<QStringList>("warningsContain");
    QTest::newRow("two entries") << "COM7=/dev/ttyUSB0,COM9=/tmp/drix/sim0"
                                 << "7=/dev/ttyUSB0;9=/tmp/drix/sim0" << 0 << QStringList{};
    // Blanks around names and paths, lower case and an empty last entry are all accepted without a
    // warning.
    QTest::newRow("spaces, case, trailing comma") << " com2 = /dev/ttyS1 , COM12=inproc:a ,"
                                                  << "2=/dev/ttyS1;12=inproc:a" << 0 << QStringList{};
    // A path without a slash is completed with the device folder passed to the parser, here
    // /fakedev.
    QTest::newRow("bare name from device folder") << "COM3=ttyACM0"
                                                  << "3=/fakedev/ttyACM0" << 0 << QStringList{};
    QTest::newRow("empty") << ""
                           << "" << 0 << QStringList{};
    // A bad entry costs only itself: the entry after it is still taken.
    QTest::newRow("no number") << "COM=/dev/x,COM1=/dev/y"
                               << "1=/dev/y" << 1 << QStringList{"\"COM=/dev/x\""};
    QTest::newRow("not COMn") << "ttyUSB0,COM1=/dev/y"
                              << "1=/dev/y" << 1 << QStringList{"\"ttyUSB0\"", "COMn=path"};
    QTest::newRow("number 0") << "COM0=/dev/a"
                              << "" << 1 << QStringList{"\"COM0=/dev/a\"", "1 to 99"};
    // 99 is the highest number taken, 100 the first one refused.
    QTest::newRow("number 100") << "COM100=/dev/a,COM99=/dev/b"
                                << "99=/dev/b" << 1 << QStringList{"\"COM100=/dev/a\""};
    // The in-process prefix without a name after it counts as no path, just like an empty
    // right-hand side.
    QTest::newRow("no path") << "COM5=,COM6=inproc:"
                             << "" << 2 << QStringList{"\"COM5=\"", "\"COM6=inproc:\""};
    // The first entry keeps the number, and the warning names the path that holds it.
    QTest::newRow("number twice") << "COM1=/dev/a,COM1=/dev/b"
                                  << "1=/dev/a" << 1 << QStringList{"COM1 ignored", "/dev/a"};
    // One device may have only one number, so the second entry is dropped even though COM2 is
    // free.
    QTest::newRow("path twice") << "COM1=/dev/a,COM2=/dev/a"
                                << "1=/dev/a" << 1 << QStringList{"COM2=/dev/a ignored"};
}

void TestSerialPortTable::portsVariable() {
    QFETCH(QString, value);
    QFETCH(QStringList, warningsContain);
    QStringList warnings;
    const auto list = ParsePortsVariable(value, "/fakedev", warnings);
    QTEST(describe(list), "mappings");
    QTEST(int(warnings.size()), "warningCount");
    for (const QString& w : warningsContain) QVERIFY2(warnings.join('\n').contains(w), qPrintable(warnings.join('\n')));
    // Each warning starts with its source, because warnings from the variable and the file end up
    // in one list.
    for (const QString& w : warnings) QVERIFY(w.startsWith("DRIX_PORTS"));
}

void TestSerialPortTable::portsFile() {
    QStringList warnings;
    const QString text = "; our ports\r\nCOM1=/dev/ttyUSB0\r\n\r\n# simulator\r\nCOM2 "
                         "/dev/x\r\nCOM3=inproc:sim\r\nCOM1=/dev/ttyUSB1\r\n";
    const auto list = ParsePortsFile(text, "ports.ini", "/dev", warnings);
    QCOMPARE(describe(list), QString("1=/dev/ttyUSB0;3=inproc:sim"));
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings[0].startsWith("ports.ini line 5") && warnings[0].contains("\"COM2 /dev/x\""),
             qPrintable(warnings[0]));
    QVERIFY2(warnings[1].startsWith("ports.ini line 7") && warnings[1].contains("ports.ini line 2"),
             qPrintable(warnings[1]));
}

void TestSerialPortTable::variableWinsOverFile() {
    QStringList warnings;
    const auto env = ParsePortsVariable("COM1=/dev/a,COM2=/dev/b", "/dev", warnings);
    const auto file = ParsePortsFile("COM1=/dev/c\nCOM3=/dev/b\nCOM4=/dev/d\n", "ports.ini", "/dev", warnings);
    // The file loses an entry in two ways: its COM1 clashes by number, and its COM3 names /dev/b,
    // which the variable already has as COM2. COM4 clashes with neither and is added. The warnings
    // still give the file's line numbers, so a mapping has to carry its origin up to this point.
    const auto merged = MergePortMappings(env, file, warnings);
    QCOMPARE(describe(merged), QString("1=/dev/a;2=/dev/b;4=/dev/d"));
    QCOMPARE(warnings.size(), 2);
    QVERIFY(warnings[0].contains("ports.ini line 1") && warnings[0].contains("DRIX_PORTS"));
    QVERIFY(warnings[1].contains("ports.ini line 2") && warnings[1].contains("already COM2"));
}

// A ports.ini of bad lines (a binary file, a copy of something else) is one
// message naming the first few lines, its control bytes made visible.
void TestSerialPortTable::fileFullOfBadLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: no message at all
    QTest::newRow("good file") << QString("COM1=/dev/ttyUSB0\n") << QString();
    QTest::newRow("one bad line") << QString("COM1=/dev/ttyUSB0\nCOM2 /dev/x\n")
                                  << QString("ports.ini line 2: entry \"COM2 /dev/x\" ignored: expected COMn=path");
    // The first three problems are written out and the rest only counted, 5 - 3 = 2. A single
    // problem, as in the row above, comes without the heading.
    QTest::newRow("five bad lines") << QString("a\nb\nc\nd\ne\n")
                                    << QString("The port table (DRIX_PORTS, ports.ini) has 5 problems:\n"
                                               "  ports.ini line 1: entry \"a\" ignored: expected COMn=path\n"
                                               "  ports.ini line 2: entry \"b\" ignored: expected COMn=path\n"
                                               "  ports.ini line 3: entry \"c\" ignored: expected COMn=path\n"
                                               "  and 2 more.");
    // The literal is split after \x02 because the E of "ELF" is a hex digit and would otherwise
    // become part of the escape.
    QTest::newRow("binary line") << QString::fromLatin1("\x01\x02"
                                                        "ELF\x1b[2J\n")
                                 << QString(
                                        "ports.ini line 1: entry \"<01><02>ELF<1B>[2J\" ignored: expected COMn=path");
    // Of the 200 characters the first 40 are shown, followed by an ellipsis.
    QTest::newRow("long line cut short") << QString(200, QLatin1Char('x')) + "\n"
                                         << QString("ports.ini line 1: entry \"%1\u2026\" ignored: expected COMn=path")
                                                .arg(QString(40, QLatin1Char('x')));
}

void TestSerialPortTable::fileFullOfBadLines() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QStringList warnings;
    // The entries are of no interest here, only the warnings, which are then turned into the one
    // message.
    ParsePortsFile(text, "ports.ini", "/dev", warnings);
    QCOMPARE(PortTableWarningText(warnings), message);
}

void TestSerialPortTable::numbering() {
    PortTable t;
    QStringList warnings;
    t.setExplicit(ParsePortsVariable("COM1=/x/a,COM3=/x/b", "/x", warnings));
    // An explicitly named device is not numbered a second time.
    QVERIFY(t.assign({"/d/ttyUSB0", "/x/a", "/d/ttyUSB1", "/d/ttyACM0"}).isEmpty());
    // Found devices take the lowest free numbers in the order given: 1 and 3 are explicit, so
    // ttyUSB0 gets 2, ttyUSB1 gets 4 and ttyACM0 gets 5. The explicit /x/b is listed although it
    // was not among the devices found.
    QCOMPARE(describe(t.entries()), QString("1=/x/a;2=/d/ttyUSB0;3=/x/b;4=/d/ttyUSB1;5=/d/ttyACM0"));
    // ttyUSB1 unplugged, a new device comes: it does not take ttyUSB1's number.
    t.assign({"/d/ttyUSB0", "/d/ttyACM0", "/d/ttyACM1"});
    // Number 4 stays reserved for the absent ttyUSB1, so ttyACM1 gets 6, and ttyACM0 keeps 5
    // rather than moving up.
    QCOMPARE(describe(t.entries()), QString("1=/x/a;2=/d/ttyUSB0;3=/x/b;5=/d/ttyACM0;6=/d/ttyACM1"));
    QVERIFY(t.pathOf(4).isEmpty());
    // Plugged in again, it gets its number back.
    t.assign({"/d/ttyUSB0", "/d/ttyUSB1", "/d/ttyACM0", "/d/ttyACM1"});
    QCOMPARE(t.pathOf(4), QString("/d/ttyUSB1"));

    // Numbers run out at 99.
    PortTable full;
    QList<PortMapping> all;
    // 98 explicit entries leave just one number, 99, for the two devices assigned below; the
    // second one gets a warning instead of a number.
    for (int n = 1; n <= 98; ++n) all << PortMapping{n, QStringLiteral("/x/p%1").arg(n), "test"};
    full.setExplicit(all);
    const QStringList w = full.assign({"/d/ttyUSB0", "/d/ttyUSB1"});
    QCOMPARE(full.pathOf(99), QString("/d/ttyUSB0"));
    QCOMPARE(w.size(), 1);
    QVERIFY(w[0].contains("/d/ttyUSB1"));
}

void TestSerialPortTable::findDevices() {
    // Device nodes cannot normally be created without privileges, so links to this slave serve as
    // the character devices. It has to stay open for as long as they are used.
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir root;
    const QString dev = root.filePath("dev"), sys = root.filePath("sys");
    QVERIFY(QDir().mkpath(dev));
    struct Fake {
        const char* name;
        bool hardware;     // sysfs has a device link
        const char* type;  // UART type, nullptr for none
        // False makes a regular file of that name instead of a link to the terminal.
        bool charDevice;
    };
    // Four of the eleven must be left out: ttyS3 has UART type 0, ttyS4 has no type, tty5 has no
    // device link in sysfs and ttyUSB9 is a regular file. A ttyUSB device needs no type entry,
    // unlike ttyS. The names are out of order on purpose, to exercise the sorting.
    const Fake fakes[] = {
        {"ttyS10", true, "4", true},      {"ttyS2", true, "4", true},        {"ttyS3", true, "0", true},
        {"ttyS4", true, nullptr, true},   {"ttyUSB1", true, nullptr, true},  {"ttyUSB0", true, nullptr, true},
        {"ttyACM0", true, nullptr, true}, {"ttyAMA0", true, nullptr, true},  {"rfcomm0", true, nullptr, true},
        {"tty5", false, nullptr, true},   {"ttyUSB9", true, nullptr, false},
    };
    for (const Fake& f : fakes) {
        const QString path = dev + '/' + f.name;
        QVERIFY(f.charDevice ? QFile::link(pty.slavePath(), path) : touch(path));
        QVERIFY(QDir().mkpath(sys + "/class/tty/" + f.name));
        if (f.hardware) QVERIFY(QDir().mkpath(sys + "/class/tty/" + f.name + "/device"));
        if (f.type) {
            QFile t(sys + "/class/tty/" + f.name + "/type");
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(QByteArray(f.type) + '\n');
        }
    }
    QStringList names;
    for (const QString& p : FindSerialDevices(dev, sys)) names << QFileInfo(p).fileName();
    // Sorted by kind of device first and then by number, so ttyS2 comes before ttyS10, which a
    // plain text sort would reverse.
    QCOMPARE(names, (QStringList{"ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1", "ttyACM0", "rfcomm0", "ttyAMA0"}));
    // Device files alone are not enough: without the sysfs tree nothing is reported.
    QVERIFY(FindSerialDevices(dev, root.filePath("nosys")).isEmpty());
}

void TestSerialPortTable::devicePresence() {
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir dir;
    const QString link = dir.filePath("sim0");
    QVERIFY(QFile::link(pty.slavePath(), link));
    QVERIFY(IsSerialDevicePresent(pty.slavePath(), "/sys"));
    QVERIFY(IsSerialDevicePresent(link, "/sys"));
    QVERIFY(!DeviceAccessProblem(link, "/sys").isError());
    QVERIFY(touch(dir.filePath("plain")));
    QVERIFY(!IsSerialDevicePresent(dir.filePath("plain"), "/sys"));
    QCOMPARE(DeviceAccessProblem(dir.filePath("plain"), "/sys").Fault, PortFault::NotSerial);
    QCOMPARE(DeviceAccessProblem(dir.filePath("missing"), "/sys").Fault, PortFault::Missing);
    // The null device is a character device but not a serial one, and telling that apart needs the
    // real sysfs, which some containers do not mount.
    if (QFileInfo::exists("/sys/dev/char")) {
        QVERIFY(!IsSerialDevicePresent("/dev/null", "/sys"));
        QCOMPARE(DeviceAccessProblem("/dev/null", "/sys").Fault, PortFault::NotSerial);
    }
    // The target "gone" is not created, so the link itself exists but leads nowhere; presence is
    // judged by the target.
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    QVERIFY(!IsSerialDevicePresent(dir.filePath("dangling"), "/sys"));
}

// What the port chooser shows for each kind of table path.
void TestSerialPortTable::stableNames() {
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir dir;
    const QString byId = dir.filePath("by-id");
    QVERIFY(QDir().mkpath(byId));
    const QString usb = byId + "/usb-Prolific_PL2303-if00-port0";
    QVERIFY(QFile::link(pty.slavePath(), usb));
    // Stands for an adapter that was pulled out: the by-id name is still there, its device is not.
    QVERIFY(QFile::link(dir.filePath("nothing"), byId + "/usb-gone-if00-port0"));
    QVERIFY(QFile::link(pty.slavePath(), dir.filePath("sim0")));
    // A folder without links, for the cases where the by-id lookup must find nothing.
    QTemporaryDir empty;
    const QString dev = pty.slavePath();
    struct Case {
        const char* name;
        QString path;
        QString byIdDir;
        QString device;
        QString stable;
        QString choice;
    };
    // The stable name comes from a link in the by-id folder that leads to the device, or, if the
    // table path is itself a link, from that link's own name; this is why the third case works
    // with the empty folder. For the unplugged adapter there is no device to show, so the choice
    // text falls back to the table path.
    const Case cases[] = {
        {"device with a by-id link", dev, byId, dev, "usb-Prolific_PL2303-if00-port0",
         "COM1   " + dev + "   (usb-Prolific_PL2303-if00-port0)"},
        {"device without one", dev, empty.path(), dev, "", "COM1   " + dev},
        {"by-id path in the table", usb, empty.path(), dev, "usb-Prolific_PL2303-if00-port0",
         "COM1   " + dev + "   (usb-Prolific_PL2303-if00-port0)"},
        {"a link of its own", dir.filePath("sim0"), byId, dev, "sim0", "COM1   " + dev + "   (sim0)"},
        {"by-id link of an unplugged adapter", byId + "/usb-gone-if00-port0", byId, "", "usb-gone-if00-port0",
         "COM1   " + byId + "/usb-gone-if00-port0   (usb-gone-if00-port0)"},
        {"in-process port", "inproc:a", byId, "inproc:a", "", "COM1   inproc:a"},
        {"no path", "", byId, "", "", "COM1"},
    };
    for (const Case& c : cases) {
        const PortDeviceNames n = portDeviceNames(c.path, c.byIdDir);
        QVERIFY2(n.device == c.device, c.name);
        QVERIFY2(n.stable == c.stable, c.name);
        QVERIFY2(portChoiceText("COM1", c.path, c.byIdDir) == c.choice,
                 qPrintable(QString(c.name) + ": " + portChoiceText("COM1", c.path, c.byIdDir)));
    }
}

QTEST_GUILESS_MAIN(TestSerialPortTable)
#include "test_serial_port_table.moc"
