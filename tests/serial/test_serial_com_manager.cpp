// The port manager: the list in port order, scanning limits, holders, a
// vanished port with and without a holder, the table warnings and the
// device-change watch.
#include "SerialTestSupport.h"
#include "serial/ById.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the list as one string such as "COM1:1 COM3:3", so a single compare checks names, numbers
// and order together.
QString listText() {
    QStringList out;
    for (const TPortEntry& e : COMManager().PortList()) out << QStringLiteral("%1:%2").arg(e.Name).arg(e.Number);
    return out.join(' ');
}

}  // namespace

// QTest calls init before and cleanup after each test function and each data row. The slot ending
// in _data is not a test itself; it supplies the rows for the function of the same name.
class TestSerialCOMManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listInPortOrder();
    void scanLimit();
    void listenersAndFailingListener();
    void holders();
    void heldPortVanishes();
    void unheldPortVanishes();
    void removedPortComesBack();
    void tableWarnings();
    void automaticNumbering();
    void watchSeesLinkComeAndGo();
    void byIdPathWorksLikeADevicePath_data();
    void byIdPathWorksLikeADevicePath();
};

// Gives every test the same ports. COM5 and COM7 have table entries but no port behind them:
// "missing" is never created, and "late" is removed because scanLimit creates it and would
// otherwise leave it to later tests. The entries are out of order, so a sorted list cannot come
// from the table's own order.
void TestSerialCOMManager::init() {
    for (const char* n : {"a", "b", "c", "z"}) InprocPort::create(n);
    InprocPort::remove("late");
    ResetPorts("COM12=inproc:c,COM3=inproc:b,COM1=inproc:a,COM5=inproc:missing,COM7=inproc:late,COM99=inproc:z");
}

// The manager is global and the handlers capture a test's locals by reference. Left in place, a
// later change of the list would call them after those locals are gone.
void TestSerialCOMManager::cleanup() {
    COMManager().ChangeListeners.clear();
    COMManager().OnPortAdded = nullptr;
    COMManager().OnPortRemoved = nullptr;
}

void TestSerialCOMManager::listInPortOrder() {
    // After a reset the scan has reached only COM4, so COM12 stays unlisted, though its port
    // exists, until ScanPorts(20) below.
    QCOMPARE(COMManager().HighestScanned(), 4);
    QCOMPARE(listText(), QString("COM1:1 COM3:3"));
    COMManager().ScanPorts(20);
    QCOMPARE(listText(), QString("COM1:1 COM3:3 COM12:12"));
    QCOMPARE(COMManager().PortNames(), (QStringList{"COM1", "COM3", "COM12"}));
    // The index is the place in the list, not the COM number: with COM1, COM3 and COM12 listed, 12
    // is at index 2. COM5 has an entry but no port, hence -1.
    QCOMPARE(COMManager().IndexOfPort(12), 2);
    QCOMPARE(COMManager().IndexOfPort(5), -1);
    QVERIFY(!COMManager().PortExists(5));
    QCOMPARE(COMManager().PortList()[2].Path, QString("inproc:c"));
    TSerial s;
    QCOMPARE(s.COMPort(), 1);  // the first listed port
}

void TestSerialCOMManager::scanLimit() {
    // A request for 150 ends at 99, the highest number scanned, which brings in COM99.
    COMManager().ScanPorts(150);
    QCOMPARE(COMManager().HighestScanned(), 99);
    QCOMPARE(listText(), QString("COM1:1 COM3:3 COM12:12 COM99:99"));
    int runs = 0;
    COMManager().ChangeListeners.push_back([&] { ++runs; });
    InprocPort::create("late");
    COMManager().ScanPorts(20);  // below what was scanned: nothing at all
    QCOMPARE(listText(), QString("COM1:1 COM3:3 COM12:12 COM99:99"));
    QCOMPARE(runs, 0);
    // Unlike ScanPorts, a refresh looks again at numbers already scanned, so COM7 now appears. It
    // returns true and runs the listeners when the list changed; the second refresh finds nothing
    // new and returns false.
    QVERIFY(COMManager().RefreshPorts());
    QCOMPARE(listText(), QString("COM1:1 COM3:3 COM7:7 COM12:12 COM99:99"));
    QCOMPARE(runs, 1);
    QVERIFY(!COMManager().RefreshPorts());
}

// Listeners run in the order they were added, so one that throws costs those behind it their call.
void TestSerialCOMManager::listenersAndFailingListener() {
    QStringList calls;
    COMManager().ChangeListeners.push_back([&] { calls << "first"; });
    COMManager().ChangeListeners.push_back([&] {
        calls << "second";
        throw std::runtime_error("listener fault");
    });
    COMManager().ChangeListeners.push_back([&] { calls << "third"; });
    COMManager().ScanPorts(20);  // the exception is swallowed and ends the walk
    QCOMPARE(calls, (QStringList{"first", "second"}));
}

void TestSerialCOMManager::holders() {
    COMManager().ScanPorts(20);
    TSerial s;
    s.setCOMPort(3);
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    QCOMPARE(s.DevicePath(), QString("inproc:b"));
    // Index 1 is COM3 in the list COM1, COM3, COM12. The entry points back at the object that has
    // the port open.
    QCOMPARE(COMManager().PortList()[1].Holder, &s);
    // A rebuild keeps the holder.
    COMManager().RefreshPorts();
    QCOMPARE(COMManager().PortList()[1].Holder, &s);
    s.setCOMPort(1);  // changing the number while open does not move the holder
    QCOMPARE(COMManager().PortList()[1].Holder, &s);
    s.setActive(false);
    for (const TPortEntry& e : COMManager().PortList()) QVERIFY(!e.Holder);
    {
        // t goes out of scope while still open. Unless its destruction clears the entry, Holder
        // would point at a dead object.
        TSerial t;
        t.setCOMPort(12);
        t.setActive(true);
        QCOMPARE(COMManager().PortList()[2].Holder, &t);
    }
    QVERIFY(!COMManager().PortList()[2].Holder);  // destroyed: closed and let go
}

void TestSerialCOMManager::heldPortVanishes() {
    COMManager().ScanPorts(20);
    CountingSerial s;
    int removedEvents = 0, portRemoved = 0, listenerRuns = 0;
    s.OnCOMRemoved = [&](QObject* sender) {
        // A failing QCOMPARE returns from this lambda only, before the count goes up, so the wait
        // for removedEvents below fails as well.
        QCOMPARE(sender, &s);
        // The port is already closed when the handler is called.
        QVERIFY(!s.Active());
        ++removedEvents;
    };
    COMManager().OnPortRemoved = [&](QObject*) { ++portRemoved; };
    COMManager().ChangeListeners.push_back([&] { ++listenerRuns; });
    s.setCOMPort(3);
    s.setActive(true);
    QVERIFY(s.Active());
    InprocPort::find("b")->vanish();
    QVERIFY(s.Active());  // not inside vanish(): through the manager's refresh
    // The refresh needs the event loop, which the QTRY macro keeps running between its checks.
    QTRY_COMPARE_WITH_TIMEOUT(removedEvents, 1, 5000);
    QCOMPARE(s.removedCalls, 1);
    QVERIFY(!s.Active());
    QCOMPARE(listText(), QString("COM1:1 COM12:12"));
    QCOMPARE(portRemoved, 1);
    QVERIFY(listenerRuns >= 1);
    // On the closed port a write takes 0 bytes and a read gives nothing.
    QCOMPARE(s.WriteText("x"), 0);
    QVERIFY(s.ReadText().isEmpty());
}

// s holds COM1 while COM12 disappears. The list changes, but s stays open, gets no removal call
// and remains the holder of its entry.
void TestSerialCOMManager::unheldPortVanishes() {
    COMManager().ScanPorts(20);
    CountingSerial s;
    int removedEvents = 0;
    s.OnCOMRemoved = [&](QObject*) { ++removedEvents; };
    s.setCOMPort(1);
    s.setActive(true);
    InprocPort::remove("c");
    QVERIFY(COMManager().RefreshPorts());
    QCOMPARE(listText(), QString("COM1:1 COM3:3"));
    QVERIFY(s.Active());
    QCOMPARE(s.removedCalls, 0);
    QCOMPARE(removedEvents, 0);
    QCOMPARE(COMManager().PortList()[0].Holder, &s);
    InprocPort::create("c");
}

void TestSerialCOMManager::removedPortComesBack() {
    COMManager().ScanPorts(20);
    CountingSerial s;
    s.setCOMPort(12);
    s.setActive(true);
    InprocPort::remove("c");
    // No event loop is needed here: RefreshPorts itself closes s and calls DoCOMRemoved before it
    // returns.
    QVERIFY(COMManager().RefreshPorts());  // the held port is gone: called at once
    QCOMPARE(s.removedCalls, 1);
    QVERIFY(!s.Active());
    InprocPort::create("c");
    QVERIFY(COMManager().RefreshPorts());
    QVERIFY(COMManager().PortExists(12));
    QVERIFY(!s.Active());  // listed again, not reopened
    // The returned COM12 is again at index 2 but has no holder, so its user must open it anew.
    QVERIFY(!COMManager().PortList()[2].Holder);
}

void TestSerialCOMManager::tableWarnings() {
    QTemporaryDir dir;
    QFile ini(dir.filePath("ports.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("COM2=inproc:b\nCOM 4 = nothing\nCOM1=inproc:c\n");
    // Closing writes out the buffered text, which the manager then reads through the file name.
    ini.close();
    ResetPorts("COM1=inproc:a,COM3,COM200=inproc:z", false, "/nonexistent-devices", "/sys", ini.fileName());
    const QString w = COMManager().TableWarnings().join('\n');
    QCOMPARE(COMManager().TableWarnings().size(), 4);
    QVERIFY2(w.contains("\"COM3\"") && w.contains("\"COM200=inproc:z\"") && w.contains("ports.ini line 2") &&
                 w.contains("ports.ini line 3"),
             qPrintable(w));
    QCOMPARE(listText(), QString("COM1:1 COM2:2"));
    QCOMPARE(COMManager().PortList()[0].Path, QString("inproc:a"));
}

void TestSerialCOMManager::automaticNumbering() {
    Pty p1, p2;
    QVERIFY(p1.ok() && p2.ok());
    QTemporaryDir root;
    const QString dev = root.filePath("dev"), sys = root.filePath("sys");
    // Stands in for the system's folders: each name gets a device folder under class/tty, as
    // terminals with hardware behind them have, and a link in dev to a real pseudo-terminal that
    // can be opened.
    for (const char* n : {"ttyUSB0", "ttyACM0"}) QVERIFY(QDir().mkpath(sys + "/class/tty/" + n + "/device"));
    QVERIFY(QDir().mkpath(dev));
    QVERIFY(QFile::link(p1.slavePath(), dev + "/ttyACM0"));
    QVERIFY(QFile::link(p2.slavePath(), dev + "/ttyUSB0"));
    // An explicit entry naming a device (here through its own path) keeps it from being numbered twice.
    ResetPorts("COM1=inproc:a,COM2=" + dev + "/ttyACM0", false, dev, sys);
    // COM1 and COM2 are taken by explicit entries, so ttyUSB0 gets 3, the next free number.
    // Numbering ttyACM0 a second time would add another port to the list.
    QCOMPARE(listText(), QString("COM1:1 COM2:2 COM3:3"));
    QCOMPARE(COMManager().PortList()[2].Path, dev + "/ttyUSB0");
}

void TestSerialCOMManager::watchSeesLinkComeAndGo() {
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir dir;
    const QString link = dir.filePath("sim0");
    ResetPorts("COM4=" + link, true, dir.filePath("devices"));
    QCOMPARE(COMManager().WatchMode(), QString("none"));  // the device folder does not exist
    QVERIFY(QDir().mkpath(dir.filePath("devices")));
    // The watch mode is settled at the reset, so creating the folder must be followed by another
    // one.
    ResetPorts("COM4=" + link, true, dir.filePath("devices"));
    QCOMPARE(COMManager().WatchMode(), QString("inotify"));
    int added = 0, removed = 0;
    COMManager().OnPortAdded = [&](QObject* sender) {
        QCOMPARE(sender, &COMManager());
        ++added;
    };
    COMManager().OnPortRemoved = [&](QObject*) { ++removed; };
    QVERIFY(!COMManager().PortExists(4));
    // The handlers are set before the link appears, or its event could be missed. The link lies
    // beside the device folder, not in it, and no refresh is called: the watch alone must notice
    // it.
    QVERIFY(QFile::link(pty.slavePath(), link));
    QTRY_VERIFY_WITH_TIMEOUT(COMManager().PortExists(4), 5000);
    QCOMPARE(added, 1);
    QVERIFY(QFile::remove(link));
    QTRY_VERIFY_WITH_TIMEOUT(!COMManager().PortExists(4), 5000);
    QCOMPARE(removed, 1);
}

// Runs the test twice, with the same entry given once through the variable and once through the
// file.
void TestSerialCOMManager::byIdPathWorksLikeADevicePath_data() {
    QTest::addColumn<bool>("inPortsFile");
    QTest::newRow("DRIX_PORTS") << false;
    QTest::newRow("ports.ini") << true;
}

// A stable by-id name keeps its COM number while the adapter is unplugged
// and plugged in again behind another terminal device.
void TestSerialCOMManager::byIdPathWorksLikeADevicePath() {
    QFETCH(bool, inPortsFile);
    Pty before, after;
    QVERIFY(before.ok() && after.ok());
    QTemporaryDir dir;
    const QString byIdDir = dir.filePath("serial/by-id");
    QVERIFY(QDir().mkpath(byIdDir));
    const QString link = byIdDir + "/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    QVERIFY(QFile::link(before.slavePath(), link));
    const QString entry = "COM4=" + link;
    if (inPortsFile) {
        QFile ini(dir.filePath("ports.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("; the adapter on the test bench\n" + entry.toUtf8() + "\n");
        ini.close();
        ResetPorts("", false, "/nonexistent-devices", "/sys", ini.fileName());
    } else {
        ResetPorts(entry);
    }
    // This also shows that the line starting with a semicolon in the file is skipped without a
    // warning.
    QVERIFY2(COMManager().TableWarnings().isEmpty(), qPrintable(COMManager().TableWarnings().join('|')));
    QCOMPARE(listText(), QString("COM4:4"));
    // The choice text shows the device the link leads to, with the by-id name in brackets.
    QCOMPARE(portChoiceText("COM4", COMManager().PathOfPort(4), byIdDir),
             "COM4   " + before.slavePath() + "   (usb-FTDI_FT232R_USB_UART_A12345-if00-port0)");

    TSerial s;
    s.setCOMPort(4);
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    // The path stays the link and is not replaced by its target, so a later open follows the link
    // to wherever it then points.
    QCOMPARE(s.DevicePath(), link);
    QCOMPARE(s.WriteText("#1\r"), 3);
    QByteArray got;
    // The macro evaluates this expression repeatedly, so each check adds what has arrived since
    // the last. Text coming in pieces is put together, and a further read after the match adds
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT((got += before.readAvailable()), QByteArray("#1\r"), 2000);

    // Unplugged: the link is gone, and so is the port.
    before.closeMaster();
    QVERIFY(QFile::remove(link));
    COMManager().RefreshPorts();
    QVERIFY(!COMManager().PortExists(4));
    QVERIFY(!s.Active());
    s.setActive(true);
    QCOMPARE(s.LastProblem().Fault, PortFault::Missing);

    // Back behind another terminal device, under the same name.
    QVERIFY(QFile::link(after.slavePath(), link));
    COMManager().RefreshPorts();
    QVERIFY(COMManager().PortExists(4));
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    QCOMPARE(s.WriteText("#1\r"), 3);
    // Without this, the text kept from the first terminal would match at once, even if nothing
    // reached the second.
    got.clear();
    QTRY_COMPARE_WITH_TIMEOUT((got += after.readAvailable()), QByteArray("#1\r"), 2000);
}

// Creates a QCoreApplication, whose event loop the QTRY waits depend on, without needing a
// display.
QTEST_GUILESS_MAIN(TestSerialCOMManager)
#include "test_serial_com_manager.moc"
