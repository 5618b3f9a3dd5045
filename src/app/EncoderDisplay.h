#pragma once
// The main window's side of the encoder auto set-up: the terminal view it
// runs beside, the result pop-up TForm4, and the link's timers.
#include "link/Link.h"
#include "parameters/encoder/EncoderAutoSetup.h"

#include <QObject>

class TForm1;

class EncoderDisplay : public QObject, public EncoderSetupView {
public:
    explicit EncoderDisplay(TForm1& form);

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
    TForm1& f;
    // Held while the set-up runs: the drive moves for longer than the
    // connection watchdog allows.
    Link::WatchdogPause watchdogPause_;
};
