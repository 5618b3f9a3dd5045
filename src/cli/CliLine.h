#pragma once
// One connection of the command-line tool to the controllers: the same
// link, serial layer and parameter list as the window, without a window.
#include "core/Shared.h"
#include "link/Link.h"
#include "link/SerialLinkPort.h"
#include "link/StatusPoll.h"
#include "serial/Serial.h"
#include "traffic/TrafficLog.h"

#include <QStringList>
#include <functional>

enum ExitCode : int {
    ExitDone = 0,
    ExitRefused = 1,     // the controller refused
    ExitUsage = 2,
    ExitNoController = 3,  // no port, or no controller answered
    ExitFile = 4,          // a file could not be read or written
};

class CliLine : public LinkView {
public:
    CliLine();
    ~CliLine() override;

    Shared S;
    StatusPoll Poll{S};
    Link link{S, Poll};
    TSerial Serial1;
    TSerPort SerPort1;

    // Controller messages ("**"), in the order they came; each is confirmed
    // at once so that the queue goes on.
    QStringList Messages;
    // Progress goes to stderr, and only when stderr is a terminal.
    static void progress(const QString& text);
    // The log every line opened from now on writes its traffic to (--log).
    static inline TrafficLog* Traffic = nullptr;

    // Opens COM `port` at `baud`; false with a message in plain words.
    bool open(int port, int baud, bool rs485, QString* error);
    // Runs the event loop until `done` holds or `timeoutMs` passes.
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    // Until the queue is empty and no message waits.
    bool waitIdle(int timeoutMs);

    void controllerMessage() override;
    // Commands a watchdog gave up, said on stderr as it happens; a verb that
    // finds any here did not get everything it asked for to the drive.
    QList<Command> NotSent;
    void commandsNotSent(const QList<Command>& commands) override;
    void urgentCommandUnanswered(const QByteArray& command) override;

private:
    SerialLinkPort port_{&Serial1, &SerPort1};
};
