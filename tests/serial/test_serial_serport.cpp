// The modem-line port: the "true means off" convention for outputs and
// inputs, outputs applied at once while open or at the next open, polling
// and the line-watch events raised on the watching thread.
#include "SerialTestSupport.h"

#include <QThread>
#include <QTest>

class TestSerialSerPort : public QObject {
    Q_OBJECT
private slots:
    void init();
    void outputsAtOpen();
    void outputsWhileOpenAndClosed();
    void pollingReadsNow();
    void eventModeOnWatchingThread();
    void heldAndRemoved();

private:
    InprocPort* m_port = nullptr;
};

void TestSerialSerPort::init() {
    InprocPort::remove("lines");
    m_port = InprocPort::create("lines");
    ResetPorts("COM1=inproc:lines");
}

void TestSerialSerPort::outputsAtOpen() {
    TSerPort p;  // defaults: DTR and RTS on, TxD released
    QCOMPARE(p.COMPort(), 1);
    QCOMPARE(p.BufSizeRec(), 16384);
    p.setActive(true);
    QVERIFY(p.Active());
    QVERIFY(m_port->dtr());
    QVERIFY(m_port->rts());
    QVERIFY(!m_port->breakOn());
    QCOMPARE(m_port->baud(), 9600);
}

void TestSerialSerPort::outputsWhileOpenAndClosed() {
    TSerPort p;
    p.setActive(true);
    p.setOut_DTR(true);
    QVERIFY(!m_port->dtr());
    p.setOut_TxD(false);
    QVERIFY(m_port->breakOn());
    p.setOut_TxD(true);
    QVERIFY(!m_port->breakOn());
    p.setActive(false);
    p.setOut_RTS(true);  // closed: recorded for the next open
    QVERIFY(m_port->rts());
    p.setActive(true);
    QVERIFY(!m_port->rts());
    QVERIFY(!m_port->dtr());
}

void TestSerialSerPort::pollingReadsNow() {
    TSerPort p;
    p.setPollingMode(true);
    p.setActive(true);
    QVERIFY(p.In_CTS() && p.In_DSR() && p.In_RI() && p.In_DCD());  // all lines off
    m_port->setModemLines({true, false, true, false});
    QVERIFY(!p.In_CTS());
    QVERIFY(p.In_DSR());
    QVERIFY(!p.In_RI());
    QVERIFY(p.In_DCD());
}

void TestSerialSerPort::eventModeOnWatchingThread() {
    m_port->setModemLines({false, true, false, false});
    TSerPort p;
    QList<QThread*> threads;
    QStringList events;
    p.OnCts = [&](QObject* sender) {
        QCOMPARE(sender, &p);
        threads << QThread::currentThread();
        events << "cts";
    };
    p.OnDsr = [&](QObject*) { events << "dsr"; };
    p.OnRing = [&](QObject*) { events << "ring"; };
    p.OnDcd = [&](QObject*) { events << "dcd"; };
    p.setActive(true);
    QVERIFY(!p.In_DSR());  // the first reading is taken at once
    QVERIFY(p.In_CTS());
    QThread* line = QThread::create([this] { m_port->setModemLines({true, true, false, true}); });
    line->start();
    QVERIFY(line->wait(5000));
    QCOMPARE(events, (QStringList{"cts", "dcd"}));
    QCOMPARE(threads.size(), 1);
    QCOMPARE(threads.first(), line);  // not handed to the GUI thread
    delete line;
    QVERIFY(!p.In_CTS());
    QVERIFY(!p.In_DCD());
    p.setActive(false);
    m_port->setModemLines({false, false, false, false});
    QCOMPARE(events.size(), 2);
}

void TestSerialSerPort::heldAndRemoved() {
    TSerPort p;
    int removed = 0;
    p.OnCOMRemoved = [&](QObject*) { ++removed; };
    p.setActive(true);
    QCOMPARE(COMManager().PortList().front().Holder, &p);
    m_port->vanish();
    QTRY_COMPARE_WITH_TIMEOUT(removed, 1, 5000);
    QVERIFY(!p.Active());
    QVERIFY(COMManager().PortList().empty());
}

QTEST_GUILESS_MAIN(TestSerialSerPort)
#include "test_serial_serport.moc"
