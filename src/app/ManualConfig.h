#pragma once
// The main window's side of setting the interface by hand and choosing the
// drive address: its handlers forward to InterfaceConfiguration, and it
// shows what that asks for with the connection bar's controls.
#include "connection/InterfaceConfiguration.h"

#include <functional>

class DriveSession;
class PageSwitch;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class TSerStdDlg;
class WindowNotices;

class ManualConfig : public InterfaceView {
public:
    // The controls it shows: the port list, the address list and box, and
    // the lines they stand in for while open (the interface, the drive's
    // address, the firmware version shown for a while).
    struct Controls {
        QComboBox* portList;
        // The port list stands in this frame, which is otherwise the editor's.
        QGroupBox* portFrame;
        QLabel* portCaption;
        QLabel* settingsHint;
        QListWidget* addressList;
        QComboBox* addressEntry;
        QLabel* addressPrompt;
        QLabel* versionNotice;
        QLabel* interfaceLine;
        QLabel* driveAddress;
    };
    // What it asks of the window around it.
    struct WindowSteps {
        WindowNotices& notices;
        PageSwitch& pages;
        TSerStdDlg& lineSettings;
        // The interface line, as the device search shows it too.
        std::function<void(const QString&)> showInterface, setInterfaceColour;
        // Closes the program editor or the parameter grid, whichever is open.
        std::function<void()> closeEditor;
        // The manual operation window's address box.
        std::function<int()> manualAddressRow;
        std::function<void(int)> chooseManualAddressRow;
        std::function<void(const QString&)> showManualAddress;
    };
    ManualConfig(DriveSession& session, DeviceSearch& search, Controls controls, WindowSteps steps);

    InterfaceConfiguration Logic;

    void ManuellKonfigurieren1Click() { Logic.begin(); }
    // ComboBox2's close-up: the port of the chosen entry is taken.
    void ComboBox2Exit();
    // Escape in the port list: the interface stays as it was.
    void portChoiceCancelled() { Logic.cancelPortChoice(); }
    void Combobox2_Exit_Handler() { Logic.applyInterface(); }
    void Achse1Click() { Logic.offerAddressList(); }
    void ListBox1DblClick() { Logic.chooseListedAddress(); }
    void ComboBox1KeyPress(int key);
    void DRIX_ini_file_schreiben() { Logic.chooseAddress(); }

    void showPortChoice(const QList<PortChoice>& ports, int current) override;
    void hidePortChoice() override;
    void showSettingsHint(bool on) override;
    void editLineSettings() override;
    void closeTerminal() override;
    void closeEditor() override;
    void showInterface(const QString& text) override;
    void setInterfaceColour(const QString& colour) override;
    void reportError(const QString& text) override;
    void offerFirstAddressOnly() override;
    void setAddressEntryText(const QString& text) override;
    // Sized for three-digit addresses, with its caption.
    void showAddressList() override;
    bool addressEntryEnabled() const override;
    void showAddressPrompt() override;
    void endAddressPrompt() override;
    void hideAddressChoice() override;
    int chosenAddressRow() const override;
    QString chosenAddress() const override;
    void chooseAddressRow(int row) override;
    int manualWindowAddressRow() const override;
    void chooseManualWindowAddressRow(int row) override;
    void showManualAddress(const QString& address) override;

private:
    const Shared& S;
    Controls c_;
    WindowSteps steps_;
    QLabel* AddressListCaption = nullptr;
};
