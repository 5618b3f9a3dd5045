#pragma once
// Per-rate values of the device search, the direct connection and the manual
// interface configuration.
#include <QString>

// The search tries the rates in this order: 19200, 38400, 57600, 115200, 9600,
// 4800, 2400, 1200. Returns the rate after `rate`, 0 after 1200 (every rate
// tried); a rate outside the chain restarts it at 19200.
int nextSearchRate(int rate);
// How many rates the search tries, and where `rate` stands among them (0-based, -1 if not).
int searchRateCount();
int searchRateIndex(int rate);

// InterfaceText of a find: port name + ":<rate> Baud - address ", e.g.
// "COM3:19200 Baud - address ".
QString searchInterfaceText(const QString& portName, int rate);

struct SearchRateTimers {
    int timer3Base;  // status poll base, multiplied by DriveCount when the search finishes
    int timer16;     // address query step
};
// Timer values set when a controller answers the scan at `rate`; a rate outside
// the table gets the 19200 values.
SearchRateTimers searchRateTimers(int rate);

// Label2 of the direct connection: "COM<port>:" + "<rate> Baud - address "
// ("115200 Baud- address " at 115200, as the controllers' users know it).
QString directConnectionLabel(int comPort, int rate);

struct ManualRateSettings {
    QString label2;  // "COM<port>:" followed by the rate text, e.g. "COM4:  9600 baud - address"
    int timer1;
    int timer3;
    int timer9;  // 0: leave Timer9 unchanged
    int watchdog;
};
// Label2 text (which also becomes InterfaceText) and timer intervals after a
// manual configuration. Rates outside the table (2400, or whatever the settings
// dialog allows) get the rate text in the same form and the timers of the next
// slower rate of the table (1200 for anything slower); 2400 has its own row
// between 1200 and 4800 (Timer3 400 ms as in the settings file's poll table).
ManualRateSettings manualRateSettings(int comPort, int rate);
