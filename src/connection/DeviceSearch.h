#pragma once
// Finding the controllers: the automatic search over ports, rates and drive
// addresses, and the direct connection with the stored interface. No
// widgets: it works on the shared state, the link, the status poll and the
// serial ports, runs its own timers, and shows what it does through its view.
#include "connection/SearchReplies.h"
#include "connection/SearchView.h"
#include "connection/SettingsTarget.h"
#include "core/Shared.h"
#include "serial/PortProblem.h"

#include <QByteArray>
#include <QList>
#include <QTimer>
#include <cstdint>

class Link;
class StatusPoll;
class TSerial;
class TSerPort;

// Label2 while no connection has been made: "Nicht verbunden" / "Not connected".
QString notConnectedText(int language);

class DeviceSearch {
public:
    // serial carries the line, serPort its modem lines; both are opened and
    // closed together. Both must outlive the search.
    DeviceSearch(Shared& s, Link& link, StatusPoll& poll, TSerial* serial, TSerPort* serPort);
    DeviceSearch(const DeviceSearch&) = delete;
    DeviceSearch& operator=(const DeviceSearch&) = delete;

    void setView(SearchView* view) { view_ = view ? view : &noView_; }

    // Port and rate scan (400 ms), parameter-list load time-out, end of the
    // direct connection's wait (3000 ms), address query.
    QTimer scanTimer, listLoadWatchdog, directConnectWait, addressQueryTimer;
    // Ends the search's version pass when a drive does not answer its "ver".
    QTimer VersionGuard;

    // State of the search (reset by init_daten).
    int PortIndex = 1;
    bool AlternateProbe = false;
    bool SearchExhausted = false;
    QByteArray SearchReply;
    std::uint8_t AddressQueryStep = 0;
    bool AddressQueryRepeated = false;  // a lost answer to "#*P1050?" is asked for once more
    int VersionIndex = 0;
    FirmwareDateTable FirmwareDates{};
    bool OldFirmwareSeen = false;
    bool RetryOnce = true;          // one automatic restart after a failed load
    bool SkipSettingsFile = false;  // the menu search does not read DRIX.ini
    // "DRIX suchen" after a failed direct connection searches every port and
    // rate instead of trying the stored setting again (kept across reset()).
    bool SearchAllNext = false;
    // The window remembers where a search found its drives and starts the
    // next search there (lastSearchPath()).
    bool RememberLastSearch = false;
    // The rates in the order this search tries them, and which it is at.
    QList<int> RateOrder;
    int RateStep = 0;
    // The ports of this search that could not be opened, and why; one
    // entry a port. A search where none opens ends at once and says why.
    QList<PortProblem> PortProblems;
    // The settings file names a port that is not there now.
    PortProblem StoredPortProblem;
    int HighestAddressToScan = 10;
    int AddressCounter = -1;
    bool AddressScanWrapped = false;

    void reset();
    // The ports present now, rescanned, as the list the search goes through.
    void takePresentPorts();

    void DRIX_Daten_Initialisieren();
    void Automatisch1Click();
    void Button11Click();
    void Button17Click();

    void scanTick();
    void listLoadTimedOut();
    void directConnectWaitEnded();
    void addressQueryStep();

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

    // Every timer of the search stopped.
    void stopTimers();
    // The timer whose interval the settings file sets: the poll's, the
    // link's or the search's own.
    QTimer& settingsTimer(SettingsTarget::Timer timer);

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    TSerial* serial_;
    TSerPort* serPort_;
    SearchView noView_;
    SearchView* view_ = &noView_;
    bool accessLoaded_ = false;

    void openPorts();
    // Every port of the search has failed to open.
    bool noPortOpens() const;
    // Why the line's port is not open now, if it is for want of its device.
    PortProblem portProblem() const;
    // Ports the table names whose device is not there.
    QList<PortProblem> absentTablePorts() const;
    void closePorts();
    void searchExhausted();
    void showProgress();
    void startAtLastFind();
    // Ends the search where it stands: nothing more is sent or awaited, the
    // window is usable, and `message` says why (an error box, or a notice).
    void endSearch(const QString& message, bool asError);
    bool searchRunning() const;
    int versionWait() const;
    void directConnection();
    void finishSearch();
    void scanStep();
    void keepAnAddressForTheProbe();
};
