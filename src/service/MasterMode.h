#pragma once
// Master mode: the drive with address 0 runs its program and the tool only
// relays what it receives (the link relays while master mode tells it to).
#include "core/Shared.h"
#include "link/StatusPoll.h"

#include <QByteArray>
#include <functional>

class MasterModeView {
public:
    virtual ~MasterModeView() = default;
    // ON1/OFF1, Label19 and its blinking (Timer2).
    virtual void showMasterRunning(bool on) = 0;
    // The menu items and buttons that must not be used while the drive runs.
    virtual void setMasterLockedControlsEnabled(bool on) = 0;
    virtual void hideManualWindow() = 0;
    // The link's connection watchdog.
    virtual void stopWatchdog() = 0;
};

class MasterMode {
public:
    using Write = std::function<void(const QByteArray&)>;
    // `relay` tells the link to relay what it receives (Link::setRelay).
    MasterMode(Shared& s, StatusPoll& poll, std::function<void()> clearQueue, Write rawWrite,
               std::function<void(bool)> relay, MasterModeView& view);

    void switchOn();
    void switchOff();

private:
    Shared& s_;
    StatusPoll& poll_;
    std::function<void()> clearQueue_;
    Write write_;
    std::function<void(bool)> relay_;
    MasterModeView& view_;
};
