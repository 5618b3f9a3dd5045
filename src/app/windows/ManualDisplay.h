#pragma once
// What the status poll shows: the position, the drive picture and the
// program note in the main window, the drive's state in the manual window.
#include "manual/StatusPolling.h"

#include <QObject>

class TForm1;

class ManualDisplay : public QObject, public manual::StatusView {
public:
    explicit ManualDisplay(TForm1& form);

    manual::StatusPolling Polling;

    void showStatus(const manual::StatusDisplay& d) override;
    void showAnimationStep(const manual::AnimationStep& step) override;
    bool mainWindowEnabled() const override;
    void clearTerminal() override;

private:
    TForm1& f;
};
