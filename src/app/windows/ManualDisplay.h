#pragma once
// What the status poll shows: the position, the drive picture and the
// program note in the main window, the drive's state in the manual window.
#include "manual/StatusPolling.h"

#include <QObject>
#include <array>
#include <functional>

class DriveSession;
class PageSwitch;
struct Shared;
class QLabel;
class QPlainTextEdit;
class TForm2;

class ManualDisplay : public QObject, public manual::StatusView {
public:
    // The main window's controls the poll fills.
    struct MainWidgets {
        QLabel* position;
        QLabel* programRunning;
        // The drive pictures by the poll's numbers 2 to 6: off, on, and the
        // three frames of a motion.
        std::array<QLabel*, 5> drivePictures;
        QPlainTextEdit* terminal;
    };
    // `statusShown` takes every status the poll shows (the live plot).
    ManualDisplay(QObject* parent, DriveSession& session, const MainWidgets& main, TForm2& manualWindow,
                  const PageSwitch& window, std::function<void(const manual::StatusDisplay&)> statusShown);

    manual::StatusPolling Polling;

    void showStatus(const manual::StatusDisplay& d) override;
    void showAnimationStep(const manual::AnimationStep& step) override;
    bool mainWindowEnabled() const override;
    void clearTerminal() override;

private:
    QLabel* picture(int n) const;
    const Shared& S;
    MainWidgets main_;
    TForm2& manual_;
    const PageSwitch& window_;
    std::function<void(const manual::StatusDisplay&)> statusShown_;
};
