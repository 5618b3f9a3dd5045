#pragma once
// What reading the settings file changes outside the shared state: the main
// serial port, the window timers and the address choice. The main window
// implements it; tests record the calls.
#include <QString>

struct SettingsTarget {
    virtual ~SettingsTarget() = default;
    // Serial1's port number; the port may refuse a number it does not know.
    virtual void setComPort(int port) = 0;
    // The port number Serial1 reports now.
    virtual int comPort() const = 0;
    virtual void setBaudrate(int rate) = 0;
    virtual int baudrate() const = 0;
    virtual void setHandshakeRtsCts(bool on) = 0;
    // Interval of TimerN (N = 3, 8, 9, 11) in ms.
    virtual int timerInterval(int timerNo) const = 0;
    virtual void setTimerInterval(int timerNo, int ms) = 0;
    // Adding an address to the address choice (ComboBox1 and ListBox1; see AddressChoice.h).
    virtual void addAddressChoice(const QString& address) = 0;
    // ComboBox1 shows the current drive address.
    virtual void showComboBox1(const QString& text) = 0;
};
