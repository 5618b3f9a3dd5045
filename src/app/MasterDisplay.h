#pragma once
// The main window's side of master mode: the Master menu, Label19 and the
// controls locked while the drive runs its program.
#include "service/MasterMode.h"

#include <QObject>

class TForm1;

class MasterDisplay : public QObject, public MasterModeView {
public:
    explicit MasterDisplay(TForm1& form);

    MasterMode Logic;

    void showMasterRunning(bool on) override;
    void setMasterLockedControlsEnabled(bool on) override;
    void hideManualWindow() override;
    void stopWatchdog() override;

private:
    TForm1& f;
};
