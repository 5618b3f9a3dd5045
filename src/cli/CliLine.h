#pragma once
// One connection of the command-line tool to the controllers: the same
// link, serial layer and parameter list as the window, without a window.
#include "session/DriveSession.h"
#include "traffic/TrafficLog.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <functional>

enum ExitCode : int {
    ExitDone = 0,
    ExitRefused = 1,  // the controller refused
    ExitUsage = 2,
    ExitNoController = 3,   // no port, or no controller answered
    ExitFile = 4,           // a file could not be read or written
    ExitInterrupted = 130,  // SIGINT or SIGTERM ended the work
};

// The progress of work that may take a while: one line on stderr, redrawn,
// only when stderr is a terminal and once the work has lasted a second;
// cleared when the work ends. `state` tells how far it is ("42%").
class CliProgress {
public:
    CliProgress(const QString& what, std::function<QString()> state = {});
    ~CliProgress();
    CliProgress(const CliProgress&) = delete;
    CliProgress& operator=(const CliProgress&) = delete;
    // "n%" of `done` out of `total`.
    static QString percent(qint64 done, qint64 total);

private:
    void draw();
    QString what_;
    std::function<QString()> state_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool shown_ = false;
};

class CliLine : public LinkView {
public:
    CliLine();
    ~CliLine() override;

    // The connection to the drives, built as the window builds it.
    DriveSession session;
    Shared& S = session.S;
    StatusPoll& Poll = session.Poll;
    Link& link = session.link;
    TSerial& Serial1 = session.Serial1;
    TSerPort& SerPort1 = session.SerPort1;

    // Controller messages ("**"), in the order they came; each is confirmed
    // at once so that the queue goes on.
    QStringList Messages;
    // A note on what is being done, to stderr, and only when stderr is a terminal.
    static void progress(const QString& text);
    // The log every line opened from now on writes its traffic to (--log),
    // and where a line notes the port and rate it opened.
    static inline TrafficLog* Traffic = nullptr;
    static inline std::function<void(const QString&)> Note;
    // Also gets everything said (see say), for a report that keeps what went wrong.
    static inline QStringList* Said = nullptr;
    // Put before what is said, to tell apart the lines and drives of one run
    // ("COM1 drive 3: "); empty for the verbs of one drive.
    static inline QString SayingFor;

    // Reads the answers every connection asks for: the drive's language
    // (taken over unless `keepLanguage`) and listing format, and its firmware
    // version.
    void readConnectionAnswers(bool keepLanguage);

    // Opens COM `port` at `baud`; false with a message in plain words.
    bool open(int port, int baud, bool rs485, QString* error);
    // What SIGINT or SIGTERM does to a wait: it ends it, and the verb
    // decides what follows; or the wait goes on, to finish what must not be
    // left half done (the answer to the command in flight, "quit").
    enum class OnSignal { Stop, Continue };
    // Runs the event loop until `done` holds or `timeoutMs` passes.
    bool waitFor(const std::function<bool()>& done, int timeoutMs, OnSignal onSignal = OnSignal::Stop);
    // Until the queue is empty and no message waits.
    bool waitIdle(int timeoutMs, OnSignal onSignal = OnSignal::Stop);
    // A signal asked the run to end.
    static bool interrupted();
    // A wait ended without what it waited for: by a signal (said, and
    // ExitInterrupted), or by the drive's silence (`problem` said, and
    // ExitNoController). Messages go to stderr after "drix-cli: ".
    static int waitFailed(const QString& problem);
    // "drix-cli: " + text on stderr.
    static void say(const QString& text);

    void controllerMessage() override;
    // Commands a watchdog gave up, said on stderr as it happens; a verb that
    // finds any here did not get everything it asked for to the drive.
    QList<Command> NotSent;
    // Commands given up so far by every line of this run: drix-cli ends
    // with a failure when there were any.
    static inline int NotSentInRun = 0;
    void commandsNotSent(const QList<Command>& commands, int onLine) override;
    void urgentCommandUnanswered(const QByteArray& command) override;
    // A download line went unanswered; the link ended program entry.
    QString ProgramLineTimeout;
    void programLineTimedOut() override;
    // The link lost the drive and found it again (reconnect probe answered).
    int Reconnects = 0;
    void reconnected() override { ++Reconnects; }
};
