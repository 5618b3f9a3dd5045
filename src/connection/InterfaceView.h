#pragma once
// What the manual interface configuration shows or asks of its window. The
// main window implements it (src/app/ManualConfig.cpp); a front end without a
// window may leave any of it at its default (nothing shown, no address
// chosen). The controls named are those of the main window's layout.
#include <QList>
#include <QString>

// One entry of the port list: its text and the port number it stands for.
struct PortChoice {
    QString text;
    int port = 0;
};

class InterfaceView {
public:
    virtual ~InterfaceView() = default;

    // The port list (ComboBox2 in GroupBox1, with Label21), opened with
    // `current` chosen; hidden and emptied again.
    virtual void showPortChoice(const QList<PortChoice>& /*ports*/, int /*current*/) {}
    virtual void hidePortChoice() {}
    // Label16, the hint beside the settings dialog.
    virtual void showSettingsHint(bool /*on*/) {}
    // The serial settings dialog for the line's port (SerStdDlg1): rate,
    // handshake and the other line settings go straight to the port.
    virtual void editLineSettings() {}

    // The views a manual configuration closes: the terminal and the editor.
    virtual void closeTerminal() {}
    virtual void closeEditor() {}

    // Label2: the interface text and its colour ("" the window colour).
    virtual void showInterface(const QString& /*text*/) {}
    virtual void setInterfaceColour(const QString& /*colour*/) {}
    // An error message box with an OK button.
    virtual void reportError(const QString& /*text*/) {}

    // The address list ListBox1 and the address box ComboBox1.
    // The list holds only "1", one row high.
    virtual void offerFirstAddressOnly() {}
    // ComboBox1's text.
    virtual void setAddressEntryText(const QString& /*text*/) {}
    // The list shown, under its caption.
    virtual void showAddressList() {}
    // ComboBox1 takes typing (the layout leaves it disabled).
    virtual bool addressEntryEnabled() const { return false; }
    // Label15, "Bitte Antriebsadresse eingeben".
    virtual void showAddressPrompt() {}
    // The prompt's end: ComboBox1, Label18 and Label15 hidden, Label2 and
    // Label6 shown again. The list stays until an address is chosen.
    virtual void endAddressPrompt() {}
    // An address was chosen: ComboBox1, ListBox1, its caption and Label15 hidden.
    virtual void hideAddressChoice() {}
    // The list's chosen row (-1: none), and its text (empty: none).
    virtual int chosenAddressRow() const { return -1; }
    virtual QString chosenAddress() const { return {}; }
    virtual void chooseAddressRow(int /*row*/) {}

    // The manual operation window's address box: its chosen row, a row
    // chosen there, an address shown there.
    virtual int manualWindowAddressRow() const { return -1; }
    virtual void chooseManualWindowAddressRow(int /*row*/) {}
    virtual void showManualAddress(const QString& /*address*/) {}
};
