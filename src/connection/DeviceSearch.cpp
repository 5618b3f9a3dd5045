#include "connection/DeviceSearch.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "connection/AccessValue.h"
#include "connection/FormSettingsTarget.h"
#include "connection/RateTables.h"
#include "connection/SettingsFile.h"
#include "app/ParameterListForm.h"
#include "serial/Serial.h"
#include "app/LanguageSwitch.h"
#include "ui_Unit1.h"

#include <QApplication>

namespace {
const QByteArray kFirstProbe = "#200\r#*quit\r";
const QByteArray kCombinedProbe = "#*quit\r#200quit\r#200\r";
const QByteArray kShortProbe = "#*quit\r";
QByteArray num(int n) { return QByteArray::number(n); }
}

DeviceSearch::DeviceSearch(TForm1& form) : f(form) {
    f.link.setSearchReceiver([this](std::uint8_t linkState) {
        if (linkState == 1)
            scanAnswerTest();
        else
            addressQueryTest();
    });
    f.link.setHandler(rkSearchVersion, [this](const Reply&) {
        versionAnswer();
        return ReplyUse::Wait;   // it releases the queue itself, once per drive
    });
    // The bare address that ends the search: on to the search's last steps.
    f.link.setHandler(rkSearchDone, [this](const Reply&) {
        f.startTimer(1);
        f.S.LinkState = 2;
        return ReplyUse::Done;
    });
}

void DeviceSearch::reset() {
    f.S.DriveCount = 0;
    AddressCounter = -1;
    HighestAddressToScan = 10;
    AlternateProbe = false;
    AddressScanWrapped = false;
    AddressQueryStep = 0;
    OldFirmwareSeen = false;
    FirmwareDates.fill(0);
    SkipSettingsFile = false;
}

void DeviceSearch::openPorts() {
    f.Serial1->setActive(true);
    f.SerPort1->setActive(true);
}

void DeviceSearch::closePorts() {
    f.Serial1->setActive(false);
    f.SerPort1->setActive(false);
}

void DeviceSearch::setSearchControlsEnabled(bool on) {
    f.setMenusEnabled(on, true);
    f.ui->BitBtn1->setEnabled(on);
    f.ui->BitBtn2->setEnabled(on);
    f.ui->BitBtn3->setEnabled(on);
}

void DeviceSearch::readSettingsFile() {
    FormSettingsTarget target(f);
    const SettingsReadResult r = ::readSettingsFile(kSettingsFileName, f.S, target);
    if (!r.error.isEmpty()) f.showError(r.error);
}

const QByteArray& DeviceSearch::accessValue() {
    if (!accessLoaded_) {
        accessLoaded_ = true;
        const AccessValueResult r = loadAccessValue();
        if (r.ok)
            f.S.AccessValue = r.value;
        else
            f.showError(r.error);
    }
    return f.S.AccessValue;
}

void DeviceSearch::queueAccessValue(const QByteArray& target) {
    // Without a configured value nothing is written: an empty assignment
    // would only earn a controller message.
    if (!accessValue().isEmpty()) f.Senden_Zeichensatz(target + "p1716=" + accessValue() + "\r");
}

void DeviceSearch::DRIX_Daten_Initialisieren() {
    Shared& s = f.S;
    f.ui->ListBox1->clear();
    s.FullViewShown = true;
    f.showSplash(true);
    f.setViewButtonsVisible(false);

    f.stopTimer(1);
    closePorts();
    f.Serial1->setBaudrate(19200);
    if (s.PortNumberCount > 0) {
        f.Serial1->setCOMPort(s.PortNumbers[1]);
        f.SerPort1->setCOMPort(s.PortNumbers[1]);
    }

    s.Address200Present = false;
    if (!SkipSettingsFile) readSettingsFile();

    if (s.Autoscan == 1) {
        SearchReply.clear();
        s.LinkState = 1;
        PortIndex = 1;
        SearchExhausted = false;
        openPorts();
        f.ui->Label22->move(500, f.ui->Label22->y());
        f.ui->Label22->setText("DRIX werden gesucht");
        f.ui->Label22->show();
        f.ui->Label22->raise();
        f.ui->Button17->show();
        f.ui->Button17->raise();
        f.rawWrite(kFirstProbe);
        f.timer(1)->setInterval(400);
        f.startTimer(1);
        setSearchControlsEnabled(false);
        // The menus and view buttons are off during the search, but the
        // window is usable so that its cancel button can be pressed.
        f.setEnabled(true);
    }

    openPorts();
    f.stopTimer(5);
    f.stopTimer(9);
    for (QWidget* w : {static_cast<QWidget*>(f.ui->MemoRxD), static_cast<QWidget*>(f.ui->MemoTxD),
                       static_cast<QWidget*>(f.ui->Button13), static_cast<QWidget*>(f.ui->Button18)})
        w->hide();
    s.ProgramWriteActive = false;
    if (!s.Address200Present) f.ui->Master1->setEnabled(false);
    if (f.Serial1->COMPort() > 0 && !f.Serial1->Active() && !f.Serial1->LastError().isEmpty())
        f.statusBar()->showMessage(f.Serial1->LastError(), 10000);

    if (s.Autoscan != 0) return;
    directConnection();
}

void DeviceSearch::directConnection() {
    Shared& s = f.S;
    f.ui->Button17->hide();
    s.DriveAddress = num(s.DriveAddresses[1]);
    if (s.DriveAddress == "200") f.rawWrite(kFirstProbe);

    const QByteArray a = "#" + s.DriveAddress;
    f.Senden_Zeichensatz(a + "quit\r", rkSearchQuit);
    f.Senden_Zeichensatz(a + "P265?\r", rkSettingQuery);
    f.Senden_Zeichensatz(a + "P1017?\r", rkSettingQuery);
    f.Senden_Zeichensatz(a + "ver\r", rkVersion);
    s.SingleListRequest = s.DriveCount <= 1 || s.RS485Mode;
    f.Senden_Zeichensatz(a + "P1028=" + s.P1028Text + "\r");
    f.Senden_Zeichensatz(a + "p1035=0\r");
    queueAccessValue(a);
    s.SaveSettingsPending = false;

    f.timer(12)->setInterval(3000);
    f.startTimer(12);
    setSearchControlsEnabled(false);
    s.Connected = true;
    s.DriveAddress = num(s.DriveAddresses[1]);

    f.ui->Label2->setText(directConnectionLabel(f.Serial1->COMPort(), f.Serial1->Baudrate()));
    f.startTimer(20);
}

void DeviceSearch::Timer12Timer() {
    f.Timer6Timer();
    TForm1::setLabelColour(f.ui->Label2, QString());
    f.ui->Label6->setText(QString::fromLatin1(f.S.DriveAddress));
    f.stopTimer(12);
    f.startTimer(3);
    f.S.PollingActive = true;
    f.Fenster_Justieren();
    f.Params->neulesen1Click();
}

void DeviceSearch::Automatisch1Click() {
    f.init_daten();
    SkipSettingsFile = true;
    f.S.Autoscan = 1;
    f.Serial1->setHandshakeRtsCts(false);
    DRIX_Daten_Initialisieren();
}

void DeviceSearch::Button11Click() { f.FormCreate(); }

void DeviceSearch::Button17Click() {
    f.ui->Button17->hide();
    if (f.S.LinkState == 1) {
        AlternateProbe = false;
        SearchExhausted = true;
    }
    f.Texts->applyHelpFile();
}

void DeviceSearch::Timer1Timer() {
    if (f.S.LinkState == 2) {
        finishSearch();
        return;
    }
    if (f.S.LinkState == 1) scanStep();
}

void DeviceSearch::scanStep() {
    Shared& s = f.S;
    f.stopTimer(1);
    closePorts();
    s.RxText.clear();
    AlternateProbe = !AlternateProbe;
    if (s.PortNumberCount == 0) SearchExhausted = true;
    if (!AlternateProbe && !SearchExhausted) {
        if (PortIndex < s.PortNumberCount) {
            ++PortIndex;
            f.Serial1->setCOMPort(s.PortNumbers[PortIndex]);
        } else {
            PortIndex = 1;
            f.Serial1->setCOMPort(s.PortNumbers[1]);
            const int next = nextSearchRate(f.Serial1->Baudrate());
            if (next == 0) {
                SearchExhausted = true;
            } else {
                f.Serial1->setBaudrate(next);
                f.timer(1)->setInterval(400);
            }
        }
    }
    if (SearchExhausted) {
        searchExhausted();
        return;
    }
    f.ui->Label2->setText(QStringLiteral("COM%1:%2").arg(f.Serial1->COMPort()).arg(f.Serial1->Baudrate()));
    openPorts();
    f.rawWrite(AlternateProbe ? kShortProbe : kCombinedProbe);
    f.startTimer(1);
}

void DeviceSearch::searchExhausted() {
    Shared& s = f.S;
    f.stopTimer(1);
    const QStringList ports = COMManager().PortNames();
    f.showError(ports.isEmpty() ? QStringLiteral("kein Com-Port installiert / no com-port installed") : s.text(176));
    TForm1::setLabelColour(f.ui->Label2, "red");
    f.ui->Label2->setText(s.text(74));
    f.ui->Label22->hide();
    f.ui->Button17->hide();
    f.Serial1->setCOMPort(ports.isEmpty() ? 0 : ports.first().mid(3).toInt());
    f.ui->Position->hide();
    f.ui->Label5->hide();
    f.ui->Image2->hide();
    s.LinkState = 0;
    f.showSplash(false);
    f.setViewButtonsVisible(true);
    f.setEnabled(true);
    f.Fenster_Justieren();
    f.setMenusEnabled(true, false);
    f.ui->BitBtn1->setEnabled(true);
    f.ui->BitBtn2->setEnabled(true);
    f.ui->BitBtn3->setEnabled(true);
}

void DeviceSearch::scanAnswerTest() {
    Shared& s = f.S;
    SearchReply = s.RxText;
    if (!SearchReply.contains('#') && !AlternateProbe) return;
    if (!scanAnswerFound(SearchReply, AlternateProbe)) return;

    const int rate = f.Serial1->Baudrate();
    const QStringList ports = COMManager().PortNames();
    const QString portName = PortIndex >= 1 && PortIndex <= ports.size() ? ports.at(PortIndex - 1)
                                                                         : QStringLiteral("COM%1").arg(f.Serial1->COMPort());
    s.InterfaceText = searchInterfaceText(portName, rate);
    // A line that answered without echoing the probe is an RS-485 bus: the
    // link must then take a bare "ok" as the acknowledgement, or it would
    // wait for echoes that never come.
    s.RS485Mode = !SearchReply.contains('#');
    const SearchRateTimers timers = searchRateTimers(rate);
    f.timer(3)->setInterval(timers.timer3Base);
    f.timer(16)->setInterval(timers.timer16);
    TForm1::setLabelColour(f.ui->Label2, QString());
    f.ui->Label2->setText(s.InterfaceText);
    f.ui->Image2->show();
    s.LinkState = 2;
    s.RxText.clear();
    f.startTimer(16);
    f.stopTimer(1);
    if (rate == 38400) f.timer(1)->setInterval(800);
}

void DeviceSearch::addressQueryTest() {
    Shared& s = f.S;
    if (!addressQueryComplete(s.RxText, s.DriveAddress, s.RS485Mode)) return;
    f.ui->Button11->hide();
    if (AddressQueryStep == 0) s.RxText.clear();
}

void DeviceSearch::Timer16Timer() {
    Shared& s = f.S;
    if (AddressQueryStep == 0) {
        f.stopTimer(16);
        s.RxText.clear();
        s.DriveAddress = "P1050";
        f.rawWrite("#*P1050?\r");
        AddressQueryStep = 1;
        f.startTimer(16);
        return;
    }
    f.stopTimer(16);
    if (AddressQueryStep != 1) return;
    AddressQueryStep = 2;

    takeAddressAnswer(s, s.RxText);
    if (s.DriveCount > 1) {
        for (int i = 1; i <= s.DriveCount; ++i) addAddressChoice(f, QString::number(s.DriveAddresses[i]));
        f.timer(8)->setInterval(s.DriveCount * 500);
    } else {
        f.ui->ComboBox1->addItem(QString::number(s.DriveAddresses[1]));
        f.ui->ListBox1->addItem(QString::number(s.DriveAddresses[1]));
        f.ui->ComboBox1->setCurrentIndex(0);
        f.ui->ListBox1->setCurrentRow(0);
    }
    s.DriveAddress = num(s.DriveAddresses[1]);
    f.ui->Label6->setText(QString::fromLatin1(s.DriveAddress));
    s.RxText.clear();
    f.ui->Button11->hide();
    s.LinkState = 0;

    f.Senden_Zeichensatz("#" + s.DriveAddress + "ver\r", rkSearchVersion);
    VersionIndex = 1;
    FirmwareDates[0] = s.DriveCount;
}

void DeviceSearch::versionAnswer() {
    Shared& s = f.S;
    if (!s.RxText.contains("Version")) return;
    const VersionDate d = versionDateNumber(s.RxText);
    if (!d.complete) return;
    f.link.takeValueLine(s.RxText.indexOf('\r', s.RxText.indexOf("Version")));
    if (!OldFirmwareSeen && isOldFirmware(d.dateNumber)) OldFirmwareSeen = true;
    if (VersionIndex >= 1 && VersionIndex <= kMaxDrives) FirmwareDates[VersionIndex] = d.dateNumber;

    if (VersionIndex < s.DriveCount) {
        ++VersionIndex;
        f.Senden_Zeichensatz("#" + num(s.DriveAddresses[VersionIndex]) + "ver\r", rkSearchVersion);
        f.Liste_aktualisieren();
    } else if (OldFirmwareSeen) {
        const FirmwareFinish plan = planFirmwareFinish(FirmwareDates, s);
        for (int address : plan.p1127Addresses) {
            f.Senden_Zeichensatz("#" + num(address) + "P1127=1\r");
            f.Liste_aktualisieren();
        }
        f.Senden_Zeichensatz("#" + num(plan.doneAddress) + "\r", rkSearchDone);
        f.Liste_aktualisieren();
    } else {
        f.startTimer(1);
        s.LinkState = 2;
        f.Liste_aktualisieren();
    }
}

void DeviceSearch::finishSearch() {
    Shared& s = f.S;
    s.LinkState = 0;
    f.link.AckOwed = false;
    f.ui->Label22->hide();
    f.stopTimer(1);
    if (s.DriveCount != 0) s.Connected = true;

    f.showSplash(false);
    f.setViewButtonsVisible(true);
    f.ui->Button11->hide();

    f.resize(f.ui->Image6->x() + f.ui->Image6->width() + 50, f.height());
    f.move(f.x(), 20);
    f.Params->adjustGridToWindow();

    if (!f.Serial1->Active()) openPorts();
    if (s.DriveAddress == "0") s.DriveAddress = "200";
    if (s.DriveCount != 0) {
        s.DriveAddress = num(s.DriveAddresses[1]);
        const QString shown = QString::fromLatin1(s.DriveAddress);
        f.ui->Label6->setText(shown);
        f.ui->ComboBox1->setCurrentText(shown);
        f.Form2->showAddress(shown);
    }

    const int drives = std::max(1, s.DriveCount);
    f.timer(3)->setInterval(f.timer(3)->interval() * drives);
    f.timer(11)->setInterval(drives * 2000);
    f.timer(9)->setInterval(drives * 2000);
    if (s.DriveCount > 1) f.Form2->showAddressBox(true);
    s.SingleListRequest = s.DriveCount <= 1;

    if (!s.Connected) return;
    s.RxText.clear();
    const QByteArray a = "#" + s.DriveAddress;
    f.Senden_Zeichensatz(a + "ver\r", rkVersion);
    f.Senden_Zeichensatz(a + "P265?\r", rkSettingQuery);
    f.Senden_Zeichensatz(a + "P1017?\r", rkSettingQuery);
    f.Senden_Zeichensatz("#*P1028=" + s.P1028Text + "\r");
    f.Senden_Zeichensatz("#*p1035=0\r");
    queueAccessValue("#*");
    f.ui->Button17->hide();
    f.Params->resetCursors();
    if (s.SingleListRequest) {
        f.startTimer(15);
    } else {
        f.Params->queueChunkRequests();
    }
    f.ui->Label17->setText("0%");
    f.ui->Label17->show();
    f.ui->ProgressBar1->setValue(0);
    f.ui->ProgressBar1->show();
    f.stopTimer(2);
    f.startTimer(11);
    s.Connected = false;
}

void DeviceSearch::Timer11Timer() {
    Shared& s = f.S;
    f.stopTimer(11);
    f.stopTimer(2);
    f.ui->Label3->hide();
    f.ui->ProgressBar1->hide();
    if (!RetryOnce) f.showError(s.text(146));
    TForm1::setLabelColour(f.ui->Label2, "red");
    f.ui->Label2->setText(s.text(74));
    f.ui->Label6->clear();
    f.ui->Label17->hide();
    f.setEnabled(true);
    f.startTimer(3);
    s.PollingActive = true;
    if (RetryOnce) {
        RetryOnce = false;
        f.FormCreate();
    } else {
        f.ui->Button11->show();
    }
}
