#include "app/ManualConfig.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "connection/DeviceSearch.h"
#include "connection/PortProblemText.h"
#include "connection/RateTables.h"
#include "connection/SettingsFile.h"
#include "serial/Serial.h"
#include "serial/ById.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QTimer>

void ManualConfig::ManuellKonfigurieren1Click() {
    const QStringList ports = COMManager().PortNames();
    if (!ports.isEmpty()) {
        auto* box = f.ui->ComboBox2;
        box->clear();
        // Each port by its number, its device and the adapter's stable name;
        // the current port chosen, so that Enter keeps it.
        int current = 0;
        for (const QString& name : ports) {
            const int number = name.mid(3).toInt();
            if (number == f.Serial1->COMPort()) current = box->count();
            box->addItem(portChoiceText(name, COMManager().PathOfPort(number)), number);
        }
        box->setCurrentIndex(current);
        box->adjustSize();
        box->resize(std::max(box->width(), f.ui->GroupBox1->width()), box->height());
        // The port list lives in GroupBox1, which is otherwise an editor.
        f.ui->GroupBox1->show();
        box->show();
        box->raise();
        f.ui->Label21->show();
        box->setFocus();
        // Opened once the menu that asked for it has closed; opened at once,
        // the menu's closing closed it again.
        QTimer::singleShot(0, box, [box] {
            if (!box->isHidden()) box->showPopup();
        });
    }
    f.closeTerminal();
    f.Serial1->setActive(false);
    f.SerPort1->setActive(false);
    // Closed on purpose: the reconnect probe must not open it again while
    // the user chooses the interface.
    f.link.PortHeldClosed = true;
    f.Poll.hold();
    f.link.connectionWatchdog.stop();
    f.Button5Click();
    f.ui->ListBox1->clear();
    f.ui->ListBox1->addItem("1");
    f.ui->ListBox1->resize(f.ui->ListBox1->width(), 17);
}

void ManualConfig::ComboBox2Exit() {
    auto* box = f.ui->ComboBox2;
    if (!COMManager().PortNames().isEmpty()) {
        const int index = box->currentIndex();
        const int port = index >= 0 ? box->itemData(index).toInt() : 0;
        f.Serial1->setCOMPort(port);
        f.SerPort1->setCOMPort(port);
        box->clear();
    }
    box->hide();
    f.ui->GroupBox1->hide();
    f.ui->Label21->hide();
    f.ui->Label16->show();
    f.SerStdDlg1->Execute();
    Combobox2_Exit_Handler();
}

void ManualConfig::portChoiceCancelled() {
    // Nothing changes: the port that was in use is opened again.
    f.ui->ComboBox2->hide();
    f.ui->ComboBox2->clear();
    f.ui->GroupBox1->hide();
    f.ui->Label21->hide();
    f.link.PortHeldClosed = false;
    f.Serial1->setActive(true);
    f.SerPort1->setActive(true);
    if (f.S.Connected) f.Poll.resume();
}

void ManualConfig::Combobox2_Exit_Handler() {
    Shared& s = f.S;
    f.ui->Label16->hide();
    f.ui->ComboBox1->setCurrentText("1");
    Achse1Click();
    f.link.PortHeldClosed = false;
    f.Serial1->setActive(true);
    f.SerPort1->setActive(true);
    if (!f.Serial1->Active() && f.Serial1->COMPort() > 0)
        f.showError(portProblemText(f.Serial1->LastProblem(), f.S.Language));
    s.Connected = true;

    TForm1::setLabelColour(f.ui->Label2, QString());
    const ManualRateSettings m = manualRateSettings(f.Serial1->COMPort(), f.Serial1->Baudrate());
    f.showInterface(m.label2);
    f.timer(1)->setInterval(m.timer1);
    f.Poll.cycleTimer.setInterval(m.timer3);
    if (m.timer9 > 0) f.link.connectionWatchdog.setInterval(m.timer9);
    f.timer(11)->setInterval(m.timer11);
    s.SaveSettingsPending = true;
    s.InterfaceText = m.label2;
}

void ManualConfig::Achse1Click() {
    f.Poll.hold();
    f.link.connectionWatchdog.stop();
    showAddressList();
    if (f.ui->ComboBox1->isEnabled())
        f.ui->Label15->show();
    else
        f.startTimer(14);
}

void ManualConfig::showAddressList() {
    QListWidget* list = f.ui->ListBox1;
    // Up to eight rows at once, each wide enough for "200" beside the scroll bar.
    const int rows = std::clamp(list->count(), 1, 8);
    const int frame = 2 * list->frameWidth();
    const int width = list->fontMetrics().horizontalAdvance(QStringLiteral("2000")) + frame + 8 +
                      (list->count() > rows ? list->verticalScrollBar()->sizeHint().width() : 0);
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    list->resize(width, rows * rowHeight + frame);
    if (!AddressListCaption) {
        AddressListCaption = new QLabel(list->parentWidget());
        AddressListCaption->setObjectName(QStringLiteral("AddressListCaption"));
    }
    AddressListCaption->setText(OwnText{"Antriebsadresse:", "Drive address:"}.in(f.S.Language));
    AddressListCaption->adjustSize();
    AddressListCaption->move(list->x() - AddressListCaption->width() - 4, list->y() + 2);
    AddressListCaption->show();
    f.ui->Label15->move(list->x() + width + 6, f.ui->Label15->y());
    list->show();
    list->raise();
}

void ManualConfig::Timer14Timer() {
    Shared& s = f.S;
    f.ui->ComboBox1->hide();
    f.ui->Label18->hide();
    f.ui->Label15->hide();
    f.ui->Label2->show();
    f.ui->Label6->show();
    f.stopTimer(14);
    if (!s.TerminalTyping && !s.PollingStopped && !s.MasterMode) {
        f.Poll.resume();
    }
}

void ManualConfig::ListBox1DblClick() {
    f.Form2->selectAddressIndex(f.ui->ListBox1->currentRow());
    DRIX_ini_file_schreiben();
    f.S.ManualAddress = f.S.DriveAddress;
}

void ManualConfig::ComboBox1KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) DRIX_ini_file_schreiben();
}

void ManualConfig::DRIX_ini_file_schreiben() {
    Shared& s = f.S;
    f.Poll.hold();
    f.link.connectionWatchdog.stop();
    s.SavedDriveAddress = s.DriveAddress;
    if (s.ManualAddressChanged) f.ui->ListBox1->setCurrentRow(f.Form2->selectedAddressIndex());
    if (QListWidgetItem* item = f.ui->ListBox1->currentItem(); item && !item->text().isEmpty()) {
        s.DriveAddress = item->text().toLatin1();
        f.Form2->showAddress(item->text());
    }
    s.ManualAddressChanged = false;

    const QByteArray a = "#" + s.DriveAddress;
    f.link.send(a + "\r", rkAddressProbe);
    f.link.send(a + "ver\r", rkVersion);
    f.ui->ComboBox1->hide();
    f.ui->ListBox1->hide();
    if (AddressListCaption) AddressListCaption->hide();
    f.link.armAddressProbeTimeout();
    f.ui->Label15->hide();

    if (!s.SaveSettingsPending) return;
    f.link.send(a + "quit\r");
    f.link.send(a + "P265?\r", rkSettingQuery);
    f.link.send(a + "P1017?\r", rkSettingQuery);
    f.link.sendOwn(a + "P1028=" + s.P1028Text + "\r");
    f.link.sendOwn(a + "p1035=0\r");
    f.Search->queueAccessValue(a);
    s.SaveSettingsPending = false;
    PendingSettings = SerialSettingsValues{f.Serial1->COMPort(), f.Serial1->Baudrate(), f.Serial1->HandshakeRtsCts()};
}

void ManualConfig::driveAnswered() {
    if (!PendingSettings) return;
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = writeSettingsFile(path, f.S, *PendingSettings);
    PendingSettings.reset();
    if (!error.isEmpty()) f.showError(error);
}

void ManualConfig::driveSilent() {
    PendingSettings.reset();
}
