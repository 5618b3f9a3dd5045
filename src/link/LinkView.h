#pragma once
// What the link shows. The window implements it; a front end without a
// window may leave any of it at its default (nothing shown).
#include "core/ReplyKind.h"

#include <QByteArray>
#include <QList>
#include <QString>

class LinkView {
public:
    virtual ~LinkView() = default;
    // Commands waiting behind the one in flight (Label14).
    virtual void pendingCountChanged(int) {}
    // A program line went unanswered; the download is aborted. The view
    // words it (programLineTimedOutText).
    virtual void programLineTimedOut() {}
    // No complete answer in time: the link is lost and the probe starts.
    virtual void connectionLost() {}
    // The address probe was not answered in time.
    virtual void addressProbeFailed() {}
    // The drive at DriveAddress answered the address probe.
    virtual void addressConfirmed() {}
    // The reconnect probe was answered.
    virtual void reconnected() {}
    // Commands the user meant were given up before the drive confirmed them
    // (a watchdog cleared the queue): told, so that nothing is lost unseen.
    // The first `onLine` of them were written and went unanswered; the
    // others never reached the line.
    virtual void commandsNotSent(const QList<Command>& /*commands*/, int /*onLine*/) {}
    // An urgent command (a Stop) was written, but neither its echo nor its
    // acknowledgement came back in time.
    virtual void urgentCommandUnanswered(const QByteArray& /*command*/) {}
    // Received text that held "**" but was no message (unprintable bytes, too long).
    virtual void lineNoise(const QByteArray& /*text*/) {}
    // A controller message is in RxText; it holds the queue until confirmed.
    virtual void controllerMessage() {}
    // A received piece for the terminal (clearAbove: characters kept at most
    // before the terminal is cleared; onlyIfVisible: master-mode echo).
    virtual void received(const QByteArray& /*piece*/, int /*clearAbove*/, bool /*onlyIfVisible*/) {}
};
