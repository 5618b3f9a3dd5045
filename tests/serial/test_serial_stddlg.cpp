// The port settings dialog: what it starts from, what it copies back, and
// the dialog's own values, all without showing a window.
#include "SerialTestSupport.h"
#include "serial/SerialSettingsDialog.h"

#include <QComboBox>
#include <QTest>

// Lets the enum be stored in a QVariant, which the test table's addColumn() and QFETCH need. It
// has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(SerialDialogValues::Flow)

class TestSerialStdDlg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copyBack_data();
    void copyBack();
    void startValues();
    void cancelChangesNothing();
    void withoutSerial();
    void dialogValues();
};

// COM12 is the one port listed, so a new TSerial in these tests starts on it; startValues() relies
// on that.
void TestSerialStdDlg::initTestCase() {
    InprocPort::create("dlg");
    ResetPorts("COM12=inproc:dlg");
    COMManager().ScanPorts(20);
}

void TestSerialStdDlg::copyBack_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<SerialDialogValues::Flow>("flow");
    QTest::addColumn<int>("expRate");
    QTest::addColumn<bool>("expRtsCts");
    QTest::addColumn<bool>("expXOnXOff");
    QTest::newRow("56000 through the setter")
        << 56000 << SerialDialogValues::FlowNone << 9216000 / 164 << false << false;
    // 1000 is not among the rates the dialog offers, so the 4800 set before the dialog stays,
    // while the other choices are still copied back.
    QTest::newRow("1000 not offered: unchanged") << 1000 << SerialDialogValues::FlowNone << 4800 << false << false;
    QTest::newRow("921600") << 921600 << SerialDialogValues::FlowNone << 921600 << false << false;
    QTest::newRow("110") << 110 << SerialDialogValues::FlowNone << 110 << false << false;
    QTest::newRow("RTS/CTS") << 9600 << SerialDialogValues::FlowRtsCts << 9600 << true << false;
    QTest::newRow("XON/XOFF") << 9600 << SerialDialogValues::FlowXOnXOff << 9600 << false << true;
}

// Both handshakes are switched on first. The rows without flow control thus show that they are
// cleared, and the other rows that choosing one switches the other off.
void TestSerialStdDlg::copyBack() {
    QFETCH(int, rate);
    QFETCH(SerialDialogValues::Flow, flow);
    TSerial s;
    s.setBaudrate(4800);
    s.setHandshakeRtsCts(true);
    s.setHandshakeXOnXOff(true);
    TSerStdDlg dlg;
    dlg.setSerial(&s);
    // AskUser takes the place of the window: it changes the values in place, and its return value
    // stands for OK (true) or Cancel (false).
    dlg.AskUser = [&](SerialDialogValues& v) {
        v.Baudrate = rate;
        v.ByteSize = 7;
        v.Parity = even;
        v.StopBits = sb_2;
        v.FlowControl = flow;
        return true;
    };
    QVERIFY(dlg.Execute());
    QTEST(s.Baudrate(), "expRate");
    QTEST(s.HandshakeRtsCts(), "expRtsCts");
    QTEST(s.HandshakeXOnXOff(), "expXOnXOff");
    QCOMPARE(s.DataBits(), db_7);
    QCOMPARE(s.ParityBit(), even);
    // Parity went through its setter, which switches the check on along with it.
    QVERIFY(s.ParityCheck());
    QCOMPARE(s.StopBits(), sb_2);
}

void TestSerialStdDlg::startValues() {
    TSerial s;
    QCOMPARE(s.COMPort(), 12);
    s.setBaudrate(19200);
    s.setDataBits(db_7);
    s.setParityBit(odd);
    s.setStopBits(sb_15);
    s.setHandshakeXOnXOff(true);
    TSerStdDlg dlg;
    dlg.setSerial(&s);
    SerialDialogValues seen;
    // Copies the values as the dialog would first show them. Returning false leaves the component
    // as it is, so the second Execute() below starts from the same settings.
    dlg.AskUser = [&](SerialDialogValues& v) {
        seen = v;
        return false;
    };
    dlg.Execute();
    QCOMPARE(seen.PortName, QString("COM12"));
    QCOMPARE(seen.Baudrate, 19200);
    QCOMPARE(seen.ByteSize, 7);
    QCOMPARE(seen.Parity, odd);
    QCOMPARE(seen.StopBits, sb_15);
    QCOMPARE(seen.FlowControl, SerialDialogValues::FlowXOnXOff);
    s.setHandshakeRtsCts(true);  // RTS/CTS is shown when both are set
    dlg.Execute();
    QCOMPARE(seen.FlowControl, SerialDialogValues::FlowRtsCts);
}

// The edited values differ from the defaults, so copying them back in spite of the false answer
// would be noticed.
void TestSerialStdDlg::cancelChangesNothing() {
    TSerial s;
    TSerStdDlg dlg;
    dlg.setSerial(&s);
    dlg.AskUser = [](SerialDialogValues& v) {
        v.Baudrate = 115200;
        v.FlowControl = SerialDialogValues::FlowRtsCts;
        return false;
    };
    QVERIFY(!dlg.Execute());
    QCOMPARE(s.Baudrate(), 9600);
    QVERIFY(!s.HandshakeRtsCts());
}

// With no component attached, Execute() just passes on the answer. The name shown is then COM1,
// although COM12 is the port listed, so it does not come from the port list.
void TestSerialStdDlg::withoutSerial() {
    TSerStdDlg dlg;
    QString port;
    bool answer = true;
    dlg.AskUser = [&](SerialDialogValues& v) {
        port = v.PortName;
        return answer;
    };
    QVERIFY(dlg.Execute());
    QCOMPARE(port, QString("COM1"));
    answer = false;
    QVERIFY(!dlg.Execute());
    // A component that goes away is let go.
    auto* s = new TSerial;
    dlg.setSerial(s);
    // The dialog does not own the component. After the delete its pointer must read as null, or
    // the Execute() below would use a destroyed object.
    delete s;
    QVERIFY(!dlg.Serial());
    answer = true;
    QVERIFY(dlg.Execute());
}

// Values go into the widgets and are read back from them, without Execute() or a TSerial.
void TestSerialStdDlg::dialogValues() {
    TSerialSettingsDialog d;
    QCOMPARE(d.RateBox->count(), 19);
    SerialDialogValues v;
    v.PortName = "COM3";
    // This is 56195, a rate the list lacks. It must survive the way through the box unchanged and
    // not snap to a neighbouring entry.
    v.Baudrate = 9216000 / 164;  // not offered: shown as it is
    v.ByteSize = 5;
    v.Parity = space;
    v.StopBits = sb_15;
    v.FlowControl = SerialDialogValues::FlowRtsCts;
    d.setValues(v);
    QVERIFY(d.windowTitle().contains("COM3"));
    SerialDialogValues back = d.values();
    QCOMPARE(back.Baudrate, v.Baudrate);
    QCOMPARE(back.ByteSize, 5);
    QCOMPARE(back.Parity, space);
    QCOMPARE(back.StopBits, sb_15);
    QCOMPARE(back.FlowControl, SerialDialogValues::FlowRtsCts);
    // The user picks another rate and flow control.
    d.RateBox->setCurrentIndex(d.RateBox->findText("57600"));
    // The flow entries are found by the enum value kept as item data, so their visible text can
    // change; the rate above is found by its text.
    d.FlowBox->setCurrentIndex(d.FlowBox->findData(int(SerialDialogValues::FlowXOnXOff)));
    back = d.values();
    QCOMPARE(back.Baudrate, 57600);
    QCOMPARE(back.FlowControl, SerialDialogValues::FlowXOnXOff);
    QCOMPARE(back.PortName, QString("COM3"));
}

// The dialog is built from widgets, which need a QApplication; the GUI-less main of the other
// tests would not do.
QTEST_MAIN(TestSerialStdDlg)
#include "test_serial_stddlg.moc"
