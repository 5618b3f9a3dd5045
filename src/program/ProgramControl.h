#pragma once
// The sequence program's handlers without widgets: the editor's files, the
// transfer to and from the controller, run control, trace and teach-in. It
// works on the shared state, queues through the link, reads the replies it
// registered for, and shows itself through ProgramView.
#include "core/Shared.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "program/ProgramView.h"
#include "program/Trace.h"

#include <QTimer>

namespace program {

// A new search: no program edited, loaded or traced, and the next connection
// reads the drive's program first.
void resetProgramState(Shared& s);

class ProgramControl {
public:
    ProgramControl(Shared& s, Link& link, StatusPoll& poll);
    ProgramControl(const ProgramControl&) = delete;
    ProgramControl& operator=(const ProgramControl&) = delete;

    void setView(ProgramView* view) { view_ = view ? view : &noView_; }
    // The reply kinds of the program: rkProgramList, rkProgramLine,
    // rkProgramEnd, rkTraceList.
    void registerReplyHandlers();

    // Step timer of the trace; end of the waiting notice after a download was queued.
    QTimer traceStepTimer, writeNoticeTimer;
    // A read is given up when a whole tick of this passes with its listing
    // asked for and no piece of it heard (the connection watchdog is off
    // while a listing streams in).
    QTimer ReadWatchdog;
    void ReadWatchdogTimer();

    // ---- Editor and files ----
    void Memo2Change();        // also Memo2Click
    void refreshPosition();    // Memo2KeyDown, Memo2KeyPress, Memo2MouseDown
    void newProgram();         // New
    void chooseProgramFile();  // open: asks for the file
    void saveProgramAs();
    void openProgramFile(const QString& path);
    void saveProgramFile(const QString& path);
    // Unsaved changes: edited since last stored in a file or the controller.
    bool hasUnsavedChanges() const { return s_.ProgramEdited; }

    // ---- Transfer ----
    void readProgramFromDrive();
    void writeProgramToDrive();
    void DRIX_Programm_Speichern();
    void endWriteNotice();
    // Program-line time-out of the link: the download was dropped.
    void lineTimedOut(const QString& message);
    // True from queueing a download until its "quit" was acknowledged.
    bool downloadRunning() const { return downloadRunning_; }
    // Lines the controller refused in the last download.
    int rejectedLines() const { return rejectedLines_; }
    // Lines of the last download that never reached the drive.
    int linesNotSent() const { return linesNotSent_; }
    // The last download ended with every line taken and "quit" acknowledged.
    bool downloadComplete() const;
    // Ends a running download early (the window closes, drix-cli is
    // interrupted): the lines still waiting go, the line in flight is
    // answered, and "quit" takes the drive out of program entry. The download
    // ends as incomplete once "quit" is answered. False when none runs.
    bool abortDownload();

    // ---- Run control, trace and teach-in ----
    void runProgram();        // run
    void stopProgram();       // stop
    void executeCaretLine();  // execute the caret line
    void toggleTraceMode();   // trace mode on / off
    void traceStep();         // one step
    void teachIn();           // teach in
    // The pause after a step is over: the next step may be taken.
    void stepPauseEnded();
    void traceStopSequence();
    // The drive reported that it is in position (status poll).
    void inPositionStep();
    const QString& currentCommand() const { return currentCommand_; }
    TraceLocator& trace() { return trace_; }

    // The note added to every report of a dropped line.
    QString incompleteNote() const;

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    struct NoView : ProgramView {
        QString editorText() const override { return {}; }
        void setEditorText(const QString&) override {}
        void replaceEditorLine(int, const QString&) override {}
        void insertEditorLine(int, const QString&) override {}
    } noView_;
    ProgramView* view_ = &noView_;
    bool listingHeard_ = false;
    // Ends a read that will not complete; the editor is left as it is.
    void abandonRead();
    TraceLocator trace_;
    QString currentCommand_;
    bool readSuperseded_ = false;  // a file was opened while a read ran
    bool downloadRunning_ = false;
    bool downloadAborted_ = false;
    int rejectedLines_ = 0;
    int linesNotSent_ = 0;
    QString linesNotSentText() const;
    QString downloadedText_;  // the editor text a download was queued from

    void queue(const Command& c) { link_.send(c.text, c.kind); }
    // On the line at once, ahead of the queue, taking queued motion with it.
    void stop(const Command& c);
    // Runs `proceed` at once, or after the user agreed to drop unsaved changes.
    void replacing(const std::function<void()>& proceed);
    void editorReplaced(const QString& text);
    void startRead();
    void finishRead(const QString* editorText);
    ReplyUse programListReply(const Reply& r);
    ReplyUse programLineReply(const Reply& r);
    ReplyUse programEndReply(const Reply& r);
    ReplyUse traceListReply(const Reply& r);
    void endDownload();
    void dropRestOfDownload();
    void showHighlight(int start, int length);
};

}
