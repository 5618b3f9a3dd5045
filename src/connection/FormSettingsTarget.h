#pragma once
// The main window's side of reading the settings file: its serial port, its
// timers and its address choice.
#include "connection/SettingsTarget.h"

class TForm1;

class FormSettingsTarget : public SettingsTarget {
public:
    explicit FormSettingsTarget(TForm1& form) : f(form) {}
    void setComPort(int port) override;
    int comPort() const override;
    void setBaudrate(int rate) override;
    int baudrate() const override;
    void setHandshakeRtsCts(bool on) override;
    int timerInterval(int timerNo) const override;
    void setTimerInterval(int timerNo, int ms) override;
    void addAddressChoice(const QString& address) override;
    void showComboBox1(const QString& text) override;

private:
    TForm1& f;
};

// Adds an address to ComboBox1 and ListBox1, growing the list as it fills.
void addAddressChoice(TForm1& f, const QString& address);
