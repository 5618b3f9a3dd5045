// The queue and the link watchdogs.
#include "link/Link.h"

#include <algorithm>

namespace {
// Enabling a running timer does not restart its countdown.
void start(QTimer& t) {
    if (!t.isActive()) t.start();
}
}

Link::Link(Shared& s, StatusPoll& poll) : s_(s), poll_(poll) {
    Timer7.setInterval(4000);
    Timer8.setInterval(1000);
    Timer9.setInterval(2000);
    Timer10.setInterval(1000);
    BroadcastQuiet.setSingleShot(true);
    BroadcastQuiet.setInterval(150);
    QObject::connect(&Timer7, &QTimer::timeout, [this] { Timer7Timer(); });
    QObject::connect(&Timer8, &QTimer::timeout, [this] { Timer8Timer(); });
    QObject::connect(&Timer9, &QTimer::timeout, [this] { Timer9Timer(); });
    QObject::connect(&Timer10, &QTimer::timeout, [this] { Timer10Timer(); });
    QObject::connect(&BroadcastQuiet, &QTimer::timeout, [this] {
        const Senden_Zeichenliste* head = Queue.head();
        if (head && isBroadcast(head->Text) && broadcastAcks_ > 0) broadcastDone();
    });
    Queue.write = [this](const QByteArray& text) { rawWrite(text); };
    Queue.pendingChanged = [this](int n) { view_->pendingCountChanged(n); };
}

bool isBroadcast(const QByteArray& command) { return command.startsWith("#*"); }

void Link::rawWrite(const QByteArray& text) {
    if (!port_) return;
    BytesWritten += port_->write(text);
    if (tap_) tap_(true, text);
}

void Link::Senden_Zeichensatz(const QByteArray& text, ReplyKind kind) {
    Queue.append(text, kind);
}

void Link::Liste_aktualisieren() {
    BroadcastQuiet.stop();
    broadcastAcks_ = 0;
    broadcastValue_.clear();
    const Senden_Zeichenliste* next = Queue.advance();
    if (next && next->Kind == rkProgramLine) {
        start(Timer7);
        if (s_.ProgramWriteActive) Timer9.stop();
    }
}

// Program-line watchdog: a download line went unanswered.
void Link::Timer7Timer() {
    Timer7.stop();
    rawWrite("#" + s_.DriveAddress + "quit\r");
    s_.RxText = "Fehler beim \xDC" "bertragen des Programm in die DRIX";
    view_->programLineTimedOut(s_.Language == 2 ? QStringLiteral("Error while transferring the program into the DRIX")
                                                : QString::fromLatin1(s_.RxText));
    poll_.resume();
    clearQueue();
}

// Address-probe watchdog: the newly chosen address did not answer.
void Link::Timer8Timer() {
    Timer8.stop();
    s_.RxText.clear();
    s_.Connected = false;
    poll_.hold();
    view_->addressProbeFailed();
    Timer10Timer();
}

// Connection watchdog: no complete answer in time.
void Link::Timer9Timer() {
    if (s_.EncoderSetupActive) return;
    s_.DriveCount = 0;
    // A second loss while probing keeps the address that is being probed.
    if (!s_.DriveAddress.isEmpty()) s_.SavedDriveAddress = s_.DriveAddress;
    s_.DriveAddress.clear();
    Timer9.stop();
    start(Timer10);
    view_->connectionLost();
    clearQueue();
}

// Reconnect probe: each tick replaces the probe in flight by a fresh one.
void Link::Timer10Timer() {
    // A port whose device vanished (adapter unplugged, controller restarted)
    // is opened again so that the probe finds the drive when it is back; not
    // one the user closed for a configuration.
    if (port_ && !PortHeldClosed) port_->reopenIfVanished();
    Queue.forgetTail();
    s_.RxText.clear();
    // Without a known address there is nobody to probe: "#\r" would only
    // earn answers from whatever listens to an empty address.
    if (s_.SavedDriveAddress.isEmpty()) return;
    Senden_Zeichensatz("#" + s_.SavedDriveAddress + "\r", rkReconnectProbe);
}

void Link::restartConnectionWatchdog() {
    if (!Queue.empty() && Queue.Sent == watchdogHead_ && Timer9.isActive()) return;
    watchdogHead_ = Queue.Sent;
    Timer9.stop();
    Timer9.start();
}

void Link::addressProbeAcknowledged() {
    s_.Connected = true;
    // The count starts afresh from what really waits behind the probe: a
    // plain 0 with commands queued behind it would go negative as they leave
    // and let the poll queue past its limit from then on.
    Queue.PendingCount = std::max(0, Queue.size() - 1);
    poll_.resume();
    view_->addressConfirmed();
    Timer8.stop();
}

void Link::reconnectProbeAcknowledged() {
    s_.Connected = true;
    Timer10.stop();
    s_.DriveCount = 1;
    poll_.resume();
    s_.DriveAddress = s_.SavedDriveAddress;
    view_->reconnected();
    Senden_Zeichensatz("#" + s_.SavedDriveAddress + "p1035=0\r");
}

void Link::messageConfirmed() {
    s_.DialogMessageMode = false;
    s_.RxText.clear();
    if (Queue.head()) Liste_aktualisieren();
    deliver(messageKind_, Reply::MessageConfirmed, {});
    if (s_.EditorWriteFailed) s_.EditorWriteFailed = false;
}

void Link::resetReceive() {
    AckOwed = false;
    s_.RxText.clear();
}
