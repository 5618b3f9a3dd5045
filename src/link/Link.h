#pragma once
// The device link: the one queue through which every command leaves, the
// link watchdogs, and the reader of the line that recognises each answer and
// hands it, as a value, to the handler its subsystem registered for its kind.
#include "core/Shared.h"
#include "link/LinkPort.h"
#include "link/LinkView.h"
#include "link/Reply.h"
#include "util/SecretMask.h"
#include "link/SendQueue.h"
#include "link/StatusPoll.h"

#include <QTimer>
#include <array>
#include <map>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Link {
public:
    Link(Shared& s, StatusPoll& poll);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void setPort(LinkPort* port) { port_ = port; }
    void setView(LinkView* view) { view_ = view ? view : &noView_; }
    // One handler per reply kind; a second registration replaces the first.
    void setHandler(ReplyKind kind, ReplyHandler handler) { handlers_.at(kind) = std::move(handler); }
    // Reads the replies of a kind besides its handler, after it, without a
    // say in what becomes of them (the encoder set-up reads the status answers).
    void addWatcher(ReplyKind kind, std::function<void(const Reply&)> watcher) {
        watchers_.at(kind).push_back(std::move(watcher));
    }
    // Sees every write to the line and every piece read from it, as they are
    // (the traffic log); `sent` tells which.
    void setTap(std::function<void(bool sent, const QByteArray& bytes)> tap) { tap_ = std::move(tap); }
    // Receives the line while the device search runs (LinkState 1 or 2).
    void setSearchReceiver(std::function<void(std::uint8_t linkState)> r) { searchReceiver_ = std::move(r); }

    // ---- What the layers above ask of the link ----------------------------
    // Each layer tells the link what it needs; the link keeps that as its own
    // state and reads no flag of theirs.

    // Master mode: what arrives is relayed to the line and shown, nothing is
    // evaluated.
    void setRelay(bool on) { relay_ = on; }
    bool relaying() const { return relay_; }
    // The terminal is open: received text goes to LinkView::received.
    void setTerminalShown(bool on) { terminalShown_ = on; }
    // A program is being written: the program-line timeout guards each line,
    // so the connection watchdog stops while a line is on the line.
    void setProgramWrite(bool on) { programWrite_ = on; }
    // While a pause is held, the connection watchdog's expiry changes nothing
    // (the encoder set-up moves the drive for longer than it allows).
    // The token may outlive the link (a window's child): it then does nothing.
    class WatchdogPause {
    public:
        WatchdogPause() = default;
        explicit WatchdogPause(const std::shared_ptr<int>& pauses) : pauses_(pauses) { ++*pauses; }
        WatchdogPause(WatchdogPause&& o) noexcept : pauses_(std::move(o.pauses_)) { o.pauses_.reset(); }
        WatchdogPause& operator=(WatchdogPause&& o) noexcept {
            if (this != &o) {
                release();
                pauses_ = std::move(o.pauses_);
                o.pauses_.reset();
            }
            return *this;
        }
        WatchdogPause(const WatchdogPause&) = delete;
        WatchdogPause& operator=(const WatchdogPause&) = delete;
        ~WatchdogPause() { release(); }
        void release() {
            if (const std::shared_ptr<int> p = pauses_.lock()) --*p;
            pauses_.reset();
        }

    private:
        std::weak_ptr<int> pauses_;
    };
    [[nodiscard]] WatchdogPause pauseWatchdog() { return WatchdogPause(watchdogPauses_); }
    bool watchdogPaused() const { return *watchdogPauses_ > 0; }

    SendQueue Queue;
    // The link's timers (the window's Timer7 to Timer10). Each runs its
    // routine below when it expires.
    // A download line went unanswered: abortProgramDownload.
    QTimer programLineTimeout;
    // The newly chosen address did not answer: giveUpAddressProbe.
    QTimer addressProbeTimeout;
    // No complete answer in time: declareConnectionLost.
    QTimer connectionWatchdog;
    // While the link is lost, each tick probes the drive: sendReconnectProbe.
    QTimer reconnectProbe;
    // Ends a broadcast on a bus when not every drive acknowledges it.
    QTimer BroadcastQuiet;
    // How long the acknowledgement of an urgent command is waited for.
    QTimer UrgentReplyWait;

    // Command queue.
    void send(const QByteArray& text, ReplyKind kind = rkPlain);
    // The same for the tool's own set-up commands (connection, listing
    // format): not named to the user should a watchdog give them up.
    void sendOwn(const QByteArray& text, ReplyKind kind = rkPlain) { Queue.append(text, kind, false); }
    void advanceQueue();
    // Gives up every queued command (a watchdog, a new search, master mode).
    // The drive is first taken out of program entry; what the user meant and
    // did not reach the drive is told (LinkView::commandsNotSent), and each
    // command's handler hears that it was not sent (Reply::NotSent).
    void clearQueue();
    // Start-up and shutdown: the queue goes without a word.
    void discardQueue() { Queue.clear(); }
    // Written at once, ahead of the queue and even while a reply is
    // outstanding: the commands that end motion or a program. Its own echo
    // and acknowledgement are taken out of what arrives, so that later
    // replies still meet their commands.
    // Commands still waiting that `supersedes` picks go (motion queued
    // before a Stop must not start the drive again after it).
    void sendUrgent(const QByteArray& command, const std::function<bool(const QByteArray&)>& supersedes = {});
    // Echoes and acknowledgements of urgent commands still to come.
    int urgentRepliesOwed() const;
    // From "new" written until "quit" is acknowledged or sent as an abort
    // the drive takes every line it hears as a program line.
    bool programEntryOpen() const { return programEntryOpen_; }
    // Written at once, past the queue (search probes, master mode, aborts).
    void rawWrite(const QByteArray& text);
    // Bytes the port has not sent yet (the status poll waits for none).
    int TxCount() const { return port_ ? port_->txCount() : 0; }

    // Stops the four timers above (the window closes).
    void stopWatchdogs();
    // Starts the address-probe timeout unless it already runs.
    void armAddressProbeTimeout();
    // Ends program entry on the drive, tells the view and gives up the queue.
    void abortProgramDownload();
    // Forgets the connection and probes the saved address again.
    void giveUpAddressProbe();
    // The link is lost: the address is saved, the queue given up, the probe started.
    void declareConnectionLost();
    // Replaces the probe in flight by a fresh one (reopening a vanished port).
    void sendReconnectProbe();
    // For the status poll: restarts the connection watchdog, but not while the
    // same command is still in flight as at the last restart, so that a reply
    // that never comes is noticed even when every poll tick finds the queue full.
    void restartConnectionWatchdog();

    // Receive path: reads the port and handles what arrived.
    void readPort();
    void handlePiece(QByteArray piece);
    // The user confirmed the controller message; the queue goes on.
    void messageConfirmed();

    // A value reader took its line before the acknowledgement arrived; the
    // "ok" that follows belongs to that command and must not be taken for
    // the answer to the next one.
    bool AckOwed = false;
    // A value line ending at lineEnd in RxText was taken: RxText is emptied,
    // and what followed decides whether its acknowledgement is still owed.
    void takeValueLine(int lineEnd);
    // Forgets everything half-received (a new search, a new connection).
    void resetReceive();
    // A new search: nothing queued or half-read stays, the line is not
    // connected, no layer above holds it in a mode of its own, and what was
    // learnt of the last drive is forgotten.
    void resetForSearch();

    // The port was closed on purpose (manual configuration): the reconnect
    // probe must not open it again behind the user's back.
    bool PortHeldClosed = false;

    // Text that looked like a controller message but was line noise.
    int NoiseDiscarded = 0;

    // Bytes written to and read from the line since start (diagnostics, benchmarks).
    quint64 BytesWritten = 0;
    quint64 BytesRead = 0;

private:
    Shared& s_;
    StatusPoll& poll_;
    LinkPort* port_ = nullptr;
    LinkView noView_;
    LinkView* view_ = &noView_;
    std::array<ReplyHandler, kReplyKindCount> handlers_{};
    std::array<std::vector<std::function<void(const Reply&)>>, kReplyKindCount> watchers_{};
    std::function<void(std::uint8_t)> searchReceiver_;
    std::function<void(bool, const QByteArray&)> tap_;
    quint64 watchdogHead_ = 0;  // Queue.Sent when the watchdog was last restarted
    // An urgent command written past the queue whose reply is still to come.
    struct UrgentReply {
        QByteArray command;
        int acksOwed = 1;  // each drive of a bus acknowledges a broadcast
    };
    std::vector<UrgentReply> urgent_;
    quint64 urgentHeardMark_ = 0;  // BytesRead when the last urgent command went out
    bool programEntryOpen_ = false;
    bool relay_ = false;
    bool terminalShown_ = false;
    bool programWrite_ = false;
    std::shared_ptr<int> watchdogPauses_ = std::make_shared<int>(0);
    bool pollHeldForMessage_ = false;
    void headWritten();
    void endProgramEntry();
    struct LatencyAllowance {
        int base = 0;
        int applied = -1;
    };
    std::map<const QTimer*, LatencyAllowance> allowances_;
    void allowForLatency(QTimer& timer);
    QByteArray takeUrgentReplies();
    void releaseHeldHead();
    void headOnLine(const Command& head);
    void applyReceived();
    // The command in flight: the head, once it is on the line.
    const Command* writtenHead() const { return Queue.headWritten() ? Queue.head() : nullptr; }
    void takeUrgentAcks();
    bool urgentAckAmbiguous() const;

public:
    // Called when UrgentReplyWait runs out (tests call it directly).
    void urgentReplyGivenUp();

private:
    ReplyKind messageKind_ = rkPlain;  // kind of the command a shown message concerns
    int broadcastAcks_ = 0;
    QByteArray broadcastValue_;  // the first value line answering a broadcast query
    void broadcastDone();
    SecretMask shownMask_;  // what the terminal is handed

    ReplyUse deliver(ReplyKind kind, Reply::Event event, const QByteArray& text);
    void dropOwedAck();
    void applyRules(const QByteArray& head, ReplyKind kind);
    void acknowledged(ReplyKind kind);
    void settingQuery(const QByteArray& head);
    bool broadcastReply(const QByteArray& head);
    void controllerMessage();
    void searchAnswers();
    void addressProbeAcknowledged();
    void reconnectProbeAcknowledged();
};

// A broadcast on a line with several drives is acknowledged by each of them.
bool isBroadcast(const QByteArray& command);
