// The queue and the link watchdogs.
#include "link/Link.h"

#include "util/TimerStart.h"

#include <algorithm>

namespace {
// Commands the tool sends by itself, which nobody misses when they go: the
// status poll and the probes of the link and the search.
bool sentByItself(ReplyKind kind) {
    switch (kind) {
    case rkStatus:
    case rkAddressProbe:
    case rkReconnectProbe:
    case rkSearchQuit:
    case rkSearchVersion:
    case rkSearchDone:
    case rkSettingQuery:
    case rkVersion: return true;
    default: return false;
    }
}

bool opensProgramEntry(const Command& r) {
    return r.kind == rkProgramLine && r.text.endsWith("new\r");
}
}

Link::Link(Shared& s, StatusPoll& poll) : s_(s), poll_(poll) {
    programLineTimeout.setInterval(4000);
    addressProbeTimeout.setInterval(1000);
    connectionWatchdog.setInterval(2000);
    reconnectProbe.setInterval(1000);
    BroadcastQuiet.setSingleShot(true);
    BroadcastQuiet.setInterval(150);
    // Long enough for the echo and "ok" of a short command at 1200 baud and a
    // drive that is busy for a moment; short enough not to stall the queue.
    UrgentReplyWait.setSingleShot(true);
    UrgentReplyWait.setInterval(500);
    QObject::connect(&programLineTimeout, &QTimer::timeout, [this] { abortProgramDownload(); });
    QObject::connect(&addressProbeTimeout, &QTimer::timeout, [this] { giveUpAddressProbe(); });
    QObject::connect(&connectionWatchdog, &QTimer::timeout, [this] { declareConnectionLost(); });
    QObject::connect(&reconnectProbe, &QTimer::timeout, [this] { sendReconnectProbe(); });
    QObject::connect(&BroadcastQuiet, &QTimer::timeout, [this] {
        const Command* head = writtenHead();
        if (head && isBroadcast(head->text) && broadcastAcks_ > 0) broadcastDone();
    });
    QObject::connect(&UrgentReplyWait, &QTimer::timeout, [this] { urgentReplyGivenUp(); });
    Queue.write = [this](const QByteArray& text) {
        rawWrite(text);
        headWritten();
    };
    Queue.pendingChanged = [this](int n) { view_->pendingCountChanged(n); };
}

bool isBroadcast(const QByteArray& command) {
    return command.startsWith("#*");
}

void Link::rawWrite(const QByteArray& text) {
    if (!port_) return;
    BytesWritten += port_->write(text);
    if (tap_) tap_(true, text);
}

void Link::headWritten() {
    const Command* head = Queue.head();
    if (head && opensProgramEntry(*head)) programEntryOpen_ = true;
}

void Link::endProgramEntry() {
    if (!programEntryOpen_) return;
    programEntryOpen_ = false;
    const QByteArray address = s_.DriveAddress.isEmpty() ? s_.SavedDriveAddress : s_.DriveAddress;
    rawWrite("#" + address + "quit\r");
}

void Link::send(const QByteArray& text, ReplyKind kind) {
    Queue.append(text, kind);
}

void Link::advanceQueue() {
    // A head held back from the line cannot have been answered.
    if (!Queue.headWritten()) return;
    BroadcastQuiet.stop();
    broadcastAcks_ = 0;
    broadcastValue_.clear();
    if (const Command* head = Queue.head(); head && head->kind == rkProgramEnd) programEntryOpen_ = false;
    // Until an urgent command's acknowledgement is in, a bare "ok" on a bus
    // could be its or the next command's: the next waits for it.
    if (urgentAckAmbiguous()) Queue.hold();
    const Command* next = Queue.advance();
    if (next && Queue.headWritten()) headOnLine(*next);
}

void Link::headOnLine(const Command& head) {
    if (head.kind == rkProgramLine) {
        if (!programLineTimeout.isActive()) allowForLatency(programLineTimeout);
        startUnlessRunning(programLineTimeout);
        if (programWrite_) connectionWatchdog.stop();
    }
}

void Link::releaseHeldHead() {
    Queue.release();
    if (const Command* head = Queue.head()) headOnLine(*head);
}

void Link::clearQueue() {
    // A drive in program entry would store whatever comes next (a probe, the
    // next command) as a program line.
    endProgramEntry();
    if (Queue.empty()) return;
    QList<Command> dropped;
    QList<Command> meant;
    const bool headOnLine = Queue.headWritten();
    int onLine = 0;
    for (const Command& r : Queue.takeAll()) {
        if (dropped.isEmpty() && headOnLine && r.asked && !sentByItself(r.kind)) onLine = 1;
        dropped.append(r);
        if (r.asked && !sentByItself(r.kind)) meant.append(dropped.back());
    }
    BroadcastQuiet.stop();
    broadcastAcks_ = 0;
    broadcastValue_.clear();
    // Each handler hears of its own commands, in the order they were queued,
    // so that a transfer or a download that lost rows ends as failed.
    for (const Command& c : dropped) {
        const Reply reply{c.kind, Reply::NotSent, c.text, {}};
        if (const ReplyHandler& h = handlers_.at(c.kind)) h(reply);
        for (const auto& watch : watchers_.at(c.kind)) watch(reply);
    }
    if (!meant.isEmpty()) view_->commandsNotSent(meant, onLine);
}

// Program-line watchdog: a download line went unanswered.
void Link::abortProgramDownload() {
    programLineTimeout.stop();
    programEntryOpen_ = false;
    rawWrite("#" + s_.DriveAddress + "quit\r");
    // What had arrived answers nothing any more.
    s_.RxText.clear();
    view_->programLineTimedOut();
    poll_.resume();
    clearQueue();
}

void Link::stopWatchdogs() {
    for (QTimer* t : {&programLineTimeout, &addressProbeTimeout, &connectionWatchdog, &reconnectProbe}) t->stop();
}

void Link::armAddressProbeTimeout() {
    if (!addressProbeTimeout.isActive()) allowForLatency(addressProbeTimeout);
    startUnlessRunning(addressProbeTimeout);
}

// Address-probe watchdog: the newly chosen address did not answer.
void Link::giveUpAddressProbe() {
    addressProbeTimeout.stop();
    s_.RxText.clear();
    s_.Connected = false;
    poll_.hold();
    view_->addressProbeFailed();
    sendReconnectProbe();
}

// Connection watchdog: no complete answer in time.
void Link::declareConnectionLost() {
    if (watchdogPaused()) return;
    // A controller message holds the queue on purpose until it is confirmed;
    // the drive has answered, so the link is not lost.
    if (s_.DialogMessageMode) {
        connectionWatchdog.stop();
        return;
    }
    s_.DriveCount = 0;
    // A second loss while probing keeps the address that is being probed.
    if (!s_.DriveAddress.isEmpty()) s_.SavedDriveAddress = s_.DriveAddress;
    s_.DriveAddress.clear();
    connectionWatchdog.stop();
    startUnlessRunning(reconnectProbe);
    view_->connectionLost();
    clearQueue();
}

// Reconnect probe: each tick replaces the probe in flight by a fresh one.
void Link::sendReconnectProbe() {
    // A port whose device vanished (adapter unplugged, controller restarted)
    // is opened again so that the probe finds the drive when it is back; not
    // one the user closed for a configuration.
    if (port_ && !PortHeldClosed) port_->reopenIfVanished();
    // Anything the user queued while the link was down goes, and is told.
    clearQueue();
    s_.RxText.clear();
    // Without a known address there is nobody to probe: "#\r" would only
    // earn answers from whatever listens to an empty address.
    if (s_.SavedDriveAddress.isEmpty()) return;
    send("#" + s_.SavedDriveAddress + "\r", rkReconnectProbe);
}

// On a network port a watchdog waits longer by the port's allowance. The
// interval found is taken as the new base whenever someone set it since.
void Link::allowForLatency(QTimer& timer) {
    const int allowance = port_ ? port_->latencyAllowanceMs() : 0;
    LatencyAllowance& a = allowances_[&timer];
    if (timer.interval() != a.applied) a.base = timer.interval();
    a.applied = a.base + allowance;
    timer.setInterval(a.applied);
}

void Link::restartConnectionWatchdog() {
    // While a message is shown the queue waits for the user, not the drive.
    if (s_.DialogMessageMode) return;
    if (!Queue.empty() && Queue.Sent == watchdogHead_ && connectionWatchdog.isActive()) return;
    watchdogHead_ = Queue.Sent;
    connectionWatchdog.stop();
    allowForLatency(connectionWatchdog);
    connectionWatchdog.start();
}

void Link::addressProbeAcknowledged() {
    s_.Connected = true;
    // The count starts afresh from what really waits behind the probe: a
    // plain 0 with commands queued behind it would go negative as they leave
    // and let the poll queue past its limit from then on.
    Queue.PendingCount = std::max(0, Queue.size() - 1);
    poll_.resume();
    view_->addressConfirmed();
    addressProbeTimeout.stop();
}

void Link::reconnectProbeAcknowledged() {
    s_.Connected = true;
    reconnectProbe.stop();
    s_.DriveCount = 1;
    poll_.resume();
    s_.DriveAddress = s_.SavedDriveAddress;
    view_->reconnected();
    sendOwn("#" + s_.SavedDriveAddress + "p1035=0\r");
}

void Link::messageConfirmed() {
    s_.DialogMessageMode = false;
    s_.RxText.clear();
    // The poll goes on as it did before the message.
    if (pollHeldForMessage_) poll_.resume();
    pollHeldForMessage_ = false;
    if (Queue.head()) advanceQueue();
    deliver(messageKind_, Reply::MessageConfirmed, {});
}

void Link::resetReceive() {
    AckOwed = false;
    s_.RxText.clear();
}

// ---- Urgent commands ---------------------------------------------------------

void Link::sendUrgent(const QByteArray& command, const std::function<bool(const QByteArray&)>& supersedes) {
    if (supersedes) Queue.dropWaiting([&](const Command& r) { return supersedes(r.text); });
    // An idle line needs no overtaking: the command takes the queue's usual way.
    if (s_.LinkState != 0 || (Queue.empty() && urgent_.empty())) {
        if (s_.LinkState != 0)
            rawWrite(command);
        else
            send(command);
        return;
    }
    rawWrite(command);
    urgent_.push_back({command, isBroadcast(command) ? std::max(1, s_.DriveCount) : 1});
    urgentHeardMark_ = BytesRead;
    allowForLatency(UrgentReplyWait);
    UrgentReplyWait.start();
}

int Link::urgentRepliesOwed() const {
    int n = 0;
    for (const UrgentReply& u : urgent_) n += u.acksOwed;
    return n;
}

bool Link::urgentAckAmbiguous() const {
    return s_.RS485Mode && !urgent_.empty();
}

void Link::urgentReplyGivenUp() {
    if (urgent_.empty()) return;
    const QByteArray command = urgent_.front().command;
    urgent_.clear();
    if (Queue.held()) releaseHeldHead();
    // When anything came back, the drive heard the line: its acknowledgement
    // may have been taken for the command in flight on a bus without echo.
    // Only a line that stayed silent leaves the Stop in doubt.
    if (BytesRead == urgentHeardMark_) view_->urgentCommandUnanswered(command);
}

void Link::resetForSearch() {
    discardQueue();
    s_.RxText.clear();
    s_.LinkState = 0;
    s_.Connected = false;
    poll_.hold();
    s_.TerminalOpen = s_.TerminalTyping = s_.MasterMode = s_.ProgramReadActive = false;
    setTerminalShown(false);
    setRelay(false);
    s_.FirmwareVersion = 0;
    s_.ExtendedFirmware = false;
    s_.P1028Text = "40";
    s_.DialogMessageMode = false;
    s_.SaveSettingsPending = false;
    resetReceive();
}
