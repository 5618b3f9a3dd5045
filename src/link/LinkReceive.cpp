// The reader of the line: the receive steps in their fixed order.
#include "link/Link.h"
#include "link/ReplyRules.h"

using namespace replyrules;

namespace {
constexpr int kMaxRxText = 256 * 1024;
constexpr int kKeepRxText = 64 * 1024;
// The longest controller message taken as one; longer text is noise.
constexpr int kMaxMessage = 200;
const QByteArray kAckForms[] = {"ok\r", "ok0\r", "ok1\r", "ok2\r", "ok3\r", "ok4\r"};

// Length of the acknowledgement `text` begins with, 0 if none.
int leadingAck(const QByteArray& text) {
    for (const QByteArray& form : kAckForms)
        if (text.startsWith(form)) return form.size();
    return 0;
}

// Length of the value line ("O3=1" CR) `text` begins with, 0 if none.
int leadingValueLine(const QByteArray& text) {
    const int cr = text.indexOf('\r');
    if (cr < 0) return 0;
    const QByteArray line = text.left(cr);
    return line.contains('=') && !line.contains("**") ? cr + 1 : 0;
}

// A controller message: "**" first, then printable text of bounded length.
bool isControllerMessage(const QByteArray& text) {
    if (!text.startsWith("**") || text.size() > kMaxMessage) return false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Control bytes, and the positions Windows-1252 leaves undefined.
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return false;
    }
    return true;
}

// `text` is the beginning of an acknowledgement still arriving ("o", "ok0").
bool ackStillArriving(const QByteArray& text) {
    for (const QByteArray& form : kAckForms)
        if (form.startsWith(text)) return true;
    return false;
}
}

ReplyUse Link::deliver(ReplyKind kind, Reply::Event event, const QByteArray& text) {
    const Command* head = Queue.head();
    const Reply reply{kind, event, head ? head->text : QByteArray(), text};
    const ReplyHandler& h = handlers_.at(kind);
    const ReplyUse use = h ? h(reply) : ReplyUse::Wait;
    for (const auto& watch : watchers_.at(kind)) watch(reply);
    return use;
}

void Link::readPort() {
    if (!port_) return;
    const QByteArray piece = port_->read();
    if (!piece.isEmpty()) handlePiece(piece);
}

void Link::dropOwedAck() {
    if (!AckOwed) return;
    QByteArray& rx = s_.RxText;
    if (const int n = leadingAck(rx)) {
        rx.remove(0, n);
        AckOwed = false;
    } else if (!ackStillArriving(rx)) {
        AckOwed = false;
    }
}

void Link::takeValueLine(int lineEnd) {
    QByteArray& rx = s_.RxText;
    const QByteArray rest = lineEnd >= 0 ? rx.mid(lineEnd + 1) : QByteArray();
    rx.clear();
    const int ack = leadingAck(rest);
    AckOwed = ack == 0;
    // Part of the acknowledgement came with the value; keep it so that the
    // rest completes it.
    if (AckOwed && !rest.isEmpty() && ackStillArriving(rest)) rx = rest;
    // Behind the acknowledgement may come an urgent command's reply.
    if (!AckOwed && !urgent_.empty()) rx = rest.mid(ack);
}

namespace {
// A reply of this kind begins with its value, listing or prompt, never with
// a bare acknowledgement; so a bare "ok" first on a bus is not its.
bool startsWithValue(ReplyKind kind) {
    switch (kind) {
    case rkStatus:
    case rkOutputQuery:
    case rkSettingQuery:
    case rkVersion:
    case rkEncoderQuery:
    case rkParamListAll:
    case rkParamListFirst:
    case rkParamListChunk:
    case rkParamListLast:
    case rkTraceList:
    case rkProgramLine:
    case rkSearchVersion: return true;
    default: return false;
    }
}
}

QByteArray Link::takeUrgentReplies() {
    QByteArray held;
    QByteArray& rx = s_.RxText;
    if (urgent_.empty()) return held;
    if (!s_.RS485Mode) {
        // The echo tells an urgent command's reply apart wherever it falls.
        for (auto u = urgent_.begin(); u != urgent_.end();) {
            const int at = rx.indexOf(u->command);
            if (at < 0) {
                ++u;
                continue;
            }
            const QByteArray after = rx.mid(at + u->command.size());
            if (const int n = leadingAck(after)) {
                rx.remove(at, u->command.size() + n);
                if (--u->acksOwed == 0) u = urgent_.erase(u);
                continue;
            }
            if (ackStillArriving(after)) {
                // Kept from the rules until its acknowledgement is whole.
                held = rx.mid(at);
                rx.truncate(at);
                break;
            }
            // Not acknowledged (a message follows): heard all the same.
            rx.remove(at, u->command.size());
            u = urgent_.erase(u);
        }
    } else {
        takeUrgentAcks();
    }
    if (urgent_.empty()) {
        UrgentReplyWait.stop();
        if (Queue.held()) releaseHeldHead();
    }
    return held;
}

void Link::takeUrgentAcks() {
    QByteArray& rx = s_.RxText;
    // Replies come in the order of their commands. A command in flight that
    // waits for a bare "ok" takes the first; the urgent commands take those
    // behind it. One that waits for a value never takes a bare "ok" first.
    const Command* head = Queue.head();
    const bool headTakesFirst = head && Queue.headWritten() && !startsWithValue(head->kind);
    int at = 0;
    if (headTakesFirst) {
        at = leadingAck(rx);
        if (at == 0) return;
    }
    while (!urgent_.empty()) {
        const int n = leadingAck(rx.mid(at));
        if (n == 0) break;
        rx.remove(at, n);
        if (--urgent_.front().acksOwed == 0) urgent_.erase(urgent_.begin());
    }
}

void Link::handlePiece(QByteArray piece) {
    Shared& s = s_;
    BytesRead += piece.size();
    if (tap_) tap_(false, piece);

    // Master mode: relay everything, evaluate nothing.
    if (relay_) {
        if (piece != "#0R") rawWrite(piece);
        const int lf = piece.indexOf('\n');
        if (lf >= 0) piece.remove(lf, 1);
        if (const QByteArray shown = shownMask_.pass(piece, s.AccessValue); !shown.isEmpty())
            view_->received(shown, 200, true);
        return;
    }

    // While a controller message is shown the queue is held; what arrives
    // meanwhile (its acknowledgement, late text) would only garble the
    // message and is dropped when it is confirmed anyway.
    if (!s.DialogMessageMode) s.RxText.append(piece);
    // Line noise while an answer is awaited must not grow without bound; the
    // longest real answer, a full program listing, is far below this.
    if (s.RxText.size() > kMaxRxText) s.RxText.remove(0, s.RxText.size() - kKeepRxText);

    if ((s.LinkState == 1 || s.LinkState == 2) && searchReceiver_) searchReceiver_(s.LinkState);

    if (s.LinkState == 0) removeLineFeeds(s.RxText);
    removeLineFeeds(piece);

    if (terminalShown_ && s.LinkState == 0 && (s.RxText.contains("****") || !s.RxText.contains("**")))
        if (const QByteArray shown = shownMask_.pass(piece, s.AccessValue); !shown.isEmpty())
            view_->received(shown, Queue.head() ? 200 : 500, false);

    if (s.LinkState != 0 || s.DialogMessageMode) return;

    // The owed acknowledgement goes before the normalisation, so that the
    // one "ok" digit removed per event is that of the command in flight.
    dropOwedAck();
    // An urgent command's echo and acknowledgement are its own, whatever the
    // command in flight is waiting for.
    QByteArray held = takeUrgentReplies();
    applyReceived();
    // The reply just taken may have had an urgent command's behind it;
    // anything else left behind a taken reply is noise, as it always is.
    if (!urgent_.empty() && !s.RxText.isEmpty()) {
        held.prepend(takeUrgentReplies());
        if (!Queue.headWritten() && errorMarker(s.RxText) == 0 && !ackStillArriving(s.RxText)) s.RxText.clear();
    }
    s.RxText += held;
}

void Link::applyReceived() {
    Shared& s = s_;
    // What arrives while the next command is held back answers nothing queued.
    const Command* head = writtenHead();
    // A broadcast on a bus is answered by every drive; its acknowledgements
    // are counted before any rule could take one for the next command's.
    if (head && broadcastReply(head->text)) return;

    normaliseOk(s.RxText);
    const int marker = errorMarker(s.RxText);

    if (head) applyRules(head->text, head->kind);

    // With nothing in flight, unasked text goes; an urgent command's reply
    // may still be in it, which the caller takes first.
    if (!Queue.headWritten() && marker == 0 && urgent_.empty()) s.RxText.clear();

    if (const Command* h = writtenHead(); h && h->kind == rkTerminalChar) {
        if (s.RxText.contains("ok\r") || s.RxText == h->text + "ok\r" || s.RxText == h->text) {
            s.RxText.clear();
            advanceQueue();
        }
    }

    if (marker > 0) controllerMessage();

    searchAnswers();
}

bool Link::broadcastReply(const QByteArray& head) {
    if (!isBroadcast(head) || s_.DriveCount <= 1) return false;
    QByteArray& rx = s_.RxText;
    // Echoes (RS-232) carry nothing; a message is left to its own rule.
    while (rx.startsWith(head)) rx.remove(0, head.size());
    if (rx.contains("**")) return false;
    int n = 0;
    for (;;) {
        if (const int len = leadingAck(rx)) {
            rx.remove(0, len);
            ++n;
        } else if (const int line = leadingValueLine(rx)) {
            // A query to all drives is answered by each: the first answer
            // stands for them all (the output buttons' "*").
            if (broadcastValue_.isEmpty()) broadcastValue_ = rx.left(line);
            rx.remove(0, line);
        } else {
            break;
        }
        while (rx.startsWith(head)) rx.remove(0, head.size());
    }
    if (n == 0) return true;
    broadcastAcks_ += n;
    if (broadcastAcks_ >= s_.DriveCount)
        broadcastDone();
    else
        BroadcastQuiet.start();
    return true;
}

void Link::broadcastDone() {
    s_.RxText.clear();
    const Command* head = Queue.head();
    if (head && !broadcastValue_.isEmpty()) deliver(head->kind, Reply::Answer, broadcastValue_);
    advanceQueue();
}

void Link::applyRules(const QByteArray& head, ReplyKind kind) {
    Shared& s = s_;
    QByteArray& rx = s.RxText;

    // On RS-232 a value's reply begins with its command's echo: what came
    // before it (a late acknowledgement of an earlier command, even of another
    // program's session on this port) is no part of it.
    // On a bus, without echo, a single value never begins with a bare "ok".
    if (!s.RS485Mode && startsWithValue(kind) && kind != rkProgramLine) {
        const int echo = rx.indexOf(head);
        if (echo > 0 && !rx.left(echo).contains("**")) rx.remove(0, echo);
    } else if (s.RS485Mode && (kind == rkStatus || kind == rkOutputQuery || kind == rkSettingQuery ||
                               kind == rkVersion || kind == rkEncoderQuery)) {
        while (const int n = leadingAck(rx)) rx.remove(0, n);
    }

    if (rx == head + "ok\r" || (s.RS485Mode && rx == "ok\r")) {
        acknowledged(kind);
        rx.clear();
        advanceQueue();
        return;
    }
    if (rx.contains(head + "ok\r")) {
        rx.clear();
        advanceQueue();
        return;
    }
    // A drive left in program entry (a download cut off with its line)
    // prompts for the next program line instead of acknowledging the probe:
    // its entry is ended, and the next probe is acknowledged.
    if (kind == rkReconnectProbe && rx.contains("pgm\r")) {
        rawWrite("#" + s.SavedDriveAddress + "quit\r");
        rx.clear();
        return;
    }
    switch (kind) {
    case rkParamListAll:
    case rkParamListFirst:
    case rkParamListChunk:
    case rkParamListLast:
    case rkProgramList:
        s.ReplyCopy = rx;
        if (deliver(kind, Reply::Answer, rx) == ReplyUse::Done) {
            rx.clear();
            advanceQueue();
        }
        return;
    case rkProgramLine:
        if (rx.contains("pgm\r")) {
            rx.clear();
            programLineTimeout.stop();
            advanceQueue();
        }
        return;
    default: break;
    }

    if (kind == rkSettingQuery) {
        settingQuery(head);
        return;
    }
    if (kind == rkVersion && rx.contains("Version")) {
        // Handed up to the end of its line: what follows is not part of it.
        const int lineEnd = rx.indexOf('\r', rx.indexOf("Version"));
        if (deliver(kind, Reply::Answer, lineEnd < 0 ? rx : rx.left(lineEnd + 1)) == ReplyUse::Wait) return;
        takeValueLine(lineEnd);
        advanceQueue();
        return;
    }
    if (kind == rkStatus || kind == rkOutputQuery) {
        QByteArray t = rx;
        if (const int cr = t.indexOf('\r'); cr >= 0) t.remove(cr, 1);
        const bool hasValue = kind == rkStatus
                                  ? (rx.contains('=') || rx.contains("ON") || rx.contains("OFF") || rx.contains("RUN"))
                                  : rx.contains('=');
        if (hasValue && rx.contains('\r') && (t.contains('\r') || s.RS485Mode)) {
            // The value line ends at the CR after "="; a bare word ("ON",
            // "RUN") ends at the CR after the echo's, or at the first on RS-485.
            const int eq = rx.indexOf('=');
            const int first = rx.indexOf('\r');
            const int second = rx.indexOf('\r', first + 1);
            const int lineEnd = eq >= 0 ? rx.indexOf('\r', eq) : (s.RS485Mode || second < 0 ? first : second);
            // A stray CR before the echo (the tail of an earlier reply) is no
            // end of the value: it is whole only at the CR after its "=".
            if (lineEnd < 0) return;
            deliver(kind, Reply::Answer, rx.left(lineEnd + 1));
            takeValueLine(lineEnd);
            advanceQueue();
        }
        return;
    }
    if (rx.contains("ok\r") && kind == rkTraceList) {
        if (deliver(kind, Reply::Answer, rx) == ReplyUse::Done) {
            rx.clear();
            advanceQueue();
        }
        return;
    }
    // "quit" is answered with "quit" CR and an acknowledgement. Its ok digit
    // has been normalised away by the time the whole answer is here, so the
    // normalised form is what is looked for.
    if (kind == rkSearchQuit && rx.contains("quit\rok\r")) {
        rx.clear();
        advanceQueue();
        return;
    }
    if (kind == rkEncoderQuery && deliver(kind, Reply::Answer, rx) == ReplyUse::Done) {
        // The value line is taken; its acknowledgement may still be on the
        // way, and is owed, not left for the next command.
        const int equals = rx.indexOf('=');
        takeValueLine(equals < 0 ? -1 : rx.indexOf('\r', equals));
        advanceQueue();
    }
}

void Link::acknowledged(ReplyKind kind) {
    switch (kind) {
    case rkAddressProbe: addressProbeAcknowledged(); break;
    case rkReconnectProbe: reconnectProbeAcknowledged(); break;
    default: deliver(kind, Reply::Acknowledged, {}); break;
    }
}

void Link::settingQuery(const QByteArray&) {
    QByteArray& rx = s_.RxText;
    if (!valueLineComplete(rx, s_.RS485Mode)) return;
    if (!rx.contains("P265") && !rx.contains("P1017")) return;
    const int lineEnd = rx.indexOf('\r', rx.indexOf('='));
    const QByteArray line = rx.left(lineEnd + 1);
    takeValueLine(lineEnd);
    deliver(rkSettingQuery, Reply::Answer, line);
    advanceQueue();
}

void Link::controllerMessage() {
    Shared& s = s_;
    QByteArray& rx = s.RxText;
    if (errorMarker(rx) == 0) return;  // a rule above consumed it
    const int at = rx.indexOf("**");
    // Only a complete message counts: the text before "**" is kept until the
    // message's CR is here, since more stars may still turn it into "****".
    const int end = rx.indexOf('\r', at);
    if (end < 0) {
        // A message never runs this long: what grows here is noise.
        if (rx.size() - at > kMaxMessage) {
            ++NoiseDiscarded;
            view_->lineNoise(rx.mid(at));
            rx.remove(at, rx.size() - at);
        }
        return;
    }
    const QByteArray text = rx.mid(at, end - at);
    if (!isControllerMessage(text)) {
        // Line noise that happens to hold "**": counted and left to the
        // traffic log, never shown as if the drive had said it.
        ++NoiseDiscarded;
        view_->lineNoise(text);
        rx.remove(at, end - at + 1);
        return;
    }
    programLineTimeout.stop();
    // The message ends at its own CR; anything glued behind it is not part of it.
    // A rejected access value comes back quoted in the message.
    rx = maskSecret(text, s.AccessValue);
    const Command* head = writtenHead();
    messageKind_ = head ? head->kind : rkPlain;
    connectionWatchdog.stop();
    s.DialogMessageMode = true;
    // The handler may add to the message (the rejected program line) or end
    // what the command belonged to (a download that lost a label).
    deliver(messageKind_, Reply::Message, rx);
    // The message holds the queue on purpose: the poll and with it the
    // connection watchdog wait until the user has read it.
    if (poll_.active()) {
        poll_.hold();
        pollHeldForMessage_ = true;
    }
    view_->controllerMessage();
}

void Link::searchAnswers() {
    const Command* head = writtenHead();
    if (head && head->kind == rkSearchVersion) deliver(rkSearchVersion, Reply::Answer, s_.RxText);
    head = writtenHead();
    if (head && head->kind == rkSearchDone && deliver(rkSearchDone, Reply::Answer, s_.RxText) == ReplyUse::Done)
        advanceQueue();
}
