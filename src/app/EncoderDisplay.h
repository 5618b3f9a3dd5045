#pragma once
// The main window's side of the encoder auto set-up: the terminal view it
// runs beside, the result pop-up TForm4, and the link's timers.
#include "link/Link.h"
#include "parameters/encoder/EncoderAutoSetup.h"

#include <QObject>
#include <functional>

class DriveSession;
class TForm4;
class QWidget;

class EncoderDisplay : public QObject, public EncoderSetupView {
public:
    // What the set-up asks of the window around it.
    struct WindowSteps {
        std::function<void()> openTerminal, closeTerminal, showGrid;
    };
    // The result pops up in `popup`, over the middle of `over`.
    EncoderDisplay(QObject* parent, DriveSession& session, ParamGrid& grid, TForm4& popup, QWidget& over,
                   WindowSteps steps);

    EncoderAutoSetup Setup;

    void openTerminal() override;
    void closeTerminal() override;
    void showResult(const QString& text) override;
    void gridChanged() override;
    void holdLinkWatchdog() override;
    void resumeLink() override;
    bool headIsEncoderQuery() const override;
    void releaseQueueHead() override;
    bool commandsWaiting() const override;

private:
    DriveSession& session_;
    TForm4& popup_;
    QWidget& over_;
    WindowSteps steps_;
    // Held while the set-up runs: the drive moves for longer than the
    // connection watchdog allows.
    Link::WatchdogPause watchdogPause_;
};
