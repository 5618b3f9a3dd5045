#pragma once
// Closing the main window while a program write or a parameter transfer
// runs: the user is asked whether to finish the work or abort it. Finish
// keeps the window until the work is done (and open when it ended with an
// error, so that the error is read); Abort drops what is still queued and
// closes once the drive is out of program entry, or after a bounded wait,
// with "quit" written to end program entry should it still be open.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class DriveSession;
class ParameterSets;
class QMessageBox;
class WindowNotices;
namespace program {
class ProgramControl;
}

class CloseGuard : public QObject {
public:
    // The window it guards, and what it needs of it.
    struct Window {
        QWidget& widget;
        WindowNotices& notices;
        // How many errors the window has shown so far.
        std::function<qsizetype()> errorsShown;
        // Confirms the controller message shown, so that the queue goes on.
        std::function<void()> confirmMessage;
    };
    CloseGuard(DriveSession& session, program::ProgramControl& program, ParameterSets& parameterSets, Window window);

    enum class Work { None, ProgramWrite, ParameterTransfer };
    Work running() const;

    // closeEvent asks: true when the window may close now. Otherwise the
    // question is shown (or a chosen wait goes on) and the close is refused.
    bool permitsClose();
    // A close that was let through was then refused after all (the editor's
    // unsaved changes): the window stays, and nothing waits any more.
    void closeRefused();

    // The question's answers.
    void finish();
    void abort();
    void keepOpen();
    QMessageBox* question() const { return question_; }

    enum class Pending { None, Finish, Abort };
    Pending pending() const { return pending_; }

    // Ticks while a close waits; tests call waitTick directly.
    QTimer Wait;
    void waitTick();
    // How long an abort waits for the drive to leave program entry.
    static constexpr int kAbortWaitMs = 6000;

private:
    void ask(Work work);
    void closeNow();
    DriveSession& session_;
    program::ProgramControl& program_;
    ParameterSets& parameterSets_;
    Window window_;
    QPointer<QMessageBox> question_;
    Pending pending_ = Pending::None;
    bool released_ = false;
    Work finishing_ = Work::None;
    qsizetype errorsBefore_ = 0;
    QElapsedTimer abortClock_;
};
