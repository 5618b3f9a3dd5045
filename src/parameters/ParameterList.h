#pragma once
// The parameter list of the drive: requesting the listing (whole or in
// chunks), taking its replies apart and finishing the load. What the load
// shows goes through ParameterListView.
#include "core/Shared.h"
#include "link/Link.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterListReader.h"
#include "util/TimerStart.h"

#include <QTimer>

class ParameterListView {
public:
    virtual ~ParameterListView() = default;
    // A listing is about to be requested: the window is held, and a traced
    // program is stopped before the line is used.
    virtual void listingRequested() {}
    // It was requested: the wait text and the progress at 0 %.
    virtual void listingStarted() {}
    virtual void listingProgress(int /*percent*/) {}
    // Rows arrived and were parsed; the grid model holds them.
    virtual void listingRowsParsed() {}
    // The whole list is in; truncated: more than 200 rows came, the rest were dropped.
    virtual void listingFinished(bool /*truncated*/) {}
    // The listing ended but is no parameter list (listingFaultText says why):
    // nothing of it was stored, the drive answers, the poll runs again.
    virtual void listingFailed(const ListingFault& /*fault*/) {}
};

class ParameterList {
public:
    ParameterList(Shared& s, Link& link, StatusPoll& poll);

    void setView(ParameterListView* view) { view_ = view ? view : &noView_; }
    // The load watchdog (the search's listLoadWatchdog) belongs to the connection set-up; the list
    // only restarts it while rows arrive.
    void setLoadWatchdog(QTimer* watchdog) { loadWatchdog_ = watchdog; }

    ParamGrid Grid;
    ParameterListReader Reader;
    // Starts the whole listing a moment after the connect commands.
    QTimer listRequestDelay;

    void readParameterList();
    // The twelve chunk requests of 20 parameters each (entries 1 to 240).
    void queueChunkRequests();
    // The whole list asked for once the delay has run (a running delay is not restarted).
    void scheduleWholeListRequest() { startUnlessRunning(listRequestDelay); }
    void sendWholeListRequest();
    // A receive event while a listing request is the head of the queue.
    ReplyUse listReply(ReplyKind kind);
    void resetCursors() { Reader.resetCursors(); }

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    ParameterListView noView_;
    ParameterListView* view_ = &noView_;
    QTimer* loadWatchdog_ = nullptr;
    void restartLoadWatchdog();
    void finish();
    void fail();
    // Both ends of a load: the watchdog stops, "ver" is asked, the poll runs.
    void endLoad();
};
