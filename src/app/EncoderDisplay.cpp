/*
 * Carries out what the encoder set-up asks of its surroundings. Terminal and grid steps go to the
 * callbacks in steps_, the queue questions are answered from the session's link, and commands
 * leave through the lambda handed to Setup. holdLinkWatchdog and resumeLink belong together around
 * a run: the second undoes the first.
 */
#include "app/EncoderDisplay.h"

#include "app/windows/Unit4.h"
#include "session/DriveSession.h"
#include "ui_Unit4.h"

EncoderDisplay::EncoderDisplay(QObject* parent, DriveSession& session, ParamGrid& grid, TForm4& popup, QWidget& over,
                               WindowSteps steps)
    : QObject(parent),
      Setup(session.S, grid, *this, [&session](const Command& c) { session.link.send(c.text, c.kind); }),
      session_(session), popup_(popup), over_(over), steps_(std::move(steps)) {}

void EncoderDisplay::openTerminal() {
    steps_.openTerminal();
}

void EncoderDisplay::closeTerminal() {
    steps_.closeTerminal();
}

void EncoderDisplay::showResult(const QString& text) {
    TForm4* popup = &popup_;
    popup->ui->Label1->setText(text);
    popup->setEnabled(true);
    // Sized to the new text first, as the centring below uses the frame's size.
    popup->adjustSize();
    // Over the middle of the main window, where the user looks.
    QRect r = popup->frameGeometry();
    r.moveCenter(over_.frameGeometry().center());
    popup->move(r.topLeft());
    popup->show();
    popup->raise();
    popup->Timer1.start();
}

void EncoderDisplay::gridChanged() {
    steps_.showGrid();
}

void EncoderDisplay::holdLinkWatchdog() {
    session_.link.connectionWatchdog.stop();
    session_.link.connectionWatchdog.setInterval(10000);
    watchdogPause_ = session_.link.pauseWatchdog();
}

void EncoderDisplay::resumeLink() {
    watchdogPause_.release();
    session_.Poll.resume();
    session_.link.connectionWatchdog.start(10000);
}

bool EncoderDisplay::headIsEncoderQuery() const {
    const Command* head = session_.link.Queue.head();
    // An empty queue has no head and counts as no encoder query.
    return head && head->kind == rkEncoderQuery;
}

bool EncoderDisplay::commandsWaiting() const {
    return !session_.link.Queue.empty();
}

void EncoderDisplay::releaseQueueHead() {
    // Received text is dropped before the queue moves on, so none is left over for the next
    // command.
    session_.S.RxText.clear();
    session_.link.advanceQueue();
}
