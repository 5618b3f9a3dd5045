// Setting the interface by hand and choosing the drive address, without a
// window: the configuration drives a fake view, the real link and serial
// components, and simulated drives on an in-process line.
#include "SimBus.h"
#include "SimTimings.h"
#include "connection/DeviceSearch.h"
#include "connection/InterfaceConfiguration.h"
#include "connection/PortProblemText.h"
#include "link/Link.h"
#include "session/DriveSession.h"
#include "link/StatusPoll.h"
#include "serial/InprocPort.h"
#include "serial/Serial.h"
#include "service/VersionReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(SimBusOptions)

namespace {

// The window: what was shown, and the choices a user made in it.
struct FakeView : InterfaceView {
    QStringList calls;
    QList<PortChoice> ports;
    int currentPort = -1;
    QString interfaceText;
    QStringList errors;
    QStringList addresses;  // the address list
    int row = -1;           // its chosen row
    int manualRow = -1;     // the manual operation window's chosen row
    QString manualAddress;
    bool entryEnabled = false;
    // The settings dialog: what the user sets there.
    std::function<void()> editSettings;

    void showPortChoice(const QList<PortChoice>& p, int current) override {
        ports = p;
        currentPort = current;
        calls << "showPortChoice";
    }
    void hidePortChoice() override { calls << "hidePortChoice"; }
    void editLineSettings() override {
        calls << "editLineSettings";
        if (editSettings) editSettings();
    }
    void closeTerminal() override { calls << "closeTerminal"; }
    void closeEditor() override { calls << "closeEditor"; }
    void showInterface(const QString& text) override { interfaceText = text; }
    void reportError(const QString& text) override { errors << text; }
    void offerFirstAddressOnly() override {
        addresses = QStringList{"1"};
        row = -1;
    }
    void showAddressList() override { calls << "showAddressList"; }
    bool addressEntryEnabled() const override { return entryEnabled; }
    void showAddressPrompt() override { calls << "showAddressPrompt"; }
    void endAddressPrompt() override { calls << "endAddressPrompt"; }
    void hideAddressChoice() override { calls << "hideAddressChoice"; }
    int chosenAddressRow() const override { return row; }
    QString chosenAddress() const override { return addresses.value(row); }
    void chooseAddressRow(int r) override { row = r; }
    int manualWindowAddressRow() const override { return manualRow; }
    void chooseManualWindowAddressRow(int r) override { manualRow = r; }
    void showManualAddress(const QString& address) override { manualAddress = address; }
};

// The session, the search and the configuration as the main window builds
// them, on the ports COM1 (endpoint "a") and COM4 ("b").
struct Rig : LinkView {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    DriveSession session;
    Shared& S = session.S;
    StatusPoll& Poll = session.Poll;
    Link& link = session.link;
    TSerial& Serial1 = session.Serial1;
    TSerPort& SerPort1 = session.SerPort1;
    DeviceSearch search{S, link, Poll, &Serial1, &SerPort1};
    InterfaceConfiguration config{S, link, Poll, search, &Serial1, &SerPort1};
    FakeView view;
    std::unique_ptr<SimBus> sim;
    QTimer simClock;
    QByteArray written;  // what reached the line, on either port
    QStringList linkCalls;

    Rig() {
        QDir::setCurrent(dir.path());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("DRIX_ACCESS_VALUE", "12345678");
        TCOMManagerConfig ports;
        ports.PortsVariable = QStringLiteral("COM1=inproc:a,COM4=inproc:b");
        ports.PortsFile = dir.filePath("ports.ini");
        ports.DeviceDir = dir.filePath("dev");
        ports.SysDir = dir.filePath("sys");
        ports.Watch = false;
        for (const char* name : {"a", "b"})
            InprocPort::create(QString::fromLatin1(name))->onWrite = [this](const QByteArray& b) { written += b; };
        COMManager().Reset(ports);

        link.setView(this);
        config.setView(&view);
        // The answers the window reads itself, read by the same rules.
        link.setHandler(rkSettingQuery, [](const Reply&) { return ReplyUse::Done; });
        link.setHandler(rkVersion, [this](const Reply& r) {
            const VersionAnswer v = readVersionAnswer(r.text, S.RS485Mode);
            if (!v.complete) return ReplyUse::Wait;
            S.FirmwareVersion = v.FirmwareVersion;
            S.P1028Text = v.P1028Text;
            return ReplyUse::Done;
        });
        // Short enough for a test to see a silent drive given up.
        link.addressProbeTimeout.setInterval(300);
    }
    ~Rig() override {
        link.discardQueue();
        Serial1.setActive(false);
        SerPort1.setActive(false);
        for (const char* name : {"a", "b"}) InprocPort::remove(QString::fromLatin1(name));
        QDir::setCurrent(previousDir);
    }

    // What the window does with the address probe's outcome.
    void addressConfirmed() override {
        linkCalls << "addressConfirmed";
        config.driveAnswered();
    }
    void addressProbeFailed() override {
        linkCalls << "addressProbeFailed";
        config.driveSilent();
    }

    // Drives on the endpoint `name`; they hear the tool only at their rate.
    void attachSim(const SimBusOptions& options, const QString& name) {
        sim = std::make_unique<SimBus>(options);
        InprocPort* port = InprocPort::find(name);
        QVERIFY(port);
        port->onWrite = [this, port](const QByteArray& b) {
            written += b;
            if (port->baud() == sim->options().baudRate)
                sim->feed(b);
            else
                sim->discardInput();
        };
        sim->onOutput = [port](const QByteArray& b) { port->deliver(b); };
        simClock.setInterval(5);
        QObject::connect(&simClock, &QTimer::timeout, [this] { sim->advance(5); });
        simClock.start();
    }

    // Connected to drive 3 on COM1, poll running: the state a user leaves
    // for a manual configuration.
    void connectedOnCom1() {
        Serial1.setCOMPort(1);
        SerPort1.setCOMPort(1);
        Serial1.setBaudrate(19200);
        Serial1.setActive(true);
        SerPort1.setActive(true);
        S.Connected = true;
        S.DriveAddress = "3";
        Poll.resume();
    }

    // Steps 1 and 2: COM4 chosen, the dialog setting `rate`.
    void configureCom4(int rate) {
        view.editSettings = [this, rate] { Serial1.setBaudrate(rate); };
        config.begin();
        config.takePort(4);
    }

    // The status poll's rule: its timer and PollingActive change together.
    bool pollIs(bool running) const { return Poll.cycleTimer.isActive() == running && S.PollingActive == running; }

    QByteArray settingsFile() const {
        QFile f(settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// `parts` appear in `all` in this order.
bool inOrder(const QByteArray& all, const QByteArrayList& parts) {
    qsizetype from = 0;
    for (const QByteArray& p : parts) {
        const qsizetype at = all.indexOf(p, from);
        if (at < 0) return false;
        from = at + p.size();
    }
    return true;
}

}

class TestInterfaceConfiguration : public QObject {
    Q_OBJECT
private slots:
    // The three steps end with the connect commands on the line, the drive
    // holding what they set, and the settings file written for the drive
    // that answered, under each reply timing.
    void configurationReachesTheDrive_data() {
        QTest::addColumn<SimBusOptions>("options");
        SimBusOptions base;
        base.baudRate = 9600;
        for (const auto& [name, options] : simTimings(base)) QTest::newRow(name) << options;
        SimBusOptions paced = base;
        paced.pace = true;
        QTest::newRow("paced at the wire rate") << paced;
    }
    void configurationReachesTheDrive() {
        QFETCH(SimBusOptions, options);
        Rig r;
        r.attachSim(options, "b");
        r.sim->drive(1)->execute("P1035=1");
        r.connectedOnCom1();

        // Step 1: the ports offered, the one in use chosen; the port closed
        // and kept closed, the poll and the watchdog held.
        r.config.begin();
        QCOMPARE(r.view.ports.size(), 2);
        QCOMPARE(r.view.ports[0].port, 1);
        QCOMPARE(r.view.ports[1].port, 4);
        QVERIFY(r.view.ports[1].text.startsWith("COM4") && r.view.ports[1].text.contains("inproc:b"));
        QCOMPARE(r.view.currentPort, 0);
        QVERIFY(r.view.calls.contains("closeTerminal") && r.view.calls.contains("closeEditor"));
        QCOMPARE(r.view.addresses, QStringList{"1"});
        QVERIFY(!r.Serial1.Active());
        QVERIFY(r.link.PortHeldClosed);
        QVERIFY(r.pollIs(false));
        QVERIFY(!r.link.connectionWatchdog.isActive());

        // Step 2: COM4 at 9600, opened; the interface shown with its rate's
        // intervals; the poll waits for the address prompt to end.
        r.view.editSettings = [&r] { r.Serial1.setBaudrate(9600); };
        r.config.takePort(4);
        QCOMPARE(r.Serial1.COMPort(), 4);
        QVERIFY(r.Serial1.Active());
        QVERIFY(!r.link.PortHeldClosed);
        QCOMPARE(InprocPort::find("b")->baud(), 9600);
        QCOMPARE(r.view.interfaceText, QStringLiteral("COM4:  9600 baud - address"));
        QCOMPARE(r.S.InterfaceText, r.view.interfaceText);
        QCOMPARE(r.Poll.cycleTimer.interval(), 250);
        QCOMPARE(r.search.scanTimer.interval(), 400);
        QCOMPARE(r.search.listLoadWatchdog.interval(), 2000);
        QVERIFY(r.S.SaveSettingsPending);
        QVERIFY(r.view.errors.isEmpty());
        QVERIFY(r.pollIs(false));
        QVERIFY(r.config.AddressPromptEnd.isActive());
        QVERIFY(!QFile::exists(settingsFilePath()));

        // Step 3: address 1 chosen.
        r.written.clear();
        r.view.row = 0;
        r.config.chooseListedAddress();
        QVERIFY(r.pollIs(false));
        QVERIFY(r.link.addressProbeTimeout.isActive());
        QVERIFY(r.view.calls.contains("hideAddressChoice"));
        QCOMPARE(r.view.manualRow, 0);
        QTRY_VERIFY_WITH_TIMEOUT(r.link.Queue.empty() && !r.link.addressProbeTimeout.isActive(), 5000);

        QVERIFY2(inOrder(r.written, {"#1\r", "#1ver\r", "#1quit\r", "#1P265?\r", "#1P1017?\r", "#1P1028=40\r",
                                     "#1p1035=0\r", "#1p1716=12345678\r"}),
                 r.written.constData());
        QCOMPARE(r.linkCalls, QStringList{"addressConfirmed"});
        QCOMPARE(r.sim->drive(1)->valueText("P1028"), QStringLiteral("40"));
        QCOMPARE(r.sim->drive(1)->valueText("P1035"), QStringLiteral("0"));
        QCOMPARE(r.sim->drive(1)->valueText("P1716"), QStringLiteral("12345678"));
        QVERIFY(r.S.Connected);
        QCOMPARE(r.S.DriveAddress, QByteArray("1"));
        QCOMPARE(r.S.ManualAddress, QByteArray("1"));
        QCOMPARE(r.S.SavedDriveAddress, QByteArray("3"));
        QCOMPARE(r.view.manualAddress, QStringLiteral("1"));
        QVERIFY(!r.S.SaveSettingsPending);
        // The drive's answer lets the poll run again.
        QVERIFY(r.pollIs(true));

        const QByteArray file = r.settingsFile();
        QVERIFY2(file.contains("Autoscan=0\r\n") && file.contains("COMPort=4\r\n") &&
                     file.contains("Baudrate=9600\r\n") && file.contains("DRIXNr=1\r\n"),
                 file.constData());
        QVERIFY(!r.config.pendingSettings());
        QVERIFY(r.view.errors.isEmpty());
    }

    // When the chosen drive does not answer, nothing is saved: the port
    // cannot be opened, the drive listens at another rate, or no drive has
    // the address. The link gives the drive up and the poll stays held.
    void silentDriveSavesNothing_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<bool>("unplugged");
        QTest::newRow("port cannot be opened") << 9600 << QList<int>{1} << true;
        QTest::newRow("no answer at that rate") << 57600 << QList<int>{1} << false;
        QTest::newRow("no drive at that address") << 9600 << QList<int>{5} << false;
    }
    void silentDriveSavesNothing() {
        QFETCH(int, rate);
        QFETCH(QList<int>, addresses);
        QFETCH(bool, unplugged);
        Rig r;
        SimBusOptions o;
        o.baudRate = 9600;
        o.addresses = addresses;
        r.attachSim(o, "b");
        r.connectedOnCom1();
        r.view.editSettings = [&r, rate] { r.Serial1.setBaudrate(rate); };
        r.config.begin();
        if (unplugged) InprocPort::find("b")->vanish();
        r.config.takePort(4);

        if (unplugged) {
            QVERIFY(!r.Serial1.Active());
            QCOMPARE(r.view.errors.size(), 1);
            QCOMPARE(r.view.errors[0], portProblemText(r.Serial1.LastProblem(), r.S.Language));
            QVERIFY(!r.view.errors[0].isEmpty());
        } else {
            QVERIFY(r.Serial1.Active());
            QVERIFY(r.view.errors.isEmpty());
        }

        r.written.clear();
        r.view.row = 0;
        r.config.chooseListedAddress();
        QVERIFY(r.config.pendingSettings());
        QTRY_VERIFY_WITH_TIMEOUT(!r.link.addressProbeTimeout.isActive(), 5000);

        QCOMPARE(r.linkCalls, QStringList{"addressProbeFailed"});
        QVERIFY(!r.config.pendingSettings());
        QVERIFY(!QFile::exists(settingsFilePath()));
        QVERIFY(!r.S.Connected);
        QVERIFY(r.pollIs(false));
        if (unplugged)
            QVERIFY(r.written.isEmpty());
        else
            QVERIFY(r.written.startsWith("#1\r"));
        // No drive took the connect commands.
        for (SimDrive* d : r.sim->drives()) QCOMPARE(d->valueText("P1716"), QStringLiteral("0"));
        QCOMPARE(r.view.errors.size(), unplugged ? 1 : 0);
    }

    // Escape in the port list: the port in use opens again, and the poll
    // runs again only where a drive was connected.
    void cancelledPortChoiceKeepsTheInterface_data() {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << true;
        QTest::newRow("not connected") << false;
    }
    void cancelledPortChoiceKeepsTheInterface() {
        QFETCH(bool, connected);
        Rig r;
        r.connectedOnCom1();
        r.S.Connected = connected;
        r.config.begin();
        QVERIFY(!r.Serial1.Active());
        r.config.cancelPortChoice();
        QVERIFY(r.view.calls.contains("hidePortChoice"));
        QVERIFY(!r.view.calls.contains("editLineSettings"));
        QCOMPARE(r.Serial1.COMPort(), 1);
        QCOMPARE(r.Serial1.Baudrate(), 19200);
        QVERIFY(r.Serial1.Active());
        QVERIFY(!r.link.PortHeldClosed);
        QVERIFY(!r.S.SaveSettingsPending);
        QVERIFY(r.pollIs(connected));
    }

    // With no port present there is nothing to offer; the terminal, the
    // port and the poll are still closed.
    void noPortOffersNoList() {
        Rig r;
        r.connectedOnCom1();
        TCOMManagerConfig none;
        none.DeviceDir = r.dir.filePath("dev");
        none.SysDir = r.dir.filePath("sys");
        none.Watch = false;
        COMManager().Reset(none);
        r.config.begin();
        QVERIFY(!r.view.calls.contains("showPortChoice"));
        QVERIFY(r.view.calls.contains("closeTerminal"));
        QVERIFY(!r.Serial1.Active());
        QVERIFY(r.pollIs(false));
    }

    // The address prompt holds the poll; its end lets it run again unless
    // the terminal, the user or master mode keeps it stopped. An address box
    // that takes typing keeps the prompt until an address is entered.
    void promptEndResumesThePoll_data() {
        QTest::addColumn<bool>("terminalTyping");
        QTest::addColumn<bool>("pollingStopped");
        QTest::addColumn<bool>("masterMode");
        QTest::addColumn<bool>("entryEnabled");
        QTest::addColumn<bool>("resumed");
        QTest::newRow("nothing keeps it") << false << false << false << false << true;
        QTest::newRow("terminal typing") << true << false << false << false << false;
        QTest::newRow("stopped by the user") << false << true << false << false << false;
        QTest::newRow("master mode") << false << false << true << false << false;
        QTest::newRow("address box takes typing") << false << false << false << true << false;
    }
    void promptEndResumesThePoll() {
        QFETCH(bool, terminalTyping);
        QFETCH(bool, pollingStopped);
        QFETCH(bool, masterMode);
        QFETCH(bool, entryEnabled);
        QFETCH(bool, resumed);
        Rig r;
        r.connectedOnCom1();
        r.link.connectionWatchdog.start();
        r.S.TerminalTyping = terminalTyping;
        r.S.PollingStopped = pollingStopped;
        r.S.MasterMode = masterMode;
        r.view.entryEnabled = entryEnabled;
        r.config.AddressPromptEnd.setInterval(20);
        r.config.offerAddressList();
        QVERIFY(r.pollIs(false));
        QVERIFY(!r.link.connectionWatchdog.isActive());
        QVERIFY(r.view.calls.contains("showAddressList"));
        QCOMPARE(r.view.calls.contains("showAddressPrompt"), entryEnabled);
        QCOMPARE(r.config.AddressPromptEnd.isActive(), !entryEnabled);
        if (!entryEnabled) QTRY_VERIFY(r.view.calls.contains("endAddressPrompt"));
        QVERIFY(!r.config.AddressPromptEnd.isActive());
        QVERIFY(r.pollIs(resumed));
    }

    // Another drive of the bus, chosen in the manual operation window: only
    // the probe and the version query go out, and no file is written.
    void switchingTheDriveWritesNoSettings() {
        Rig r;
        SimBusOptions o;
        o.addresses = {3, 7};
        r.attachSim(o, "a");
        r.connectedOnCom1();
        r.view.addresses = {"3", "7"};
        r.view.row = 0;
        r.view.manualRow = 1;
        r.S.ManualAddressChanged = true;
        r.written.clear();
        r.config.chooseAddress();
        QCOMPARE(r.view.row, 1);
        QCOMPARE(r.S.DriveAddress, QByteArray("7"));
        QCOMPARE(r.S.SavedDriveAddress, QByteArray("3"));
        QCOMPARE(r.view.manualAddress, QStringLiteral("7"));
        QVERIFY(!r.S.ManualAddressChanged);
        QVERIFY(r.pollIs(false));
        QTRY_VERIFY_WITH_TIMEOUT(r.link.Queue.empty() && !r.link.addressProbeTimeout.isActive(), 5000);
        QCOMPARE(r.written, QByteArray("#7\r#7ver\r"));
        QCOMPARE(r.linkCalls, QStringList{"addressConfirmed"});
        QVERIFY(r.S.Connected);
        QVERIFY(r.pollIs(true));
        QVERIFY(!r.config.pendingSettings());
        QVERIFY(!QFile::exists(settingsFilePath()));
    }
};

QTEST_MAIN(TestInterfaceConfiguration)
#include "test_interface_configuration.moc"
