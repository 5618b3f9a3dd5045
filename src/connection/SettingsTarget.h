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
    // The timers whose intervals the file's drive count and rate decide.
    enum class Timer {
        StatusPoll,          // the poll's cycle (Timer3)
        AddressProbe,        // the link's address-probe timeout (Timer8)
        ConnectionWatchdog,  // the link's connection watchdog (Timer9)
        ListLoad,            // the parameter list's load watchdog
    };
    virtual int timerInterval(Timer timer) const = 0;
    virtual void setTimerInterval(Timer timer, int ms) = 0;
    // Adding an address to the address choice (ComboBox1 and ListBox1; see AddressChoice.h).
    virtual void addAddressChoice(const QString& address) = 0;
    // ComboBox1 shows the current drive address.
    virtual void showComboBox1(const QString& text) = 0;
};
