// The reply dispatcher: arbitrary bytes, cut into arbitrary pieces, while
// commands of every reply kind wait in the queue. The handlers are the
// readers the subsystems use. Besides surviving, the link must write only
// what its queue holds, one command at a time, and hold bounded text.
#include "FuzzTarget.h"
#include "link/Link.h"
#include "manual/StatusReply.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterListReader.h"
#include "program/ProgramTransfer.h"
#include "service/VersionReader.h"

#include <memory>

namespace {

constexpr ReplyKind kKinds[] = {
    rkPlain, rkTerminalChar, rkProgramList, rkProgramLine, rkStatus, rkOutputQuery, rkParameterTransfer,
    rkAddressProbe, rkSettingQuery, rkReconnectProbe, rkTraceList, rkSearchQuit, rkParamListAll, rkVersion,
    rkParamListFirst, rkParamListChunk, rkParamListLast, rkProgramEnd, rkEditorWrite, rkSearchVersion,
    rkSearchDone, rkEncoderQuery,
};
constexpr int kKindCount = int(sizeof kKinds / sizeof kKinds[0]);
// The longest text the link keeps while it waits (LinkReceive.cpp).
constexpr qsizetype kRxBound = 256 * 1024;

struct CheckingPort : LinkPort {
    Shared* s = nullptr;
    Link* link = nullptr;
    quint64 lastSent = 0;
    bool programWatchdog = false;
    qint64 write(const QByteArray& b) override {
        // The abort of a download whose line went unanswered is written past the queue on purpose.
        if (programWatchdog && b == "#" + s->DriveAddress + "quit\r") return b.size();
        const Senden_Zeichenliste* head = link->Queue.head();
        FUZZ_CHECK(head != nullptr);
        // So is the end of a program entry that a drive left open.
        if (head->Kind == rkReconnectProbe && b == "#" + s->SavedDriveAddress + "quit\r") return b.size();
        // A command is written once, when it becomes the head: one in flight.
        FUZZ_CHECK(b == head->Text);
        FUZZ_CHECK(link->Queue.Sent == lastSent + 1);
        lastSent = link->Queue.Sent;
        return b.size();
    }
    QByteArray read() override { return {}; }
    void reopenIfVanished() override {}
};

QByteArray commandFor(ReplyKind kind, const QByteArray& address)
{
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    auto s = std::make_unique<Shared>();
    StatusPoll poll(*s);
    Link link(*s, poll);
    CheckingPort port;
    port.s = s.get();
    port.link = &link;
    link.setPort(&port);
    ParamGrid grid;
    ParameterListReader lister(*s, grid);

    const std::uint8_t setup = in.byte();
    s->RS485Mode = setup & 1;
    s->DriveCount = (setup & 2) ? 3 : 1;
    s->TerminalOpen = setup & 4;
    s->P1017Is2 = setup & 8;
    s->DriveAddress = s->SavedDriveAddress = (setup & 16) ? "5" : "0";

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
        case 0:  // queue a command of some kind
            if (queued < 64) {
                const ReplyKind kind = kKinds[op % kKindCount];
                link.Senden_Zeichensatz(commandFor(kind, s->DriveAddress.isEmpty() ? "0" : s->DriveAddress), kind);
                ++queued;
            }
            break;
        case 1:
            if (op & 32) {  // a running watchdog runs out; the connection watchdog at any time
                switch (op & 3) {
                case 0:
                    if (!link.Timer7.isActive()) break;
                    port.programWatchdog = true;
                    link.Timer7Timer();
                    port.programWatchdog = false;
                    break;
                case 1:
                    if (link.Timer8.isActive()) link.Timer8Timer();
                    break;
                case 2: link.Timer9Timer(); break;
                default:
                    if (link.Timer10.isActive()) link.Timer10Timer();
                    break;
                }
            } else if (s->DialogMessageMode) {  // the user confirms a controller message
                link.messageConfirmed();
            }
            break;
        default:  // a piece of the line
            link.handlePiece(in.piece(op & 63));
            break;
        }
        FUZZ_CHECK(s->RxText.size() <= kRxBound);
        FUZZ_CHECK(s->ReplyCopy.size() <= kRxBound);
        FUZZ_CHECK(link.Queue.size() <= queued + steps);
        FUZZ_CHECK(link.Queue.PendingCount >= 0 && link.Queue.PendingCount <= link.Queue.size());
    }
    return 0;
}
