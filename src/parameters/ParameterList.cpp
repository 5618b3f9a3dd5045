/*
 * Runs a load of the drive's parameter listing from request to result. A read holds the status
 * poll and queues the listing whole or in chunks; the kind given with each request brings its
 * reply to listReply, where the reader fills Grid. The last reply leads to finish or fail, and
 * both go through endLoad, which lets the poll run again.
 */
#include "parameters/ParameterList.h"

namespace {
QByteArray num(int n) {
    return QByteArray::number(n);
}
}

ParameterList::ParameterList(Shared& s, Link& link, StatusPoll& poll)
    : Reader(s, Grid), s_(s), link_(link), poll_(poll) {
    listRequestDelay.setInterval(50);
    QObject::connect(&listRequestDelay, &QTimer::timeout, [this] { sendWholeListRequest(); });
    // The handlers capture this, so the object must stay at one address for as long as link_ can
    // call them.
    for (ReplyKind k : {rkParamListAll, rkParamListFirst, rkParamListChunk, rkParamListLast})
        link_.setHandler(k, [this](const Reply& r) {
            if (r.event == Reply::Answer) return listReply(r.kind);
            // A reply that is only the acknowledgement (a bus without echo
            // past the end of the list) still ends the load.
            if (r.event == Reply::Acknowledged && (r.kind == rkParamListLast || r.kind == rkParamListAll)) {
                // Rows from earlier chunks are still stored here; if none came, the reader reports
                // NoRows and the load fails.
                if (Reader.finishListing())
                    finish();
                else
                    fail();
            }
            return ReplyUse::Wait;
        });
}

void ParameterList::readParameterList() {
    s_.FullViewShown = true;
    if (!s_.Connected) return;
    poll_.hold();
    link_.connectionWatchdog.stop();
    s_.LinkState = 0;
    view_->listingRequested();

    const QByteArray a = "#" + s_.DriveAddress;
    link_.send(a + "p1028=" + s_.P1028Text + "\r");
    Reader.resetCursors();
    if (s_.SingleListRequest)
        link_.send(a + "listp\r", rkParamListAll);
    else
        queueChunkRequests();
    Reader.ListRow = Reader.NameCount = 1;
    if (loadWatchdog_ && !loadWatchdog_->isActive()) loadWatchdog_->start();
    view_->listingStarted();
}

void ParameterList::queueChunkRequests() {
    const QByteArray a = "#" + s_.DriveAddress;
    link_.send(a + "listp1.20\r", rkParamListFirst);
    // The starts run from 21 to 221: i = 1 asks for "listp21.20", i = 11 for "listp221.20". Only
    // that final request carries the Last kind, on which the reader closes and stores the list.
    for (int i = 1; i <= 11; ++i)
        link_.send(a + "listp" + num(20 * i + 1) + ".20\r", i < 11 ? rkParamListChunk : rkParamListLast);
}

void ParameterList::sendWholeListRequest() {
    // A QTimer repeats by default; stopping it first keeps one delay to one request.
    listRequestDelay.stop();
    const QByteArray a = "#" + s_.DriveAddress;
    link_.sendOwn(a + "P1028=" + s_.P1028Text + "\r");
    link_.send(a + "listp\r", rkParamListAll);
}

void ParameterList::restartLoadWatchdog() {
    if (!loadWatchdog_) return;
    loadWatchdog_->stop();
    loadWatchdog_->start();
}

ReplyUse ParameterList::listReply(ReplyKind kind) {
    const ListReplyOutcome o = Reader.handleReply(kind);
    if (o.receiveProgress >= 0) view_->listingProgress(o.receiveProgress);
    if (o.restartLoadWatchdog && loadWatchdog_) {
        loadWatchdog_->stop();
        if (!s_.PollingActive) loadWatchdog_->start();
    }
    // Until a whole acknowledgement line is in, the text stays in RxText and the next event
    // examines it again from its start.
    if (!o.parsed) return ReplyUse::Wait;
    restartLoadWatchdog();
    view_->listingProgress(o.parseProgress);
    if (o.finished)
        finish();
    else if (o.failed)
        fail();
    else
        view_->listingRowsParsed();
    return ReplyUse::Done;
}

void ParameterList::endLoad() {
    if (loadWatchdog_) loadWatchdog_->stop();
    s_.Connected = true;
    link_.send("#" + s_.DriveAddress + "ver\r", rkVersion);
    poll_.resume();
}

void ParameterList::finish() {
    endLoad();
    view_->listingFinished(Reader.truncated());
}

// The drive answered, so the link stands; only its list is not taken. Nothing
// of it stays behind for a transfer, a file or the manual window to use.
void ParameterList::fail() {
    for (int r = 1; r < ParamGrid::kRows; ++r) Grid.clearRow(r);
    // Row 0 was not cleared above and is the one row still counted.
    Grid.setRowCount(1);
    s_.ParamRowCount = 1;
    s_.KeyParameterRows.fill(0);
    endLoad();
    view_->listingFailed(Reader.fault());
}
