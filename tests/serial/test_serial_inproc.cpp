// TSerial over an in-process endpoint: line settings, transfer, and the rules
// of the receive event (later than the delivery, one at a time, only for
// handlers present at open, EnableEvents).
#include "SerialTestSupport.h"

#include <QThread>
#include <QTest>

// Runs TSerial against an in-process endpoint that the port table lists as COM2, so the whole path
// from open to event can be checked without hardware. Each test opens a component on the endpoint,
// plays the far side through m_port with deliver(), vanish() or setModemLines(), and compares what
// the component reports. Receive and modem events arrive through the event loop of the main
// thread, so a test that expects one waits with a QTRY macro, while one that expects none drains
// the posted events first. Handlers have to be set before setActive(true) to be called.
class TestSerialInproc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openRecordsLineSettings();
    void closedComponent();
    void writeAndRead();
    void receiveEventComesLater();
    void receiveEventNotReentered();
    void handlerAfterOpenGetsNoEvents();
    void enableEvents();
    void dataSizeAndEventChar();
    void eliminateNullChar();
    void readBuffer();
    void exclusiveOpen();
    void openFailsOnVanishedEndpoint();
    void modemEventOnGuiThread();

private:
    // Replaced by init() for each test and not deleted here: the endpoint is given up by name
    // through InprocPort::remove().
    InprocPort* m_port = nullptr;
};

// Qt Test calls this before each test function. The old endpoint is removed before the new one is
// created under the same name, so that queued bytes, hooks and line settings of one test do not
// reach the next.
void TestSerialInproc::init() {
    InprocPort::remove("line");
    m_port = InprocPort::create("line");
    ResetPorts("COM2=inproc:line");
}

void TestSerialInproc::openRecordsLineSettings() {
    TSerial s;
    setUpLikeSerial1(s);
    s.setBaudrate(19200);
    s.setDataBits(db_7);
    s.setParityBit(even);
    s.setStopBits(sb_2);
    s.setCOMPort(2);
    s.setActive(true);
    QVERIFY2(s.Active(), problemOf(s).constData());
    QVERIFY(m_port->isOpen());
    QCOMPARE(m_port->baud(), 19200);
    QCOMPARE(m_port->dataBits(), db_7);
    QCOMPARE(m_port->parity(), even);
    QCOMPARE(m_port->stopBits(), sb_2);
    QVERIFY(m_port->settings().ParityCheck);
    QVERIFY(!m_port->settings().RtsCts && !m_port->settings().XOnXOff);
    QVERIFY(!m_port->dtr());  // DTRActive and RTSActive are false
    QVERIFY(!m_port->rts());
    // Changes while open wait for the next open.
    s.setBaudrate(57600);
    QCOMPARE(m_port->baud(), 19200);
    s.setActive(false);
    QVERIFY(!m_port->isOpen());
    // These two are set while closed and the rate above while open; the single reopen has to carry
    // all three to the endpoint.
    s.setHandshakeRtsCts(true);
    s.setDTRActive(true);
    s.setActive(true);
    QCOMPARE(m_port->baud(), 57600);
    QVERIFY(m_port->settings().RtsCts);
    QVERIFY(m_port->dtr());
}

void TestSerialInproc::closedComponent() {
    TSerial s;
    // The default number is 2, which is why the tests that leave out setCOMPort() still reach the
    // endpoint.
    QCOMPARE(s.COMPort(), 2);
    QCOMPARE(s.WriteText("#0P1?\r"), 0);
    QCOMPARE(s.WriteBuffer("ab", 2), 0);
    QVERIFY(s.ReadText().isEmpty());
    char buf[4];
    QCOMPARE(s.ReadBuffer(buf, 4), 0);
    // Starting at -1 shows that GetQueueCounts() really writes both values, even on a closed port.
    int in = -1, out = -1;
    s.GetQueueCounts(in, out);
    QCOMPARE(in, 0);
    QCOMPARE(out, 0);
    s.setCOMPort(0);
    s.setActive(true);  // port 0 never opens
    QVERIFY(!s.Active());
    QVERIFY(!s.OpenPort());
    QVERIFY(!m_port->isOpen());
}

void TestSerialInproc::writeAndRead() {
    QByteArray written;
    // The hook collects what reaches the endpoint. It holds a reference to a local, so it has to
    // be cleared before this function returns.
    m_port->onWrite = [&](const QByteArray& b) { written += b; };
    TSerial s;
    setUpLikeSerial1(s);
    s.setActive(true);
    QCOMPARE(s.WriteText("#0P1?\r"), 6);
    QCOMPARE(written, QByteArray("#0P1?\r"));
    QCOMPARE(s.TxCount(), 0);
    m_port->deliver("#0P1?\r");
    m_port->deliver("P1=5\rok0\r");
    // With no receive handler the bytes stay queued, and the two deliveries join without a
    // boundary: 6 + 9 = 15.
    QCOMPARE(s.RxCount(), 15);
    QCOMPARE(s.ReadText(), QByteArray("#0P1?\rP1=5\rok0\r"));
    QVERIFY(s.ReadText().isEmpty());
    QCOMPARE(s.RxCount(), 0);
    m_port->onWrite = nullptr;
}

void TestSerialInproc::receiveEventComesLater() {
    TSerial s;
    setUpLikeSerial1(s);
    QByteArray got;
    int calls = 0;
    s.OnRxChar = [&](QObject* sender) {
        QCOMPARE(sender, &s);
        QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++calls;
        got += s.ReadText();
    };
    s.setActive(true);
    m_port->deliver("ok0");
    m_port->deliver("\r");
    QCOMPARE(calls, 0);  // never inside deliver()
    QTRY_COMPARE_WITH_TIMEOUT(got, QByteArray("ok0\r"), 5000);
    DrainPostedEvents();
    QCOMPARE(calls, 1);  // the bytes were taken in one go; no empty event follows
}

void TestSerialInproc::receiveEventNotReentered() {
    TSerial s;
    setUpLikeSerial1(s);
    int depth = 0, maxDepth = 0, calls = 0;
    QList<QByteArray> pieces;
    s.OnRxChar = [&](QObject*) {
        // A nested call would raise depth to 2 before the outer one lowers it again, and maxDepth
        // would keep that.
        maxDepth = std::max(maxDepth, ++depth);
        ++calls;
        pieces << s.ReadText();
        // Only the first call delivers more, otherwise each event would cause another.
        if (calls == 1) {
            // More bytes while the handler runs a nested event loop (a message box would).
            m_port->deliver("B");
            // Both calls give an event for "B" the chance to run inside this handler. It has to
            // wait until the handler has returned, and then comes as the second call.
            DrainPostedEvents();
            QCoreApplication::processEvents();
        }
        --depth;
    };
    s.setActive(true);
    m_port->deliver("A");
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 5000);
    QCOMPARE(maxDepth, 1);
    QCOMPARE(pieces, (QList<QByteArray>{"A", "B"}));
}

void TestSerialInproc::handlerAfterOpenGetsNoEvents() {
    TSerial s;
    s.setActive(true);
    int calls = 0;
    s.OnRxChar = [&](QObject*) { ++calls; };
    m_port->deliver("ok\r");
    // Without draining, a count of 0 would only mean that the event loop had not run yet.
    DrainPostedEvents();
    QCOMPARE(calls, 0);
    QCOMPARE(s.ReadText(), QByteArray("ok\r"));
    s.setActive(false);
    s.setActive(true);  // now the handler is there at open
    m_port->deliver("x");
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
}

void TestSerialInproc::enableEvents() {
    TSerial s;
    int calls = 0;
    s.OnRxChar = [&](QObject*) {
        ++calls;
        s.ReadText();
    };
    s.setEnableEvents(false);
    s.setActive(true);
    m_port->deliver("a");
    DrainPostedEvents();
    QCOMPARE(calls, 0);
    QCOMPARE(s.RxCount(), 1);  // the bytes wait in the queue
    s.setEnableEvents(true);
    // One event covers both bytes: the handler's ReadText() takes the "a" held since events were
    // off together with "b", which leaves the queue empty.
    m_port->deliver("b");
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    QCOMPARE(s.RxCount(), 0);
}

void TestSerialInproc::dataSizeAndEventChar() {
    TSerial s;
    QStringList order;
    // Leaving the bytes queued lets the count reach DataSize: "abc" gives 3, below 5, so only "rx"
    // comes; "d\r" makes it 5 and adds the carriage return, so "rx", "data" and "event" follow in
    // that order.
    s.OnRxChar = [&](QObject*) { order << "rx"; };  // leaves the bytes queued
    s.OnData = [&](QObject*) { order << "data"; };
    s.OnEventChar = [&](QObject*) { order << "event"; };
    s.setDataSize(5);
    s.setActive(true);
    m_port->deliver("abc");
    QTRY_COMPARE_WITH_TIMEOUT(order, QStringList{"rx"}, 5000);
    m_port->deliver("d\r");
    QTRY_COMPARE_WITH_TIMEOUT(order, (QStringList{"rx", "rx", "data", "event"}), 5000);
    s.ReadText();
    m_port->deliver("x");  // the carriage return already reported is not reported again
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 5, 5000);
    QCOMPARE(order.last(), QString("rx"));
}

void TestSerialInproc::eliminateNullChar() {
    TSerial s;
    s.setActive(true);
    // The length is passed because a plain literal would end at the zero byte.
    m_port->deliver(QByteArray("a\0b", 3));
    QCOMPARE(s.ReadText(), QByteArray("a\0b", 3));
    // Unlike the baud rate, this setting works on the open port without a reopen.
    s.setEliminateNullChar(true);
    m_port->deliver(QByteArray("a\0b", 3));
    QCOMPARE(s.ReadText(), QByteArray("ab"));
}

void TestSerialInproc::readBuffer() {
    TSerial s;
    s.setActive(true);
    m_port->deliver("hello");
    char buf[16] = {};
    QCOMPARE(s.ReadBuffer(buf, 3), 3);
    QCOMPARE(QByteArray(buf, 3), QByteArray("hel"));
    s.setSyncWait(false);
    // Three of the five bytes are gone, so with SyncWait off a request for 16 gives the remaining
    // 2.
    QCOMPARE(s.ReadBuffer(buf, 16), 2);  // no more than is queued
    QCOMPARE(QByteArray(buf, 2), QByteArray("lo"));
    QCOMPARE(s.ReadBuffer(buf, 0), 0);
    QCOMPARE(s.WriteBuffer("xy", 0), 0);
}

void TestSerialInproc::exclusiveOpen() {
    TSerial a, b;
    a.setActive(true);
    QVERIFY(a.Active());
    b.setActive(true);
    QVERIFY(!b.Active());
    QVERIFY2(b.LastProblem().Fault == PortFault::Busy, problemOf(b).constData());
    QCOMPARE(b.LastProblem().Port, 2);
    // Closing the first holder frees the endpoint, and the successful open of the second also
    // clears its earlier Busy problem.
    a.setActive(false);
    b.setActive(true);
    QVERIFY(b.Active());
    QVERIFY(!b.LastProblem().isError());
}

void TestSerialInproc::openFailsOnVanishedEndpoint() {
    TSerial s;
    QCOMPARE(s.COMPort(), 2);
    m_port->vanish();  // still listed until the refresh
    s.setActive(true);
    QVERIFY(!s.Active());
    QVERIFY2(s.LastProblem().Fault == PortFault::Missing, problemOf(s).constData());
    // The table entry goes only when a refresh has run, so this has to wait, whereas the failed
    // open above reports the fault at once.
    QTRY_VERIFY_WITH_TIMEOUT(!COMManager().PortExists(2), 5000);
}

void TestSerialInproc::modemEventOnGuiThread() {
    TSerial s;
    setUpLikeSerial1(s);
    QList<QThread*> ctsThreads;
    int dcd = 0;
    s.OnCts = [&](QObject*) { ctsThreads << QThread::currentThread(); };
    s.OnDcd = [&](QObject*) { ++dcd; };
    s.setActive(true);
    QThread* line = QThread::create([this] { m_port->setModemLines({true, false, false, false}); });
    line->start();
    // The thread must have ended before it is deleted, since destroying a running QThread aborts
    // the program. Waiting here does not run the main event loop; the QTRY below does, and that is
    // where the CTS handler gets its turn.
    QVERIFY(line->wait(5000));
    delete line;
    QTRY_COMPARE_WITH_TIMEOUT(ctsThreads.size(), 1, 5000);
    QCOMPARE(ctsThreads.first(), QCoreApplication::instance()->thread());
    QCOMPARE(dcd, 0);
}

QTEST_GUILESS_MAIN(TestSerialInproc)
#include "test_serial_inproc.moc"
