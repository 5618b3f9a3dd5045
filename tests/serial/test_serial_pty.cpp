// End to end over a real pseudo-terminal: the slave named in the port table
// is listed under its number, opens with Serial1's line settings, carries
// text both ways, and its disappearance reaches the holder.
#include "SerialTestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <termios.h>

class TestSerialPty : public QObject {
    Q_OBJECT
private slots:
    void endToEnd();
    void hangUpAloneReachesHolder();
    void customRateReachesTheLine();
    void exclusiveOpen();
    void missingDeviceIsExplained();
    void modemLinePortOnPty();
};

void TestSerialPty::endToEnd() {
    Pty pty;
    QVERIFY(pty.ok());
    ResetPorts("COM5=" + pty.slavePath(), true);
    COMManager().ScanPorts(20);  // as the main window does at start
    QVERIFY(COMManager().PortExists(5));
    QCOMPARE(COMManager().PortList()[size_t(COMManager().IndexOfPort(5))].Path, pty.slavePath());

    CountingSerial s;
    setUpLikeSerial1(s);
    QByteArray rx;
    int removedEvents = 0;
    s.OnRxChar = [&](QObject*) { rx += s.ReadText(); };
    s.setCOMPort(5);
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    QCOMPARE(s.DevicePath(), pty.slavePath());

    // The line settings as the other side sees them.
    QCOMPARE(pty.slaveSpeed(), 9600);
    termios t{};
    QCOMPARE(::tcgetattr(pty.master(), &t), 0);
    QCOMPARE(::cfgetospeed(&t), speed_t(B9600));
    // (a pseudo-terminal forces 8 data bits without parity, so those say nothing here)
    QCOMPARE(t.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
    QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));

    QCOMPARE(s.WriteText("#0P1?\r"), 6);
    QByteArray atController;
    QTRY_COMPARE_WITH_TIMEOUT((atController += pty.readAvailable()), QByteArray("#0P1?\r"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(s.TxCount(), 0, 5000);

    QCOMPARE(pty.write("#0P1?\rP1=5\r"), 11);
    QCOMPARE(pty.write("ok0\r"), 4);
    QTRY_COMPARE_WITH_TIMEOUT(rx, QByteArray("#0P1?\rP1=5\rok0\r"), 5000);

    // A larger block arrives complete and in order.
    QByteArray block;
    for (int i = 0; i < 3000; ++i) block += char('A' + i % 26);
    rx.clear();
    QCOMPARE(pty.write(block), block.size());
    QTRY_COMPARE_WITH_TIMEOUT(rx.size(), block.size(), 5000);
    QCOMPARE(rx, block);

    // The other side goes away. The refresh that reports it has already
    // dropped the entry when the handler runs.
    bool listedAtRemoval = true;
    s.OnCOMRemoved = [&](QObject* sender) {
        QCOMPARE(sender, &s);
        QVERIFY(!s.Active());
        listedAtRemoval = COMManager().PortExists(5);
        ++removedEvents;
    };
    const QString path = pty.slavePath();
    pty.closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(removedEvents, 1, 5000);
    QCOMPARE(s.removedCalls, 1);
    QVERIFY(!listedAtRemoval);
    QCOMPARE(s.WriteText("x"), 0);
    // Listed again only if another program has been given the same terminal number since.
    COMManager().RefreshPorts();
    QCOMPARE(COMManager().PortExists(5), QFileInfo::exists(path));
    QCOMPARE(s.removedCalls, 1);
    QVERIFY(!s.Active());
}

// Without any device watch the hang-up seen on the open port is enough.
void TestSerialPty::hangUpAloneReachesHolder() {
    Pty pty;
    QVERIFY(pty.ok());
    ResetPorts("COM3=" + pty.slavePath(), false);
    QCOMPARE(COMManager().WatchMode(), QString("none"));
    CountingSerial s;
    int removedEvents = 0;
    s.OnCOMRemoved = [&](QObject*) { ++removedEvents; };
    s.setCOMPort(3);
    s.setActive(true);
    QVERIFY(s.Active());
    pty.closeMaster();
    QTRY_COMPARE_WITH_TIMEOUT(removedEvents, 1, 5000);
    QCOMPARE(s.removedCalls, 1);
    QVERIFY(!COMManager().PortExists(3));  // no refresh since, whatever became of the number
}

void TestSerialPty::customRateReachesTheLine() {
    Pty pty;
    QVERIFY(pty.ok());
    ResetPorts("COM5=" + pty.slavePath());
    COMManager().ScanPorts(20);  // as the main window does at start
    TSerial s;
    s.setCOMPort(5);
    s.setBaudrate(56000);
    s.setHandshakeXOnXOff(true);
    s.setXOnChar('Q');
    s.setStopBits(sb_2);
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    QCOMPARE(pty.slaveSpeed(), 9216000 / 164);
    termios t{};
    QCOMPARE(::tcgetattr(pty.master(), &t), 0);
    QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    QCOMPARE(t.c_cc[VSTART], cc_t('Q'));
    QCOMPARE(t.c_cflag & CSTOPB, tcflag_t(CSTOPB));
    s.setActive(false);
    s.setBaudrate(115200);
    s.setActive(true);
    QCOMPARE(pty.slaveSpeed(), 115200);
}

void TestSerialPty::exclusiveOpen() {
    Pty pty;
    QVERIFY(pty.ok());
    ResetPorts("COM5=" + pty.slavePath());
    COMManager().ScanPorts(20);  // as the main window does at start
    TSerial a, b;
    a.setCOMPort(5);
    b.setCOMPort(5);
    a.setActive(true);
    QVERIFY(a.Active());
    b.setActive(true);
    QVERIFY(!b.Active());
    QVERIFY2(b.LastProblem().Fault == PortFault::Busy, problemOf(b).constData());
    a.setActive(false);
    b.setActive(true);
    QVERIFY2(b.Active(), problemOf(b).constData());
}

void TestSerialPty::missingDeviceIsExplained() {
    Pty pty;
    QVERIFY(pty.ok());
    QTemporaryDir dir;
    const QString link = dir.filePath("sim0");
    QVERIFY(QFile::link(pty.slavePath(), link));
    ResetPorts("COM6=" + link);  // no watch: the entry stays listed
    COMManager().ScanPorts(20);  // as the main window does at start
    TSerial s;
    s.setCOMPort(6);
    QCOMPARE(s.COMPort(), 6);
    QVERIFY(QFile::remove(link));
    s.setActive(true);
    QVERIFY(!s.Active());
    QVERIFY2(s.LastProblem().Fault == PortFault::Missing, problemOf(s).constData());
    QCOMPARE(s.LastProblem().Port, 6);
    QCOMPARE(s.LastProblem().Path, link);
    QVERIFY(COMManager().RefreshPorts());
    QVERIFY(!COMManager().PortExists(6));
}

void TestSerialPty::modemLinePortOnPty() {
    Pty pty;
    QVERIFY(pty.ok());
    ResetPorts("COM5=" + pty.slavePath());
    COMManager().ScanPorts(20);  // as the main window does at start
    TSerPort p;
    p.setCOMPort(5);
    p.setActive(true);  // a pseudo-terminal has no modem lines: that does no harm
    QVERIFY2(p.Active(), problemOf(p).constData());
    p.setOut_DTR(true);
    p.setOut_TxD(false);
    p.setOut_TxD(true);
    QVERIFY(p.Active());
    QCOMPARE(pty.slaveSpeed(), 9600);
    pty.write("ignored");
    p.setActive(false);
    QVERIFY(!p.Active());
    p.setPollingMode(true);
    p.setActive(true);
    QVERIFY(p.Active());
    p.In_CTS();
    p.setActive(false);
}

QTEST_GUILESS_MAIN(TestSerialPty)
#include "test_serial_pty.moc"
