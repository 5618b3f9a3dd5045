#pragma once
// Setting the interface by hand (port, then line settings, then a drive
// address) and switching to another drive of the line. No widgets: it works
// on the shared state, the link, the status poll and the serial ports, and
// shows what it does through its view. The settings file is written only
// once the chosen drive has answered its address probe.
#include "connection/InterfaceView.h"
#include "connection/SettingsFile.h"
#include "core/Shared.h"

#include <QTimer>
#include <optional>

class DeviceSearch;
class Link;
class StatusPoll;
class TSerial;
class TSerPort;

class InterfaceConfiguration {
public:
    // serial carries the line, serPort its modem lines; the search lends its
    // scan and list-load timers and the access value. All must outlive this.
    InterfaceConfiguration(Shared& s, Link& link, StatusPoll& poll, DeviceSearch& search, TSerial* serial,
                           TSerPort* serPort);
    InterfaceConfiguration(const InterfaceConfiguration&) = delete;
    InterfaceConfiguration& operator=(const InterfaceConfiguration&) = delete;

    void setView(InterfaceView* view) { view_ = view ? view : &noView_; }

    // Ends the address prompt and lets the poll run again (4000 ms). The
    // version display borrows it to show the firmware version for a while.
    QTimer AddressPromptEnd;
    void endPromptAfter(int ms) { AddressPromptEnd.start(ms); }

    // Step 1: the port list offered; the terminal, the editor and the port
    // closed, the poll held. The port stays closed until step 2 or a cancel.
    void begin();
    // Step 2: the port chosen in the list (0 for none), then the line
    // settings asked and the interface applied.
    void takePort(int port);
    // The list closed without a choice: the port that was in use is opened again.
    void cancelPortChoice();
    // Opens the port at its settings and shows the interface with the
    // intervals of its rate; the settings are saved at the next address choice.
    void applyInterface();

    // The address list offered; the poll held until the prompt ends.
    void offerAddressList();
    void endAddressPrompt();
    // Step 3: the address chosen in the list (it is mirrored in the manual
    // operation window, and becomes its address).
    void chooseListedAddress();
    // The chosen address probed; after a manual configuration also the
    // connect commands, and the settings kept for the drive's answer.
    void chooseAddress();

    // The drive answered its address probe: the kept settings are written
    // now, and only now. Silent: they are dropped.
    void driveAnswered();
    void driveSilent();
    const std::optional<SerialSettingsValues>& pendingSettings() const { return pending_; }

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    DeviceSearch& search_;
    TSerial* serial_;
    TSerPort* serPort_;
    InterfaceView noView_;
    InterfaceView* view_ = &noView_;
    std::optional<SerialSettingsValues> pending_;

    void openPorts();
    void closePorts();
    // The poll and the connection watchdog stop while the user chooses.
    void holdPoll();
};
