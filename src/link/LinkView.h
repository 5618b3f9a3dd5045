#pragma once
// What the link shows. The window implements it; a front end without a
// window may leave any of it at its default (nothing shown).
#include <QByteArray>
#include <QString>

class LinkView {
public:
    virtual ~LinkView() = default;
    // Commands waiting behind the one in flight (Label14).
    virtual void pendingCountChanged(int) {}
    // A program line went unanswered; the download is aborted.
    virtual void programLineTimedOut(const QString& /*message*/) {}
    // No complete answer in time: the link is lost and the probe starts.
    virtual void connectionLost() {}
    // The address probe was not answered in time.
    virtual void addressProbeFailed() {}
    // The drive at DriveAddress answered the address probe.
    virtual void addressConfirmed() {}
    // The reconnect probe was answered.
    virtual void reconnected() {}
    // A controller message is in RxText; it holds the queue until confirmed.
    virtual void controllerMessage() {}
    // A received piece for the terminal (clearAbove: characters kept at most
    // before the terminal is cleared; onlyIfVisible: master-mode echo).
    virtual void received(const QByteArray& /*piece*/, int /*clearAbove*/, bool /*onlyIfVisible*/) {}
};
