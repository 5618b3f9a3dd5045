// The reply dispatcher: arbitrary bytes, cut into arbitrary pieces, while
// commands of every reply kind (to one drive or to all) wait in the queue,
// Stops overtake them, the search's states and master mode come and go, and
// a controller message names the rejected program line. The handlers are the
// readers the subsystems use. Besides surviving, the link must write only
// what its queue holds, one command at a time, or what overtakes it on
// purpose; hold bounded text; and never show the access value.
#include "FuzzTarget.h"
#include "connection/SearchReplies.h"
#include "core/Motion.h"
#include "link/Link.h"
#include "manual/StatusReply.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterListReader.h"
#include "program/ProgramTransfer.h"
#include "service/VersionReader.h"

#include <memory>

namespace {

constexpr ReplyKind kKinds[] = {
    rkPlain,          rkTerminalChar,      rkProgramList,  rkProgramLine,  rkStatus,
    rkOutputQuery,    rkParameterTransfer, rkAddressProbe, rkSettingQuery, rkReconnectProbe,
    rkTraceList,      rkSearchQuit,        rkParamListAll, rkVersion,      rkParamListFirst,
    rkParamListChunk, rkParamListLast,     rkProgramEnd,   rkEditorWrite,  rkSearchVersion,
    rkSearchDone,     rkEncoderQuery,
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);
// The longest text the link keeps while it waits (LinkReceive.cpp).
constexpr qsizetype kRxBound = 256 * 1024;

const QByteArray kSecret = "73519046";

struct CheckingPort : LinkPort {
    Shared* s = nullptr;
    Link* link = nullptr;
    quint64 lastSent = 0;
    bool programWatchdog = false;
    bool entryMayEnd = false;  // a drive in program entry is taken out of it
    QByteArray overtaking;     // a Stop written past the queue
    bool relaying = false;     // master mode writes back what it received
    QByteArray relayed;
    qint64 write(const QByteArray& b) override {
        if (relaying) {
            FUZZ_CHECK(b == relayed);
            return b.size();
        }
        const Command* head = link->Queue.head();
        // A command is written once, when it becomes the head (or when a
        // Stop's acknowledgement lets it go): one in flight.
        if (head && b == head->text && link->Queue.Sent > lastSent) {
            lastSent = link->Queue.Sent;
            return b.size();
        }
        // The abort of a download whose line went unanswered is written past the queue on purpose.
        if (programWatchdog && b == "#" + s->DriveAddress + "quit\r") return b.size();
        // So is the end of a program entry that a drive left open.
        if (entryMayEnd && b.endsWith("quit\r")) return b.size();
        if (head && head->kind == rkReconnectProbe && b == "#" + s->SavedDriveAddress + "quit\r") return b.size();
        // And a Stop.
        FUZZ_CHECK(!overtaking.isEmpty() && b == overtaking);
        return b.size();
    }
    QByteArray read() override { return {}; }
    void reopenIfVanished() override {}
};

// What the terminal and the message box are shown: never the access value.
struct CheckingView : LinkView {
    Shared* s = nullptr;
    QByteArray shown;
    void received(const QByteArray& piece, int, bool) override {
        shown += piece;
        FUZZ_CHECK(!shown.contains(kSecret));
        if (shown.size() > 64) shown = shown.right(16);
    }
    void controllerMessage() override { FUZZ_CHECK(!s->RxText.contains(kSecret)); }
};

QByteArray commandFor(ReplyKind kind, const QByteArray& address) {
    if (kind == rkPlain && address == "*") return "#*p1716=" + kSecret + "\r";
    switch (kind) {
    case rkStatus: return "#" + address + "P51?\r";
    case rkOutputQuery: return "#" + address + "O1?\r";
    case rkSettingQuery: return "#" + address + "P265?\r";
    case rkVersion: return "#" + address + "ver\r";
    case rkProgramList: return "#" + address + "list\r";
    case rkParamListAll: return "#" + address + "listp\r";
    case rkParamListFirst:
    case rkParamListChunk:
    case rkParamListLast: return "#" + address + "listp1.20\r";
    case rkSearchQuit: return "#" + address + "quit\r";
    case rkAddressProbe:
    case rkReconnectProbe: return "#" + address + "\r";
    case rkProgramLine: return "#" + address + "10 MOVE\r";
    case rkEditorWrite: return "#" + address + "P41=2\r";
    case rkTerminalChar: return "a";
    default: return "#" + address + "P1010?\r";
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    auto s = std::make_unique<Shared>();
    StatusPoll poll(*s);
    Link link(*s, poll);
    CheckingPort port;
    port.s = s.get();
    port.link = &link;
    link.setPort(&port);
    CheckingView view;
    view.s = s.get();
    link.setView(&view);
    s->AccessValue = kSecret;
    ParamGrid grid;
    ParameterListReader lister(*s, grid);

    const std::uint8_t setup = in.byte();
    s->RS485Mode = setup & 1;
    s->DriveCount = (setup & 2) ? 3 : 1;
    link.setTerminalShown(setup & 4);
    s->P1017Is2 = setup & 8;
    s->DriveAddress = s->SavedDriveAddress = (setup & 16) ? "5" : "0";
    // The editor holds no access value of its own: whatever a message shows of it comes from the line.
    const QString editorText =
        QString::fromLatin1(in.piece(in.byte() % 64)).replace('\r', '\n').replace(QLatin1String(kSecret), "x");
    // The search's states: the receiver reads the line as the device search does.
    link.setSearchReceiver([&](std::uint8_t state) {
        if (state == 1) {
            if (scanAnswerFound(s->RxText, setup & 32)) s->LinkState = 2;
        } else if (addressQueryComplete(s->RxText, s->DriveAddress, s->RS485Mode)) {
            takeAddressAnswer(*s, s->RxText);
            FUZZ_CHECK(s->DriveCount >= 0 && s->DriveCount <= kMaxDrives);
            s->RxText.clear();
        } else {
            versionDateNumber(s->RxText);
        }
    });
    // A rejected program line is looked up among the editor's lines.
    link.setHandler(rkProgramLine, [&](const Reply& r) {
        if (r.event == Reply::Message) {
            const program::RejectedLine rl =
                program::locateRejectedLine(r.text, r.command, s->DriveAddress, editorText, QStringLiteral("Zeile "));
            FUZZ_CHECK(rl.lineIndex >= 0 && rl.lineIndex < program::kRejectedLineSearch);
            FUZZ_CHECK(rl.selectionStart >= 0 && rl.selectionStart <= editorText.size());
            s->RxText = rl.message;
        }
        return ReplyUse::Wait;
    });

    link.setHandler(rkVersion, [&](const Reply& r) {
        return readVersionAnswer(r.text, s->RS485Mode).complete ? ReplyUse::Done : ReplyUse::Wait;
    });
    link.setHandler(rkStatus, [&](const Reply& r) {
        manual::readStatusReply(r.text, *s);
        return ReplyUse::Done;
    });
    link.setHandler(rkProgramList, [&](const Reply& r) {
        return program::takeApartListing(r.text, s->P1017Is2).complete ? ReplyUse::Done : ReplyUse::Wait;
    });
    for (ReplyKind k : {rkParamListAll, rkParamListFirst, rkParamListChunk, rkParamListLast})
        link.setHandler(k, [&, k](const Reply&) {
            const ListReplyOutcome o = lister.handleReply(k);
            FUZZ_CHECK(o.receiveProgress <= 100 && o.parseProgress <= 100);
            return o.parsed ? ReplyUse::Done : ReplyUse::Wait;
        });
    for (ReplyKind k : {rkTraceList, rkEncoderQuery, rkSearchDone})
        link.setHandler(k, [](const Reply& r) { return r.text.contains("ok\r") ? ReplyUse::Done : ReplyUse::Wait; });

    int queued = 0, steps = 0;
    while (!in.done()) {
        ++steps;
        const std::uint8_t op = in.byte();
        switch (op >> 6) {
        case 0:  // queue a command of some kind, to one drive or to all
            if (queued < 64) {
                const ReplyKind kind = kKinds[op % kKindCount];
                const QByteArray address = (op & 32) ? "*" : s->DriveAddress.isEmpty() ? "0" : s->DriveAddress;
                link.send(commandFor(kind, address), kind);
                ++queued;
            }
            break;
        case 1:
            if (op & 32) {  // a running watchdog runs out; the connection watchdog at any time
                switch (op & 3) {
                case 0:
                    if (!link.programLineTimeout.isActive()) break;
                    port.programWatchdog = true;
                    link.abortProgramDownload();
                    port.programWatchdog = false;
                    break;
                case 1:
                    if (link.addressProbeTimeout.isActive()) link.giveUpAddressProbe();
                    break;
                case 2:
                    port.entryMayEnd = link.programEntryOpen();
                    link.declareConnectionLost();
                    break;
                default:
                    port.entryMayEnd = link.programEntryOpen();
                    if (link.reconnectProbe.isActive()) link.sendReconnectProbe();
                    break;
                }
            } else if (op & 16) {  // a Stop overtakes the queue, to one drive or to all
                port.overtaking =
                    (op & 8) ? "#*s\r" : "#" + (s->DriveAddress.isEmpty() ? "0" : s->DriveAddress) + "s\r";
                link.sendUrgent(port.overtaking, startsMotion);
                if (op & 4) link.urgentReplyGivenUp();
            } else if (op & 8) {  // the search's states, and master mode, come and go
                switch (op & 3) {
                case 0: s->LinkState = 1; break;
                case 1: s->LinkState = 0; break;
                default: link.setRelay(!link.relaying()); break;
                }
            } else if (s->DialogMessageMode) {  // the user confirms a controller message
                link.messageConfirmed();
            }
            break;
        default:  // a piece of the line
            port.relayed = in.piece(op & 63);
            port.relaying = link.relaying();
            port.entryMayEnd = link.programEntryOpen();
            link.handlePiece(port.relayed);
            port.relaying = false;
            break;
        }
        FUZZ_CHECK(link.urgentRepliesOwed() <= 3 * steps);
        FUZZ_CHECK(s->RxText.size() <= kRxBound);
        FUZZ_CHECK(s->ReplyCopy.size() <= kRxBound);
        FUZZ_CHECK(link.Queue.size() <= queued + steps);
        FUZZ_CHECK(link.Queue.PendingCount >= 0 && link.Queue.PendingCount <= link.Queue.size());
    }
    return 0;
}
