// Starting a timer that is already running restarts its countdown; the
// watchdogs and delays that must keep their first deadline use this instead.
#pragma once
#include <QTimer>

inline void startUnlessRunning(QTimer& timer) {
    if (!timer.isActive()) timer.start();
}
