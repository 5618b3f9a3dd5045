#pragma once
// The main window's side of master mode: the Master menu, the running
// notice and the controls locked while the drive runs its program.
#include "service/MasterMode.h"

#include <QList>
#include <QObject>
#include <functional>

class DriveSession;
class QAction;
class QLabel;
class QWidget;

class MasterDisplay : public QObject, public MasterModeView {
public:
    struct Controls {
        QAction* switchOn;      // ON1
        QAction* switchOff;     // OFF1
        QLabel* runningNotice;  // Label19
        // The notice ends left of this control, which stays usable.
        QWidget* rightLimit;
        // Locked while the drive runs in master mode.
        QList<QAction*> lockedActions;
        QList<QWidget*> lockedWidgets;
    };
    // `blink` starts or stops the blinking of the window's notices;
    // `manualWindow` is hidden while the drive runs.
    MasterDisplay(QObject* parent, DriveSession& session, Controls controls, QWidget& manualWindow,
                  std::function<void(bool)> blink);

    MasterMode Logic;

    void showMasterRunning(bool on) override;
    void setMasterLockedControlsEnabled(bool on) override;
    void hideManualWindow() override;
    void stopWatchdog() override;

private:
    DriveSession& session_;
    Controls controls_;
    QWidget& manualWindow_;
    std::function<void(bool)> blink_;
};
