#pragma once
// The main window's side of master mode: the Master menu, Label19 and the
// controls locked while the drive runs its program.
#include "service/MasterMode.h"

#include <QObject>
#include <functional>

class DriveSession;
namespace Ui {
class TForm1;
}

class MasterDisplay : public QObject, public MasterModeView {
public:
    // `blink` starts or stops the blinking of the window's notices;
    // `manualWindow` is hidden while the drive runs.
    MasterDisplay(QObject* parent, DriveSession& session, Ui::TForm1& ui, QWidget& manualWindow,
                  std::function<void(bool)> blink);

    MasterMode Logic;

    void showMasterRunning(bool on) override;
    void setMasterLockedControlsEnabled(bool on) override;
    void hideManualWindow() override;
    void stopWatchdog() override;

private:
    DriveSession& session_;
    Ui::TForm1& ui_;
    QWidget& manualWindow_;
    std::function<void(bool)> blink_;
};
