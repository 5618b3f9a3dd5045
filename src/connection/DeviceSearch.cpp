/*
 * Finds drives by timer-driven probing of serial ports, or connects directly to a stored address,
 * and then starts the loading of the drive's data. In a search scanTimer steps through ports and
 * rates until scanAnswerTest accepts a reply, addressQueryTimer asks for the addresses, the
 * version queries pass through the link's queue one drive at a time, and finishSearch sets up the
 * connection. The shared LinkState steers this: 1 while probing, 2 after an accepted reply and
 * again when the versions are done, 0 in between and at the end. Failure and cancelling leave
 * through endSearch.
 */
#include "connection/DeviceSearch.h"

#include "connection/AccessValue.h"
#include "connection/ConnectCommands.h"
#include "texts/OwnTexts.h"
#include "connection/LastSearch.h"
#include "connection/PortProblemText.h"
#include "connection/RateTables.h"
#include "connection/SettingsFile.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "util/FileLookup.h"
#include "util/TimerStart.h"
#include "serial/DeviceScan.h"
#include "serial/RemoteAddress.h"
#include "serial/Serial.h"

#include <algorithm>

namespace {
// The first probe opens a search and also a direct connection to address 200. After that scanStep
// alternates: the short probe when AlternateProbe is true, the combined one when it is false.
const QByteArray kFirstProbe = "#200\r#*quit\r";
const QByteArray kCombinedProbe = "#*quit\r#200quit\r#200\r";
const QByteArray kShortProbe = "#*quit\r";
QByteArray num(int n) {
    return QByteArray::number(n);
}

// A concrete access problem of the device path is preferred; without one the fault is NotAssigned
// for an empty path and Missing otherwise. Port and Path are filled in last, so they are set
// whichever way the problem was made.
PortProblem absentPortProblem(int port) {
    const QString path = COMManager().PathOfPort(port);
    PortProblem p = path.isEmpty() ? PortProblem{} : DeviceAccessProblem(path, COMManager().SysDir());
    if (!p.isError()) p.Fault = path.isEmpty() ? PortFault::NotAssigned : PortFault::Missing;
    p.Port = port;
    p.Path = path;
    return p;
}

// What reading the settings file changes outside the shared state: the line's
// port, the timers, and the address choice the window shows.
class SearchSettingsTarget : public SettingsTarget {
public:
    SearchSettingsTarget(DeviceSearch& search, TSerial& serial, SearchView& view)
        : search_(search), serial_(serial), view_(view) {}
    void setComPort(int port) override {
        serial_.setCOMPort(port);
        // A port that is not there is not taken; the user learns which it was.
        if (serial_.COMPort() != port) search_.StoredPortProblem = absentPortProblem(port);
    }
    int comPort() const override { return serial_.COMPort(); }
    void setBaudrate(int rate) override { serial_.setBaudrate(rate); }
    int baudrate() const override { return serial_.Baudrate(); }
    void setHandshakeRtsCts(bool on) override { serial_.setHandshakeRtsCts(on); }
    int timerInterval(Timer timer) const override { return search_.settingsTimer(timer).interval(); }
    void setTimerInterval(Timer timer, int ms) override { search_.settingsTimer(timer).setInterval(ms); }
    void addAddressChoice(const QString& address) override { view_.addAddressChoice(address); }
    void showComboBox1(const QString& text) override { view_.showAddressChoice(text); }

private:
    // References only: the object lives on the stack of readSettingsFile for one read, and the
    // three must outlive it.
    DeviceSearch& search_;
    TSerial& serial_;
    SearchView& view_;
};
}

// The handlers given to the link capture this, so the link must not call them once this object is
// gone. The view is not passed here and has to be set before an initialisation starts.
DeviceSearch::DeviceSearch(Shared& s, Link& link, StatusPoll& poll, TSerial* serial, TSerPort* serPort)
    : s_(s), link_(link), poll_(poll), serial_(serial), serPort_(serPort) {
    scanTimer.setInterval(400);
    listLoadWatchdog.setInterval(2000);
    directConnectWait.setInterval(3000);
    addressQueryTimer.setInterval(500);
    QObject::connect(&scanTimer, &QTimer::timeout, [this] { scanTick(); });
    QObject::connect(&listLoadWatchdog, &QTimer::timeout, [this] { listLoadTimedOut(); });
    QObject::connect(&directConnectWait, &QTimer::timeout, [this] { directConnectWaitEnded(); });
    QObject::connect(&addressQueryTimer, &QTimer::timeout, [this] { addressQueryStep(); });
    // The guard fires once per start. The steps behind the other timers stop them themselves and
    // start them again where another round is wanted.
    VersionGuard.setSingleShot(true);
    QObject::connect(&VersionGuard, &QTimer::timeout, [this] {
        link_.clearQueue();
        endSearch(OwnText{"Die gefundene DRIX hat die Versionsabfrage nicht beantwortet. Bitte Kabel und "
                          "Spannungsversorgung prüfen und erneut suchen.",
                          "The drive found did not answer the version query. Please check the cable and the "
                          "power supply and search again."}
                      .in(s_.Language),
                  true);
    });

    // State 1 means a probe is out and the text is judged as its reply; in any other state it goes
    // to the address query test.
    link_.setSearchReceiver([this](std::uint8_t linkState) {
        if (linkState == 1)
            scanAnswerTest();
        else
            addressQueryTest();
    });
    link_.setHandler(rkSearchVersion, [this](const Reply&) {
        versionAnswer();
        return ReplyUse::Wait;  // it releases the queue itself, once per drive
    });
    // The bare address that ends the search: on to the search's last steps.
    link_.setHandler(rkSearchDone, [this](const Reply&) {
        // The finish is left to the next scanTimer tick: state 2 makes scanTick call finishSearch,
        // outside this reply handler. The guard is stopped first, or it could still report a
        // missing version answer.
        VersionGuard.stop();
        startUnlessRunning(scanTimer);
        s_.LinkState = 2;
        return ReplyUse::Done;
    });
}

void DeviceSearch::stopTimers() {
    for (QTimer* t : {&scanTimer, &listLoadWatchdog, &directConnectWait, &addressQueryTimer}) t->stop();
}

QTimer& DeviceSearch::settingsTimer(SettingsTarget::Timer timer) {
    switch (timer) {
    case SettingsTarget::Timer::StatusPoll: return poll_.cycleTimer;
    case SettingsTarget::Timer::AddressProbe: return link_.addressProbeTimeout;
    case SettingsTarget::Timer::ConnectionWatchdog: return link_.connectionWatchdog;
    // ListLoad leaves the switch and shares the return below, so a timer is returned on every
    // path.
    case SettingsTarget::Timer::ListLoad: break;
    }
    return listLoadWatchdog;
}

void DeviceSearch::reset() {
    s_.DriveCount = 0;
    AddressCounter = -1;
    HighestAddressToScan = 10;
    AlternateProbe = false;
    AddressScanWrapped = false;
    AddressQueryStep = 0;
    AddressQueryRepeated = false;
    VersionGuard.stop();
    OldFirmwareSeen = false;
    FirmwareDates.fill(0);
    // Automatisch1Click sets this flag and the initialisation merely reads it, so without this
    // line later runs would go on ignoring the settings file. SearchAllNext is not cleared here,
    // because the next initialisation has to find it.
    SkipSettingsFile = false;
}

void DeviceSearch::takePresentPorts() {
    COMManager().RefreshPorts();
    // The list counts from 1 and entry 0 stays unused, hence the limit of size minus one. With
    // COM3 and COM7 present, entries 1 and 2 become 3 and 7 and the count becomes 2.
    s_.PortNumbers.fill(0);
    s_.PortNumberCount = 0;
    for (const QString& name : COMManager().PortNames()) {
        if (s_.PortNumberCount >= static_cast<int>(s_.PortNumbers.size()) - 1) break;
        s_.PortNumbers[++s_.PortNumberCount] = name.mid(3).toInt();
    }
}

void DeviceSearch::openPorts() {
    serial_->setActive(true);
    serPort_->setActive(true);
    if (serial_->Active() || !serial_->LastProblem().isError()) return;
    // A search opens the same port again for each probe and rate; one entry per port keeps the
    // later message free of repeats.
    for (const PortProblem& p : std::as_const(PortProblems))
        if (p.Port == serial_->COMPort()) return;
    PortProblems << serial_->LastProblem();
}

PortProblem DeviceSearch::portProblem() const {
    // The stored port counts for the direct connection; a search goes elsewhere.
    if (StoredPortProblem.isError() && s_.Autoscan == 0) return StoredPortProblem;
    // Callers test isError() on the result. A port number of 0 means no port is chosen and is not
    // reported as a problem.
    if (serial_->COMPort() > 0 && !serial_->Active()) return serial_->LastProblem();
    return {};
}

QList<PortProblem> DeviceSearch::absentTablePorts() const {
    QList<PortProblem> out;
    const QMap<int, QString> entries = COMManager().TableEntries();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (!COMManager().PortExists(it.key()) && !it.value().startsWith(QLatin1String("inproc:")))
            out << absentPortProblem(it.key());
    return out;
}

// True once each present port has an entry in PortProblems, which openPorts adds after a failed
// try. With ports 3 and 7 it stays false until both have failed. Without any port it is false as
// well, so that scanStep goes on to searchExhausted and its own message for that case.
bool DeviceSearch::noPortOpens() const {
    if (s_.PortNumberCount == 0) return false;
    for (int i = 1; i <= s_.PortNumberCount; ++i) {
        const int port = s_.PortNumbers[i];
        if (std::none_of(PortProblems.begin(), PortProblems.end(),
                         [port](const PortProblem& p) { return p.Port == port; }))
            return false;
    }
    return true;
}

void DeviceSearch::closePorts() {
    serial_->setActive(false);
    serPort_->setActive(false);
}

void DeviceSearch::readSettingsFile() {
    SearchSettingsTarget target(*this, *serial_, *view_);
    const SettingsReadResult r = ::readSettingsFile(settingsReadPath(), s_, target);
    if (!r.error.isEmpty()) view_->reportError(r.error);
    if (!r.notice.isEmpty()) view_->reportNotice(r.notice);
}

const QByteArray& DeviceSearch::accessValue() {
    // The flag is set before loading, so a missing or broken value is reported once and not at
    // each use. For the same reason a file changed later is not read again while the flag stands.
    if (!accessLoaded_) {
        accessLoaded_ = true;
        const AccessValueResult r = loadAccessValue();
        if (r.ok)
            s_.AccessValue = r.value;
        else if (r.missing)
            // Working without one is allowed: said once, in the status line.
            view_->reportNotice(OwnText{"Kein Zugangswert eingerichtet: P1716 nicht geschrieben",
                                        "No access value set up: P1716 not written"}
                                    .in(s_.Language));
        else
            view_->reportError(r.error);
    }
    return s_.AccessValue;
}

void DeviceSearch::queueAccessValue(const QByteArray& target) {
    // Without a configured value nothing is written: an empty assignment
    // would only earn a controller message.
    if (!accessValue().isEmpty()) link_.send(target + "p1716=" + accessValue() + "\r");
}

// Brings window, ports and state to a known start, reads the settings file and then follows
// Autoscan: 1 starts the search, 0 makes the direct connection, and another value ends after the
// common part. The search branch merely sends the first probe and starts scanTimer; the rest
// happens in later timer ticks and replies, after this method has returned.
void DeviceSearch::DRIX_Daten_Initialisieren() {
    Shared& s = s_;
    view_->clearAddressList();
    s.FullViewShown = true;
    view_->showSplash(true);
    view_->setViewButtonsVisible(false);

    scanTimer.stop();
    closePorts();
    // The ports are the initialisation's own again, whatever a manual
    // configuration left behind.
    link_.PortHeldClosed = false;
    serial_->setBaudrate(19200);
    // A starting choice in case the settings file is skipped or names no port; reading the file
    // below may replace it.
    if (s.PortNumberCount > 0) {
        serial_->setCOMPort(s.PortNumbers[1]);
        serPort_->setCOMPort(s.PortNumbers[1]);
    }

    s.Address200Present = false;
    // Must be cleared before the file is read, since setComPort fills it in during the reading
    // when the stored port cannot be taken.
    StoredPortProblem = PortProblem{};
    if (!SkipSettingsFile) readSettingsFile();
    if (SearchAllNext) {
        // From the first port at the first rate, as if nothing were stored.
        SearchAllNext = false;
        s.Autoscan = 1;
        serial_->setBaudrate(19200);
        if (s.PortNumberCount > 0) {
            serial_->setCOMPort(s.PortNumbers[1]);
            serPort_->setCOMPort(s.PortNumbers[1]);
        }
    }

    if (s.Autoscan == 1) {
        SearchReply.clear();
        PortProblems.clear();
        // Has to be 1 before the first probe is written, so that the reply reaches scanAnswerTest
        // and the timer ticks reach scanStep.
        s.LinkState = 1;
        PortIndex = 1;
        startAtLastFind();
        SearchExhausted = false;
        openPorts();
        showProgress();
        view_->setCancelVisible(true);
        link_.rawWrite(kFirstProbe);
        scanTimer.setInterval(400);
        startUnlessRunning(scanTimer);
        view_->setSearchControlsEnabled(false, true);
        // The menus and view buttons are off during the search, but the
        // window is usable so that its cancel button can be pressed.
        view_->enableWindow();
    }

    // The direct connection gets its ports opened here; in a search they have been tried already.
    // It has to come before the portProblem call below, which judges by whether the line is open.
    openPorts();
    view_->connectionInitialising();
    link_.connectionWatchdog.stop();
    s.ProgramWriteActive = false;
    link_.setProgramWrite(false);
    if (!s.Address200Present) view_->setMasterEnabled(false);
    if (portProblem().isError()) view_->reportNotice(portProblemSummary(portProblem(), s.Language));

    if (s.Autoscan != 0) return;
    directConnection();
}

// Queues the opening commands for the first stored address and shows the interface at once,
// without waiting for an answer. The views come back when directConnectWait ends after 3000 ms.
void DeviceSearch::directConnection() {
    Shared& s = s_;
    view_->setCancelVisible(false);
    s.DriveAddress = num(s.DriveAddresses[1]);
    if (s.DriveAddress == "200") link_.rawWrite(kFirstProbe);

    // accessValue() may read its source at this point and report a notice or error; an empty
    // result leaves the p1716 command out of the list.
    for (const Command& c : directConnectionCommands(s.DriveAddress, s.P1028Text, accessValue()))
        link_.sendOwn(c.text, c.kind);
    s.SingleListRequest = s.DriveCount <= 1 || s.RS485Mode;
    s.SaveSettingsPending = false;

    directConnectWait.setInterval(3000);
    startUnlessRunning(directConnectWait);
    view_->setSearchControlsEnabled(false, true);
    s.Connected = true;
    s.DriveAddress = num(s.DriveAddresses[1]);

    view_->showInterface(directConnectionLabel(serial_->COMPort(), serial_->Baudrate()));
    view_->scheduleProgramRead();
}

// Goes by time alone: the views are restored, polling resumes and the parameters are reloaded
// without a look at which replies have come in.
void DeviceSearch::directConnectWaitEnded() {
    view_->restoreViews();
    view_->setInterfaceColour(QString());
    view_->showDriveAddress(QString::fromLatin1(s_.DriveAddress));
    directConnectWait.stop();
    poll_.resume();
    view_->adjustWindow();
    view_->reloadParameters();
}

void DeviceSearch::Automatisch1Click() {
    view_->resetData();
    // Skipping the file keeps stored values from overriding the search mode and handshake set
    // below. The port list is renewed before the initialisation because that takes its first port
    // from it.
    SkipSettingsFile = true;
    s_.Autoscan = 1;
    serial_->setHandshakeRtsCts(false);
    // A device may have come or gone since the list was made.
    takePresentPorts();
    DRIX_Daten_Initialisieren();
}

// Language 2 gives English, any other number German.
QString notConnectedText(int language) {
    return language == 2 ? QStringLiteral("Not connected") : QStringLiteral("Nicht verbunden");
}

void DeviceSearch::Button11Click() {
    // Shown after a failed connection or search: every port and rate, not
    // the stored setting again.
    SearchAllNext = true;
    view_->restartStartUp();
}

void DeviceSearch::Button17Click() {
    view_->setCancelVisible(false);
    view_->applyHelpFile();
    // Cancelled at any step: said as such, not as "no drive found".
    if (!searchRunning()) return;
    link_.clearQueue();
    endSearch(OwnText{"Suche abgebrochen.", "Search cancelled."}.in(s_.Language), false);
}

// LinkState alone does not cover a whole search: it is 0 while the versions are asked, and during
// that time the running VersionGuard marks the search as active.
bool DeviceSearch::searchRunning() const {
    return s_.LinkState == 1 || s_.LinkState == 2 || addressQueryTimer.isActive() || VersionGuard.isActive();
}

void DeviceSearch::scanTick() {
    if (s_.LinkState == 2) {
        finishSearch();
        return;
    }
    if (s_.LinkState == 1) scanStep();
}

// One tick without an accepted reply: close the line, choose the next probe, port or rate, open
// again and write. Ports form the inner round and rates the outer one, so ports 3 and 7 at rates A
// and B are tried as 3/A, 7/A, 3/B, 7/B.
void DeviceSearch::scanStep() {
    Shared& s = s_;
    scanTimer.stop();
    closePorts();
    if (noPortOpens()) {
        // Probing closed ports at every rate would end in "no DRIX found".
        endSearch(portProblemsText(PortProblems, s.Language), true);
        return;
    }
    // Bytes received at the previous port or rate must not be judged as a reply to the next probe.
    s.RxText.clear();
    // Port and rate change on every second tick. The first probe went out before this method ran;
    // the flag then turns true and the short probe follows on the same port, and when it turns
    // false the search moves on and sends the combined probe.
    AlternateProbe = !AlternateProbe;
    if (s.PortNumberCount == 0) SearchExhausted = true;
    // A port at a server's fixed rate is probed once, in the first round,
    // at its own rate; the later rounds pass it by.
    const auto passedBy = [&] { return RateStep > 0 && FixedBaudOfPort(COMManager().PathOfPort(serial_->COMPort())); };
    if (!AlternateProbe && !SearchExhausted) {
        // Moves on at least once, then further past ports to be skipped. If all ports have a fixed
        // rate, the loop runs through the remaining rates and ends by setting SearchExhausted.
        do {
            if (PortIndex < s.PortNumberCount) {
                ++PortIndex;
                serial_->setCOMPort(s.PortNumbers[PortIndex]);
            } else {
                PortIndex = 1;
                serial_->setCOMPort(s.PortNumbers[1]);
                // A 0 marks the end of the rate list; the index is checked before the list is
                // read.
                const int next = ++RateStep < RateOrder.size() ? RateOrder[RateStep] : 0;
                if (next == 0) {
                    SearchExhausted = true;
                } else {
                    serial_->setBaudrate(next);
                    scanTimer.setInterval(400);
                }
            }
        } while (!SearchExhausted && passedBy());
    }
    if (SearchExhausted) {
        searchExhausted();
        return;
    }
    // The round's rate again: a fixed-rate port opened before may have set its own.
    serial_->setBaudrate(RateOrder.value(RateStep, serial_->Baudrate()));
    view_->showInterface(QStringLiteral("COM%1:%2").arg(serial_->COMPort()).arg(serial_->Baudrate()));
    showProgress();
    openPorts();
    // AlternateProbe must keep this value until the reply arrives, because scanAnswerTest judges
    // the text by which probe was sent.
    link_.rawWrite(AlternateProbe ? kShortProbe : kCombinedProbe);
    startUnlessRunning(scanTimer);
}

void DeviceSearch::startAtLastFind() {
    // The port and rate of the last find first; every other one after them.
    Shared& s = s_;
    const std::optional<LastSearch> last =
        RememberLastSearch ? readLastSearch(readableConfigFile(QStringLiteral("last-search.ini"))) : std::nullopt;
    // Position of the remembered port in the list counted from 1; 0 means it was not remembered or
    // is not present now, and then its rate is not used either.
    int at = 0;
    if (last)
        for (int i = 1; i <= s.PortNumberCount; ++i)
            if (s.PortNumbers[i] == last->port) at = i;
    // Moves the remembered port to the front and keeps the cyclic order of the others: with ports
    // 3, 5, 7 and a last find on 7, at is 3 and the list becomes 7, 3, 5. Entry 0 and the unused
    // tail stay untouched.
    if (at > 1)
        std::rotate(s.PortNumbers.begin() + 1, s.PortNumbers.begin() + at,
                    s.PortNumbers.begin() + s.PortNumberCount + 1);
    RateOrder = searchRateOrder(at > 0 ? last->rate : serial_->Baudrate());
    RateStep = 0;
    if (s.PortNumberCount > 0) {
        serial_->setCOMPort(s.PortNumbers[1]);
        serPort_->setCOMPort(s.PortNumbers[1]);
    }
    serial_->setBaudrate(RateOrder.value(0, 19200));
}

void DeviceSearch::showProgress() {
    // Which port and rate, and how far along: two probes per port and rate.
    const int ports = std::max(1, s_.PortNumberCount);
    const int total = int(RateOrder.size()) * ports * 2;
    // With 2 ports and 3 rates the total is 12. Second rate, second port and combined probe give
    // (1 * 2 + 1) * 2 + 1 = 7, and the short probe after it gives 8. Skipped fixed-rate ports make
    // the number jump.
    const int step = (RateStep * ports + (PortIndex - 1)) * 2 + (AlternateProbe ? 2 : 1);
    const QString searching = OwnText{"DRIX werden gesucht", "Searching for DRIX"}.in(s_.Language);
    view_->showSearching(QStringLiteral("%1  COM%2 %3 Bd  (%4/%5)")
                             .arg(searching)
                             .arg(serial_->COMPort())
                             .arg(serial_->Baudrate())
                             .arg(std::min(step, total))
                             .arg(total));
}

void DeviceSearch::searchExhausted() {
    const QStringList ports = COMManager().PortNames();
    QString message =
        ports.isEmpty() ? QStringLiteral("kein Com-Port installiert / no com-port installed") : s_.text(176);
    // The ports that were not searched at all, and why.
    const QList<PortProblem> unsearched = PortProblems + absentTablePorts();
    if (!unsearched.isEmpty()) message += QStringLiteral("\n\n") + portProblemsText(unsearched, s_.Language);
    endSearch(message, true);
}

// The common way out when no connection results. Timers and ports are shut down before the message
// is shown, and the step counters go back to their start for the next search. Afterwards the
// window is usable again, with the retry control visible.
void DeviceSearch::endSearch(const QString& message, bool asError) {
    Shared& s = s_;
    scanTimer.stop();
    addressQueryTimer.stop();
    VersionGuard.stop();
    AddressQueryStep = 0;
    AlternateProbe = false;
    closePorts();
    const QStringList ports = COMManager().PortNames();
    if (asError)
        view_->reportError(message);
    else
        view_->reportNotice(message);
    view_->setInterfaceColour(QStringLiteral("red"));
    // No connection was made, so none was lost.
    view_->showInterface(notConnectedText(s.Language));
    view_->hideSearching();
    view_->setCancelVisible(false);
    // The next step in reach: "DRIX suchen" searches again.
    view_->setRetryVisible(true);
    // Leaves the first present port chosen for what follows; 0 stands for no port, which
    // portProblem does not report.
    serial_->setCOMPort(ports.isEmpty() ? 0 : ports.first().mid(3).toInt());
    view_->hidePosition();
    view_->setLinkImageVisible(false);
    s.LinkState = 0;
    keepAnAddressForTheProbe();
    view_->showSplash(false);
    view_->setViewButtonsVisible(true);
    view_->enableWindow();
    view_->adjustWindow();
    view_->setSearchControlsEnabled(true, false);
}

// A search that found nothing hands over to the manual configuration, whose
// address choice saves the current address for the reconnect probe. Neither
// may go out with an empty address ("#\r" would earn answers from whatever
// listens to it): the address stored in the settings file serves, and
// without one the probe sends nothing.
void DeviceSearch::keepAnAddressForTheProbe() {
    Shared& s = s_;
    // The current address is settled first because the saved one is copied from it. Addresses that
    // are already there are kept.
    if (s.DriveAddress.isEmpty()) s.DriveAddress = storedDriveAddressOfFile(settingsReadPath());
    if (s.SavedDriveAddress.isEmpty()) s.SavedDriveAddress = s.DriveAddress;
}

// A text that is not yet accepted changes nothing but SearchReply, so the test can be repeated
// when more has arrived. Once accepted, the current port and rate are those of the drive, and the
// timers are set to suit that rate.
void DeviceSearch::scanAnswerTest() {
    Shared& s = s_;
    SearchReply = s.RxText;
    // Text without a # is considered only after the short probe, so RS485Mode below can become
    // true only then.
    if (!SearchReply.contains('#') && !AlternateProbe) return;
    if (!scanAnswerFound(SearchReply, AlternateProbe)) return;

    const int rate = serial_->Baudrate();
    const QString portName = QStringLiteral("COM%1").arg(serial_->COMPort());
    s.InterfaceText = searchInterfaceText(portName, rate);
    // A line that answered without echoing the probe is an RS-485 bus: the
    // link must then take a bare "ok" as the acknowledgement, or it would
    // wait for echoes that never come.
    s.RS485Mode = !SearchReply.contains('#');
    const SearchRateTimers timers = searchRateTimers(rate);
    poll_.cycleTimer.setInterval(timers.timer3Base);
    addressQueryTimer.setInterval(timers.timer16);
    view_->setInterfaceColour(QString());
    view_->showInterface(s.InterfaceText);
    view_->setLinkImageVisible(true);
    s.LinkState = 2;
    s.RxText.clear();
    startUnlessRunning(addressQueryTimer);
    // State 2 is already set, and a scanTimer tick in that state would run finishSearch before any
    // address is known.
    scanTimer.stop();
    if (rate == 38400) scanTimer.setInterval(800);
}

void DeviceSearch::addressQueryTest() {
    Shared& s = s_;
    if (!addressQueryComplete(s.RxText, s.DriveAddress, s.RS485Mode)) return;
    view_->setRetryVisible(false);
    // Before the query is sent the text is leftover and can go. From step 1 on it has to stay,
    // because addressQueryStep reads the addresses from it when its timer ends.
    if (AddressQueryStep == 0) s.RxText.clear();
}

// Works in two ticks of its timer: the first sends the query and moves to step 1, the second
// evaluates whatever has arrived by then.
void DeviceSearch::addressQueryStep() {
    Shared& s = s_;
    if (AddressQueryStep == 0) {
        addressQueryTimer.stop();
        s.RxText.clear();
        s.DriveAddress = "P1050";
        link_.rawWrite("#*P1050?\r");
        AddressQueryStep = 1;
        startUnlessRunning(addressQueryTimer);
        return;
    }
    addressQueryTimer.stop();
    if (AddressQueryStep != 1) return;
    AddressQueryStep = 2;

    takeAddressAnswer(s, s.RxText);
    if (s.DriveCount == 0) {
        // The answer was lost: asked once more, then the search ends.
        if (!AddressQueryRepeated) {
            AddressQueryRepeated = true;
            // Back to step 0, so the next tick sends the query again; the flag set above limits
            // this to one repetition.
            AddressQueryStep = 0;
            startUnlessRunning(addressQueryTimer);
            return;
        }
        endSearch(OwnText{"Eine DRIX hat auf die Suche, aber nicht auf die Adressabfrage geantwortet. Bitte das "
                          "Kabel prüfen und erneut suchen.",
                          "A drive answered the search but not the address query. Please check the cable and "
                          "search again."}
                      .in(s.Language),
                  true);
        return;
    }
    if (s.DriveCount > 1) {
        for (int i = 1; i <= s.DriveCount; ++i) view_->addAddressChoice(QString::number(s.DriveAddresses[i]));
        // Half a second per drive: four drives give 2000 ms.
        link_.addressProbeTimeout.setInterval(s.DriveCount * 500);
    } else {
        view_->offerSingleAddress(QString::number(s.DriveAddresses[1]));
    }
    s.DriveAddress = num(s.DriveAddresses[1]);
    view_->showDriveAddress(QString::fromLatin1(s.DriveAddress));
    s.RxText.clear();
    view_->setRetryVisible(false);
    s.LinkState = 0;

    // Starts the version round with the first drive; versionAnswer sends the query for each
    // further one. With LinkState at 0, the guard started next is what still marks the search as
    // running.
    link_.send("#" + s.DriveAddress + "ver\r", rkSearchVersion);
    VersionGuard.start(versionWait());
    VersionIndex = 1;
    // Entry 0 holds the number of drives; the dates follow from entry 1, matching VersionIndex.
    FirmwareDates[0] = s.DriveCount;
}

// Returns without effect until the text holds a complete version date, so a partly received line
// is tried again later. One old firmware among the drives is enough to set OldFirmwareSeen for the
// whole round.
void DeviceSearch::versionAnswer() {
    Shared& s = s_;
    if (!s.RxText.contains("Version")) return;
    const VersionDate d = versionDateNumber(s.RxText);
    if (!d.complete) return;
    link_.takeValueLine(s.RxText.indexOf('\r', s.RxText.indexOf("Version")));
    if (!OldFirmwareSeen && isOldFirmware(d.dateNumber)) OldFirmwareSeen = true;
    // The bounds keep the index inside the table.
    if (VersionIndex >= 1 && VersionIndex <= kMaxDrives) FirmwareDates[VersionIndex] = d.dateNumber;

    if (VersionIndex < s.DriveCount) {
        // The next query is queued before advanceQueue releases the current one, and the guard
        // starts afresh so that each drive gets the full waiting time.
        ++VersionIndex;
        link_.send("#" + num(s.DriveAddresses[VersionIndex]) + "ver\r", rkSearchVersion);
        VersionGuard.start(versionWait());
        link_.advanceQueue();
    } else if (OldFirmwareSeen) {
        // The plan names the drives that get P1127=1. The bare address sent after them carries
        // rkSearchDone, whose handler ends the round; the guard keeps running until that answer
        // comes.
        const FirmwareFinish plan = planFirmwareFinish(FirmwareDates, s);
        for (int address : plan.p1127Addresses) {
            link_.send("#" + num(address) + "P1127=1\r");
            link_.advanceQueue();
        }
        link_.send("#" + num(plan.doneAddress) + "\r", rkSearchDone);
        link_.advanceQueue();
    } else {
        // Without old firmware there is nothing to send, so the steps of the rkSearchDone handler
        // are taken here directly.
        VersionGuard.stop();
        startUnlessRunning(scanTimer);
        s.LinkState = 2;
        link_.advanceQueue();
    }
}

// With an address query interval of 500 ms this gives 1500, with 800 ms it gives 2400.
int DeviceSearch::versionWait() const {
    // Well above a version line's wire time at the slowest rate searched.
    return std::max(1500, 3 * addressQueryTimer.interval());
}

// Last step of a successful search, reached from scanTick in state 2. It restores the window,
// stretches the timers to the number of drives, remembers the port and rate and queues the opening
// commands before the list is requested.
void DeviceSearch::finishSearch() {
    Shared& s = s_;
    s.LinkState = 0;
    link_.AckOwed = false;
    view_->hideSearching();
    scanTimer.stop();
    if (s.DriveCount != 0) s.Connected = true;

    view_->showSplash(false);
    view_->setViewButtonsVisible(true);
    view_->setRetryVisible(false);
    view_->fitWindowAfterSearch();

    if (!serial_->Active()) openPorts();
    if (s.DriveAddress == "0") s.DriveAddress = "200";
    if (s.DriveCount != 0) {
        s.DriveAddress = num(s.DriveAddresses[1]);
        const QString shown = QString::fromLatin1(s.DriveAddress);
        view_->showDriveAddress(shown);
        view_->showAddressChoice(shown);
        view_->showManualAddress(shown);
    }

    // At least 1, so that no interval becomes 0. The poll interval is multiplied in place and
    // relies on scanAnswerTest having set the base for the rate: a base of 500 ms and 3 drives
    // give 1500 ms, and a second multiplication without a new base would add up.
    const int drives = std::max(1, s.DriveCount);
    poll_.cycleTimer.setInterval(poll_.cycleTimer.interval() * drives);
    listLoadWatchdog.setInterval(drives * 2000);
    link_.connectionWatchdog.setInterval(drives * 2000);
    if (s.DriveCount > 1) view_->showManualAddressBox();
    s.SingleListRequest = s.DriveCount <= 1;

    if (!s.Connected) return;
    // startAtLastFind reads this back to begin the next search with the same port and rate.
    if (RememberLastSearch) writeLastSearch(lastSearchPath(), {serial_->COMPort(), serial_->Baudrate()});
    s.RxText.clear();
    const QByteArray a = "#" + s.DriveAddress;
    // The questions go to the first drive alone, while the settings below go out under #* instead
    // of a single address.
    link_.send(a + "ver\r", rkVersion);
    link_.send(a + "P265?\r", rkSettingQuery);
    link_.send(a + "P1017?\r", rkSettingQuery);
    link_.sendOwn("#*P1028=" + s.P1028Text + "\r");
    link_.sendOwn("#*p1035=0\r");
    queueAccessValue("#*");
    view_->setCancelVisible(false);
    view_->resetListCursors();
    if (s.SingleListRequest) {
        view_->requestWholeList();
    } else {
        view_->requestListChunks();
    }
    view_->loadStarted();
    startUnlessRunning(listLoadWatchdog);
    // The list is still to come: listLoadWatchdog is running, and listLoadTimedOut takes over if
    // nothing stops it in time.
    s.Connected = false;
}

// With RetryOnce set, the first timeout shows no error box and restarts the start-up; the flag is
// cleared before that, so the next timeout is reported. Without it the error is shown and the
// window goes to its offline state with the retry control visible.
void DeviceSearch::listLoadTimedOut() {
    Shared& s = s_;
    listLoadWatchdog.stop();
    view_->loadAbandoned();
    // A port that did not open is named as such, not as a silent drive.
    const bool portShut = portProblem().isError();
    if (!RetryOnce)
        view_->reportError(
            portShut ? portProblemText(portProblem(), s.Language)
                     : s.text(146) + QStringLiteral("\n\n") +
                           noAnswerText(serial_->COMPort(), serial_->DevicePath(), serial_->Baudrate(), s.Language));
    view_->setInterfaceColour(QStringLiteral("red"));
    // The connection was being made, not lost.
    view_->showInterface(notConnectedText(s.Language));
    view_->showDriveAddress(QString());
    view_->enableWindow();
    poll_.resume();
    if (RetryOnce) {
        RetryOnce = false;
        view_->restartStartUp();
    } else {
        view_->hideDrivePages();
        view_->setRetryVisible(true);
        view_->setOfflineMenus();
    }
}
