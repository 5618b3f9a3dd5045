#pragma once
// Setting the interface by hand and choosing the drive address.
#include "connection/SettingsFile.h"

#include <optional>

class TForm1;

class QLabel;
class ManualConfig {
public:
    explicit ManualConfig(TForm1& form) : f(form) {}

    void ManuellKonfigurieren1Click();
    void ComboBox2Exit();
    // Escape in the port list: the interface stays as it was.
    void portChoiceCancelled();
    void Combobox2_Exit_Handler();
    void Achse1Click();
    void Timer14Timer();
    void ListBox1DblClick();
    void ComboBox1KeyPress(int key);
    void DRIX_ini_file_schreiben();
    // The chosen drive answered its address probe: the settings are saved
    // now, and only now. Silent: they are dropped.
    void driveAnswered();
    void driveSilent();
    std::optional<SerialSettingsValues> PendingSettings;

private:
    TForm1& f;
    // The address list sized for three-digit addresses, with its caption.
    void showAddressList();
    QLabel* AddressListCaption = nullptr;
};
