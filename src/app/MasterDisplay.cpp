/*
 * Shows the state of master mode in the window and gives the mode's logic its way to the drive.
 * Logic sends through callbacks into the session's link and calls back through the view methods,
 * which switch menu entries, notice and locked controls.
 */
#include "app/MasterDisplay.h"

#include "app/LabelStyle.h"
#include "session/DriveSession.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

// The callbacks hold the session by reference, so it has to outlive this object.
MasterDisplay::MasterDisplay(QObject* parent, DriveSession& session, Controls controls, QWidget& manualWindow,
                             std::function<void(bool)> blink)
    : QObject(parent), Logic(
                           session.S, session.Poll, [&session] { session.link.clearQueue(); },
                           [&session](const QByteArray& t) { session.link.rawWrite(t); },
                           [&session](bool on) { session.link.setRelay(on); }, *this),
      session_(session), controls_(std::move(controls)), manualWindow_(manualWindow), blink_(std::move(blink)) {}

void MasterDisplay::showMasterRunning(bool on) {
    QLabel* notice = controls_.runningNotice;
    controls_.switchOn->setVisible(!on);
    controls_.switchOff->setVisible(on);
    notice->setVisible(on);
    if (on) {
        setLabelColour(notice, QStringLiteral("aqua"));
        // The notice may grow to 4 pixels before the control at its right, measured from its own
        // left edge.
        fitLabel(notice, controls_.rightLimit->x() - 4 - notice->x(), 15);
        notice->raise();
    }
    blink_(on);  // the notice blinks
}

void MasterDisplay::setMasterLockedControlsEnabled(bool on) {
    for (QAction* a : controls_.lockedActions) a->setEnabled(on);
    for (QWidget* w : controls_.lockedWidgets) w->setEnabled(on);
}

void MasterDisplay::hideManualWindow() {
    if (manualWindow_.isVisible()) manualWindow_.hide();
}

void MasterDisplay::stopWatchdog() {
    session_.link.connectionWatchdog.stop();
}
