#pragma once
// The main window's side of setting the interface by hand and choosing the
// drive address: its handlers forward to InterfaceConfiguration, and it
// shows what that asks for with the window's controls.
#include "connection/InterfaceConfiguration.h"

class TForm1;
class QLabel;

class ManualConfig : public InterfaceView {
public:
    explicit ManualConfig(TForm1& form);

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
    TForm1& f;
    QLabel* AddressListCaption = nullptr;
};
