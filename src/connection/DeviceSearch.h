#pragma once
// Finding the controllers: the automatic search over ports, rates and drive
// addresses, and the direct connection with the stored interface.
#include "connection/SearchReplies.h"

#include <QByteArray>
#include <cstdint>

class TForm1;

class DeviceSearch {
public:
    explicit DeviceSearch(TForm1& form);

    // State of the search (reset by init_daten).
    int PortIndex = 1;
    bool AlternateProbe = false;
    bool SearchExhausted = false;
    QByteArray SearchReply;
    std::uint8_t AddressQueryStep = 0;
    int VersionIndex = 0;
    FirmwareDateTable FirmwareDates{};
    bool OldFirmwareSeen = false;
    bool RetryOnce = true;          // one automatic restart after a failed load
    bool SkipSettingsFile = false;  // the menu search does not read DRIX.ini
    int HighestAddressToScan = 10;
    int AddressCounter = -1;
    bool AddressScanWrapped = false;

    void reset();

    void DRIX_Daten_Initialisieren();
    void Automatisch1Click();
    void Button11Click();
    void Button17Click();

    void Timer1Timer();
    void Timer11Timer();
    void Timer12Timer();
    void Timer16Timer();

    // Receive hooks of the reply dispatcher.
    void scanAnswerTest();
    void addressQueryTest();
    void versionAnswer();

    // Reads DRIX.ini into the shared state, the port and the timers.
    void readSettingsFile();
    // Loads the installation's access value, reporting a problem once.
    const QByteArray& accessValue();
    // Queues the access value for parameter 1716 to `target` ("#" + address, or "#*").
    void queueAccessValue(const QByteArray& target);

private:
    TForm1& f;
    void openPorts();
    void closePorts();
    void searchExhausted();
    void directConnection();
    void finishSearch();
    void scanStep();
    void setSearchControlsEnabled(bool on);
    bool accessLoaded_ = false;
};
