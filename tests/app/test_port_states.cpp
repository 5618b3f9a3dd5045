// Ports the tool cannot use, over real pseudo-terminals: a busy port, a
// forbidden one, a missing device and a silent line each get their own
// message, in German and in English, and leave a usable window. A device
// named by a stable link goes away and comes back: the tool connects again.
#include "MainWindowFixture.h"

#include "SerialTestSupport.h"
#include "connection/DeviceSearch.h"
#include "serial/Serial.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QLabel>
#include <QProcess>
#include <QSerialPort>
#include <QTest>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kStoredCom1 = "DRIX Schnittstellendaten:\r\nAutoscan=0\r\nCOMPort=1\r\nBaudrate=19200\r\n"
                               "Hardwarehandshake=0\r\nAnzahl DRIX=1\r\nDRIXNr=1,\r\nRS485=0\r\n";
const char kByIdName[] = "usb-FTDI_FT232R_USB_UART_A9X1-if00-port0";

// While alive, the process acts as the user "nobody" (and its group) when
// it runs as root, for whom every device opens whatever its mode. The saved
// root identity brings it back.
class AsNobody {
public:
    AsNobody() {
        if (::geteuid() != 0) return;
        groups_.resize(::getgroups(0, nullptr));
        if (::getgroups(int(groups_.size()), groups_.data()) < 0) return;
        active_ = ::setgroups(0, nullptr) == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsNobody() {
        if (!active_) return;
        if (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0)
            qFatal("could not return to root");
    }
    bool ok() const { return active_ || ::geteuid() != 0; }

private:
    std::vector<gid_t> groups_;
    bool active_ = false;
};

// What needs no drive can be used.
bool usableOffline(TForm1& f) {
    return f.isEnabled() && f.ui->Sprache1->isEnabled() && f.ui->Parameter1->isEnabled() && f.ui->Info1->isEnabled() &&
           f.ui->Automatisch1->isEnabled() && f.ui->Beenden2->isEnabled();
}

QString lastMessage(TForm1& f) {
    return f.ShownMessages.isEmpty() ? QString() : f.ShownMessages.last();
}

bool containsAll(const QString& text, const QStringList& words) {
    for (const QString& w : words)
        if (!text.contains(w)) return false;
    return true;
}

struct Sim {
    QProcess process;
    explicit Sim(const QString& link) {
        process.start(QStringLiteral(DRIX_SIM_EXE), {"--baud", "19200", "--drives", "1", "--link", link});
        process.waitForStarted(5000);
        process.waitForReadyRead(5000);
    }
    ~Sim() { stop(); }
    void stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(5000);
    }
};
}  // namespace

class TestPortStates : public QObject {
    Q_OBJECT
private slots:
    // The stored port cannot be used: the direct connection at start says
    // why in German; the search after switching to English says it again.
    void eachPortFaultItsOwnMessage_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("german");
        QTest::addColumn<QStringList>("english");
        QTest::newRow("busy") << "busy" << QStringList{"COM1 (", "ist belegt", "anderes Programm"}
                              << QStringList{"COM1 (", "is busy", "another program"};
        // The lock bears the device's name, whichever name the table uses.
        QTest::newRow("busy, table names a link") << "busyByLink" << QStringList{"COM1 (", kByIdName, "ist belegt"}
                                                  << QStringList{"COM1 (", kByIdName, "is busy"};
        QTest::newRow("forbidden, mode 000")
            << "mode000"
            << QStringList{"Keine Berechtigung für COM1", "„$group“", "udev-Regel", "usermod -aG dialout $USER"}
            << QStringList{"No permission to use COM1", "\"$group\"", "udev rule", "usermod -aG dialout $USER"};
        QTest::newRow("forbidden, group dialout")
            << "dialout"
            << QStringList{"Keine Berechtigung für COM1", "„dialout“", "sudo usermod -aG dialout $USER", "anmelden"}
            << QStringList{"No permission to use COM1", "\"dialout\"", "sudo usermod -aG dialout $USER", "log out"};
        QTest::newRow("missing device") << "missing"
                                        << QStringList{"COM1 (", kByIdName, "ist nicht vorhanden", "eingesteckt"}
                                        << QStringList{"COM1 (", kByIdName, "is not there", "plugged in"};
        QTest::newRow("no answer") << "silent"
                                   << QStringList{"nicht aus der DRIX gelesen",
                                                  "ist offen, aber bei 19200 Baud antwortet keine DRIX"}
                                   << QStringList{"No DRIX found"};
    }
    void eachPortFaultItsOwnMessage() {
        QFETCH(QString, fault);
        QFETCH(QStringList, german);
        QFETCH(QStringList, english);
        Pty pty;
        QVERIFY(pty.ok());
        QTemporaryDir byId;
        QString path = pty.slavePath();
        if (fault == "missing" || fault == "busyByLink") path = byId.filePath(kByIdName);
        if (fault == "missing") QVERIFY(QFile::link(byId.filePath("ttyUSB7"), path));  // the adapter is unplugged
        if (fault == "busyByLink") QVERIFY(QFile::link(pty.slavePath(), path));
        QSerialPort holder(pty.slavePath());
        if (fault.startsWith("busy")) QVERIFY(holder.open(QIODevice::ReadWrite));
        if (fault == "mode000") QCOMPARE(::chmod(qPrintable(path), 0), 0);
        if (fault == "dialout") {
            const struct group* g = ::getgrnam("dialout");
            QVERIFY(g);
            QCOMPARE(::chown(qPrintable(path), uid_t(-1), g->gr_gid), 0);
            QCOMPARE(::chmod(qPrintable(path), 0660), 0);
        }
        // Pseudo-terminals belong to "tty", or to "root" where devpts sets no group.
        struct stat st {};
        QCOMPARE(::stat(qPrintable(pty.slavePath()), &st), 0);
        const struct group* owner = ::getgrgid(st.st_gid);
        QVERIFY(owner);
        german.replaceInStrings("$group", QString::fromLocal8Bit(owner->gr_name));
        english.replaceInStrings("$group", QString::fromLocal8Bit(owner->gr_name));
        MainWindowFixture fx("COM1=" + path, kStoredCom1);
        // The tool reads its files as whoever it runs as.
        QVERIFY(QFile::setPermissions(fx.dir.path(), QFile::permissions(fx.dir.path()) | QFile::ReadOther |
                                                         QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        const bool forbidden = fault == "mode000" || fault == "dialout";
        std::optional<AsNobody> nobody;
        if (forbidden) {
            nobody.emplace();
            QVERIFY(nobody->ok());
        }
        const bool portFault = fault != "silent";

        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(f.ui->Button11->isVisibleTo(&f), 30000);
        QVERIFY2(containsAll(lastMessage(f), german), qPrintable(lastMessage(f)));
        if (portFault) QVERIFY2(f.NoticeField->text().startsWith("COM1 ("), qPrintable(f.NoticeField->text()));
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        // Nor does the connection watchdog call it lost: there was none.
        QTRY_VERIFY_WITH_TIMEOUT(f.link.reconnectProbe.isActive(), 5000);
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Nicht verbunden"));
        QVERIFY(usableOffline(f));
        QVERIFY(!f.ui->DRIX1->isEnabled());

        f.english1Click();
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Not connected"));
        f.ShownMessages.clear();
        f.Search->Automatisch1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.ShownMessages.isEmpty() && f.S.LinkState == 0 && usableOffline(f), 30000);
        const QString message = lastMessage(f);
        QVERIFY2(containsAll(message, english), qPrintable(message));
        for (const char* word : {"Schnittstelle", "Berechtigung", "belegt", "Keine DRIX"})
            QVERIFY2(!message.contains(QLatin1String(word)), qPrintable(message));
        QCOMPARE(f.ui->Label2->text(), QStringLiteral("Not connected"));
        fx.form.reset();
    }

    // The adapter behind a stable by-id link is unplugged while the list is
    // shown, and plugged in again (a new terminal device, the same name).
    void unpluggedAndPluggedInAgain_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("lost");
        QTest::newRow("German") << 1 << "entfernt, warte auf den Adapter"
                                << "Verbindung unterbrochen";
        QTest::newRow("English") << 2 << "removed, waiting for the adapter"
                                 << "Connection lost";
    }
    void unpluggedAndPluggedInAgain() {
        QFETCH(int, language);
        QFETCH(QString, gone);
        QFETCH(QString, lost);
        QTemporaryDir byId;
        const QString link = byId.filePath(kByIdName);
        auto sim = std::make_unique<Sim>(link);
        QVERIFY(QFileInfo::exists(link));
        MainWindowFixture fx("COM1=" + link, kAutoscan);
        TForm1& f = fx.create();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.isEnabled() && f.S.Connected && f.S.PollingActive && !f.Search->listLoadWatchdog.isActive(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.ui->StringGrid2->isHidden(), 5000);
        const QColor live = f.ui->StringGrid2->palette().color(QPalette::Text);
        const QString interfaceText = f.ui->Label2->text();
        const QFont interfaceFont = f.ui->Label2->font();

        sim->stop();  // the device node and the link go
        QVERIFY(!QFileInfo::exists(link));
        // The language chosen while the device is gone, too.
        if (language == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(f.NoticeField->text().contains("entfernt"), 5000);
            f.english1Click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.NoticeField->text().contains(gone), 5000);
        QVERIFY(f.NoticeField->text().startsWith("COM1 (…/" + QString(kByIdName) + "): "));
        QVERIFY(f.NoticeField->toolTip().contains(link));
        QTRY_COMPARE_WITH_TIMEOUT(f.ui->Label2->text(), lost, 5000);
        QVERIFY(f.ui->StringGrid2->palette().color(QPalette::Text) != live);
        QVERIFY(f.ui->Label7->text().contains(language == 2 ? "not live" : "nicht aktuell"));
        QVERIFY(!f.Serial1->Active());
        QVERIFY(f.link.reconnectProbe.isActive());
        QVERIFY(f.isEnabled());

        sim = std::make_unique<Sim>(link);
        QVERIFY(QFileInfo::exists(link));
        QTRY_VERIFY_WITH_TIMEOUT(f.S.Connected && !f.link.reconnectProbe.isActive(), 15000);
        QVERIFY(f.Serial1->Active());
        QCOMPARE(f.Serial1->DevicePath(), link);
        QCOMPARE(f.ui->Label2->text(), withAddressWord(interfaceText, language));
        QCOMPARE(f.ui->Label2->font(), interfaceFont);  // not the application's, after the red one
        QVERIFY(f.NoticeField->text().isEmpty());
        QCOMPARE(f.ui->StringGrid2->palette().color(QPalette::Text), live);
        QVERIFY(!f.ui->Label7->text().contains("nicht aktuell") && !f.ui->Label7->text().contains("not live"));
        // The list is live: the poll runs and its answers arrive.
        QTRY_VERIFY_WITH_TIMEOUT(f.S.PollingActive && f.link.BytesRead > 0, 5000);
        const quint64 before = f.link.BytesRead;
        QTRY_VERIFY_WITH_TIMEOUT(f.link.BytesRead > before, 5000);
        fx.form.reset();
    }
};

QTEST_MAIN(TestPortStates)
#include "test_port_states.moc"
