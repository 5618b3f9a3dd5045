/*
 * Takes a manual setup from the port choice to a written settings file. begin() closes the port
 * and holds the poll; takePort() or cancelPortChoice() opens it again. applyInterface() sets the
 * intervals for the rate and raises SaveSettingsPending. The next chooseAddress() turns that flag
 * into a kept copy of the line's values, which driveAnswered() writes and driveSilent() drops.
 */
#include "connection/InterfaceConfiguration.h"

#include "connection/DeviceSearch.h"
#include "connection/PortProblemText.h"
#include "connection/RateTables.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "serial/ById.h"
#include "serial/Serial.h"

#include "util/TimerStart.h"

#include <QDir>
#include <QFileInfo>

InterfaceConfiguration::InterfaceConfiguration(Shared& s, Link& link, StatusPoll& poll, DeviceSearch& search,
                                               TSerial* serial, TSerPort* serPort)
    : s_(s), link_(link), poll_(poll), search_(search), serial_(serial), serPort_(serPort) {
    AddressPromptEnd.setInterval(4000);
    QObject::connect(&AddressPromptEnd, &QTimer::timeout, [this] { endAddressPrompt(); });
}

void InterfaceConfiguration::openPorts() {
    serial_->setActive(true);
    serPort_->setActive(true);
}

void InterfaceConfiguration::closePorts() {
    serial_->setActive(false);
    serPort_->setActive(false);
}

void InterfaceConfiguration::holdPoll() {
    poll_.hold();
    link_.connectionWatchdog.stop();
}

void InterfaceConfiguration::begin() {
    const QStringList names = COMManager().PortNames();
    if (!names.isEmpty()) {
        // Each port by its number, its device and the adapter's stable name;
        // the current port chosen, so that Enter keeps it.
        QList<PortChoice> ports;
        // Row 0 stays chosen if the current port is not among those present.
        int current = 0;
        for (const QString& name : names) {
            // The number follows a three-character prefix, so "COM12" gives 12.
            const int number = name.mid(3).toInt();
            if (number == serial_->COMPort()) current = int(ports.size());
            ports.append({portChoiceText(name, COMManager().PathOfPort(number)), number});
        }
        view_->showPortChoice(ports, current);
    }
    view_->closeTerminal();
    closePorts();
    // Closed on purpose: the reconnect probe must not open it again while
    // the user chooses the interface.
    link_.PortHeldClosed = true;
    holdPoll();
    view_->closeEditor();
    view_->offerFirstAddressOnly();
}

void InterfaceConfiguration::takePort(int port) {
    // With no port present there was nothing to choose, so both objects keep the number they had.
    if (!COMManager().PortNames().isEmpty()) {
        serial_->setCOMPort(port);
        serPort_->setCOMPort(port);
    }
    view_->hidePortChoice();
    view_->showSettingsHint(true);
    view_->editLineSettings();
    applyInterface();
}

void InterfaceConfiguration::cancelPortChoice() {
    view_->hidePortChoice();
    link_.PortHeldClosed = false;
    openPorts();
    if (s_.Connected) poll_.resume();
}

void InterfaceConfiguration::applyInterface() {
    view_->showSettingsHint(false);
    view_->setAddressEntryText(QStringLiteral("1"));
    offerAddressList();
    link_.PortHeldClosed = false;
    openPorts();
    // Port number 0 means none was chosen, so a line that is not open is no error then.
    if (!serial_->Active() && serial_->COMPort() > 0)
        view_->reportError(portProblemText(serial_->LastProblem(), s_.Language));
    s_.Connected = true;

    view_->setInterfaceColour(QString());
    const ManualRateSettings m = manualRateSettings(serial_->COMPort(), serial_->Baudrate());
    view_->showInterface(m.label2);
    search_.scanTimer.setInterval(m.timer1);
    poll_.cycleTimer.setInterval(m.timer3);
    // Without a positive value for this rate the watchdog keeps its interval.
    if (m.timer9 > 0) link_.connectionWatchdog.setInterval(m.timer9);
    search_.listLoadWatchdog.setInterval(m.watchdog);
    s_.SaveSettingsPending = true;
    s_.InterfaceText = m.label2;
}

void InterfaceConfiguration::offerAddressList() {
    holdPoll();
    view_->showAddressList();
    if (view_->addressEntryEnabled())
        view_->showAddressPrompt();
    else
        startUnlessRunning(AddressPromptEnd);
}

void InterfaceConfiguration::endAddressPrompt() {
    view_->endAddressPrompt();
    // The timer is not made single-shot here, so it would go on firing if it were not stopped.
    AddressPromptEnd.stop();
    if (!s_.TerminalTyping && !s_.PollingStopped && !s_.MasterMode) poll_.resume();
}

void InterfaceConfiguration::chooseListedAddress() {
    // Done before chooseAddress(), which may copy the manual window's row back into the list; this
    // way both name the same row.
    view_->chooseManualWindowAddressRow(view_->chosenAddressRow());
    chooseAddress();
    // Read only now, because chooseAddress() has just set DriveAddress.
    s_.ManualAddress = s_.DriveAddress;
}

void InterfaceConfiguration::chooseAddress() {
    Shared& s = s_;
    holdPoll();
    s.SavedDriveAddress = s.DriveAddress;
    // The manual operation window asked for this address.
    if (s.ManualAddressChanged) view_->chooseAddressRow(view_->manualWindowAddressRow());
    // With no address chosen DriveAddress stays as it is, and the same drive is probed again.
    if (const QString chosen = view_->chosenAddress(); !chosen.isEmpty()) {
        s.DriveAddress = chosen.toLatin1();
        view_->showManualAddress(chosen);
    }
    s.ManualAddressChanged = false;

    // For address "3" the probe is "#3\r", followed by "#3ver\r".
    const QByteArray a = "#" + s.DriveAddress;
    link_.send(a + "\r", rkAddressProbe);
    link_.send(a + "ver\r", rkVersion);
    view_->hideAddressChoice();
    startUnlessRunning(link_.addressProbeTimeout);

    // Merely switching drives ends here; the rest runs once after each applyInterface().
    if (!s.SaveSettingsPending) return;
    link_.send(a + "quit\r");
    link_.send(a + "P265?\r", rkSettingQuery);
    link_.send(a + "P1017?\r", rkSettingQuery);
    link_.sendOwn(a + "P1028=" + s.P1028Text + "\r");
    link_.sendOwn(a + "p1035=0\r");
    search_.queueAccessValue(a);
    s.SaveSettingsPending = false;
    // Copied now, so the file gets the line values in use at the probe even if the port is changed
    // before the answer.
    pending_ = SerialSettingsValues{serial_->COMPort(), serial_->Baudrate(), serial_->HandshakeRtsCts()};
}

void InterfaceConfiguration::driveAnswered() {
    if (!pending_) return;
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = writeSettingsFile(path, s_, *pending_);
    // Dropped even when writing failed, so the next answer does not try again and report the error
    // twice.
    pending_.reset();
    if (!error.isEmpty()) view_->reportError(error);
}

void InterfaceConfiguration::driveSilent() {
    pending_.reset();
}
