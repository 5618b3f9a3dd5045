/*
 * Carries out the program window's work: editing and files, reading the drive's program, writing
 * it, and running or tracing it. Methods queue commands on the link and return; the result arrives
 * later through the reply handler registered for the command's kind, or through a timer when
 * nothing comes. Reads and writes hold the status poll and must release it on their way out. The
 * flags in Shared and the members readSuperseded_, downloadRunning_ and the line counters tell a
 * late reply what has happened since its command was queued.
 */
#include "program/ProgramControl.h"

#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "texts/OwnTexts.h"
#include "program/ProgramTransfer.h"
#include "program/TeachIn.h"
#include "util/Cp1252.h"
#include "core/Motion.h"
#include "util/TimerStart.h"

namespace program {

// Sets the program flags back to "nothing edited, loaded or traced" and empties the trace's return
// stack. ProgramReadActive, ProgramWriteActive and TraceCaret are not touched.
void resetProgramState(Shared& s) {
    s.ConfirmOverwrite = s.ProgramEdited = s.ProgramLoadedFromFile = false;
    s.FirstProgramRead = true;
    s.TraceMode = s.TraceEnded = s.JumpPending = s.ReturnPending = false;
    s.ReturnStackUsed.fill(false);
}

namespace {
constexpr int kStepInterval = 250;
}

// The timers repeat, so their handlers have to stop them. ReadWatchdog gives up on a tick that
// finds no piece of the listing since the tick before, so once pieces have come, a silence of
// between 4 and 8 seconds ends the read.
ProgramControl::ProgramControl(Shared& s, Link& link, StatusPoll& poll) : s_(s), link_(link), poll_(poll), trace_(s) {
    traceStepTimer.setSingleShot(false);
    traceStepTimer.setInterval(kStepInterval);
    writeNoticeTimer.setInterval(100);
    QObject::connect(&traceStepTimer, &QTimer::timeout, [this] { stepPauseEnded(); });
    QObject::connect(&writeNoticeTimer, &QTimer::timeout, [this] { endWriteNotice(); });
    ReadWatchdog.setInterval(4000);
    QObject::connect(&ReadWatchdog, &QTimer::timeout, [this] { ReadWatchdogTimer(); });
}

// A reply finds its handler by the kind its command was queued with: "list" sent as rkProgramList
// comes back to programListReply, while rkPlain commands get no handler here.
void ProgramControl::registerReplyHandlers() {
    link_.setHandler(rkProgramList, [this](const Reply& r) { return programListReply(r); });
    link_.setHandler(rkProgramLine, [this](const Reply& r) { return programLineReply(r); });
    link_.setHandler(rkProgramEnd, [this](const Reply& r) { return programEndReply(r); });
    link_.setHandler(rkTraceList, [this](const Reply& r) { return traceListReply(r); });
}

QString ProgramControl::incompleteNote() const {
    return OwnText{"Die DRIX enthält jetzt möglicherweise ein unvollständiges Programm.",
                   "The DRIX may now hold an incomplete program."}
        .in(s_.Language);
}

// ---- Editor and files ---------------------------------------------------------

void ProgramControl::refreshPosition() {
    const CaretPosition p = view_->caretLineColumn();
    view_->showPosition(p.line + 1, p.column + 1);
}

// In trace mode the caret is put back to the traced line and the change is not counted as an edit.
// Otherwise a modified editor matches neither the drive nor the file any more, and ProgramEdited
// makes replacing() ask before the text is lost.
void ProgramControl::Memo2Change() {
    if (s_.TraceMode) {
        view_->selectText(s_.TraceCaret, 0);
        return;
    }
    refreshPosition();
    if (view_->takeEditorModified()) {
        view_->setStoredInController(false);
        view_->setStoredInFile(false);
        s_.ProgramEdited = true;
    }
}

// Runs `proceed` at once when there is nothing to lose, else hands it to the view's question.
// Whatever depends on the user's consent therefore belongs inside `proceed`, not after the call.
void ProgramControl::replacing(const std::function<void()>& proceed) {
    if (s_.ProgramEdited)
        view_->confirmDiscard(proceed);
    else
        proceed();
}

void ProgramControl::editorReplaced(const QString& text) {
    // A read still under way must not overwrite what replaced its cleared editor.
    if (s_.ProgramReadActive) readSuperseded_ = true;
    view_->setEditorText(text);
    s_.ProgramEdited = false;
}

// ConfirmOverwrite makes the next writeProgramToDrive ask first, since the new text did not come
// from the drive. The empty program counts as stored in a file, as there is nothing to save yet.
void ProgramControl::newProgram() {
    if (!s_.Connected) return;
    replacing([this] {
        s_.ConfirmOverwrite = true;
        editorReplaced(QString());
        if (!view_->portOpen()) view_->openPort();
        view_->showEditorView(false);
        view_->setTitle(QString());
        view_->setStoredInFile(true);
    });
}

void ProgramControl::chooseProgramFile() {
    replacing([this] { view_->chooseProgramFile(false, [this](const QString& path) { openProgramFile(path); }); });
}

void ProgramControl::openProgramFile(const QString& path) {
    // The file is loaded before anything is replaced, so a failed load leaves editor, title and
    // flags as they were.
    const ProgramFileLoad file = loadProgramFile(path);
    if (!file.ok()) {
        view_->reportProgramError(file.error);
        return;
    }
    editorReplaced(file.editorText);
    if (!file.notice.isEmpty()) view_->showProgramNotice(file.notice);
    view_->setTitle(programFileLabel(path));
    view_->showEditorView(false);
    view_->setTitleVisible(true);
    traceStopSequence();
    s_.ConfirmOverwrite = true;
    view_->setStoredInFile(true);
}

void ProgramControl::saveProgramAs() {
    view_->chooseProgramFile(true, [this](const QString& path) { saveProgramFile(path); });
}

void ProgramControl::saveProgramFile(const QString& path) {
    // The qualifier is needed: the bare name would find this method instead of the free function.
    // On an error ProgramEdited stays set, so the text is still guarded by replacing().
    const QString error = program::saveProgramFile(path, view_->editorText());
    if (!error.isEmpty()) {
        view_->reportProgramError(error);
        return;
    }
    view_->setStoredInFile(true);
    s_.ProgramEdited = false;
}

// ---- Reading the program ------------------------------------------------------

void ProgramControl::readProgramFromDrive() {
    view_->setTitle(QStringLiteral("DRIX-EEProm Programm - address ") + QString::fromLatin1(s_.DriveAddress));
    if (!s_.Connected) return;
    replacing([this] { startRead(); });
}

// Empties the editor, stops a trace and queues "list"; the text arrives in programListReply. From
// here the poll is held until finishRead or abandonRead resumes it, so each way a read ends must
// go through one of the two.
void ProgramControl::startRead() {
    s_.ProgramReadActive = true;
    poll_.hold();
    link_.connectionWatchdog.stop();
    s_.LinkState = 0;
    // Not editorReplaced(): with ProgramReadActive already set, that would mark this very read as
    // superseded and its listing would be thrown away.
    view_->setEditorText(QString());
    s_.ProgramEdited = false;
    readSuperseded_ = false;
    if (!view_->portOpen()) view_->openPort();
    traceStopSequence();
    link_.send("#" + s_.DriveAddress + "p1028=" + s_.P1028Text + "\r", rkPlain);
    // The kind also matters to ReadWatchdogTimer, which counts silence against the read only once
    // this command heads the queue.
    link_.send("#" + s_.DriveAddress + "list\r", rkProgramList);
    listingHeard_ = false;
    ReadWatchdog.start();
    view_->setTitleVisible(false);
    view_->showReading(true);
    view_->showEditorView(true);
    if (view_->editorEnabled()) view_->focusEditor();
    Memo2Change();
}

// Ends a read that got an answer. A null `editorText` means the controller refused the listing:
// the editor keeps its text and is not marked as stored in the drive. A pointer to an empty string
// is a valid, empty program.
void ProgramControl::finishRead(const QString* editorText) {
    ReadWatchdog.stop();
    view_->showReading(false);
    view_->setTitleVisible(true);
    s_.ProgramReadActive = false;
    poll_.resume();
    // The editor was given other text during the read, so only the poll, the watchdog and the
    // display are put back; the listing is dropped.
    if (readSuperseded_) {
        readSuperseded_ = false;
        return;
    }
    if (editorText) view_->setEditorText(*editorText);
    s_.ProgramEdited = false;
    view_->selectText(0, 0);
    s_.TraceCaret = 0;
    if (view_->editorEnabled()) view_->focusEditor();
    Memo2Change();
    view_->takeEditorModified();
    // Only a listing taken whole shows the drive's program.
    view_->setStoredInController(editorText != nullptr);
}

// Ends a read that got no answer. Unlike finishRead it leaves text, caret and stored marks alone,
// and it shows no message, since callers differ in whether the user has already been told.
void ProgramControl::abandonRead() {
    ReadWatchdog.stop();
    view_->showReading(false);
    view_->setTitleVisible(true);
    s_.ProgramReadActive = false;
    readSuperseded_ = false;
    poll_.resume();
}

void ProgramControl::ReadWatchdogTimer() {
    // The read ended in some other way; the watchdog has nothing left to watch.
    if (!s_.ProgramReadActive) {
        ReadWatchdog.stop();
        return;
    }
    const Command* head = link_.Queue.head();
    if (!head) {
        // Another watchdog cleared the queue and said why: the listing will
        // never be asked for, so the read ends without a word of its own.
        abandonRead();
        return;
    }
    // Commands ahead of the listing have watchdogs of their own; a listing
    // asked for is alive while its pieces come, or while a controller
    // message waits to be confirmed.
    if (head->kind != rkProgramList || listingHeard_ || s_.DialogMessageMode) {
        // The proof of life is used up: by the next tick a new piece must have come, unless
        // another reason to wait still holds.
        listingHeard_ = false;
        return;
    }
    // Ended before the connection is declared lost, so that a NotSent reply for the listing would
    // find ProgramReadActive cleared and not end the read twice.
    abandonRead();
    view_->reportProgramError(OwnText{"Die DRIX hat ihr Programm nicht gesendet. Bitte die Verbindung prüfen "
                                      "und das Programm erneut lesen.",
                                      "The DRIX did not send its program. Please check the connection and read "
                                      "the program again."}
                                  .in(s_.Language));
    // As the connection watchdog does: the queue goes, the reconnect probe
    // starts. The editor keeps nothing of a listing cut short.
    link_.declareConnectionLost();
}

ReplyUse ProgramControl::programListReply(const Reply& r) {
    // Each piece of the listing shows the line is alive.
    listingHeard_ = true;
    switch (r.event) {
    case Reply::Acknowledged: {
        // The echo directly followed by "ok", or a bare "ok": an empty program.
        const QString empty;
        finishRead(&empty);
        return ReplyUse::Done;
    }
    case Reply::Answer: {
        const ProgramListing listing = takeApartListing(r.text, s_.P1017Is2, !s_.RS485Mode);
        // Without its end the listing is not shown in part; the command stays open for more.
        if (!listing.complete) return ReplyUse::Wait;
        const QString text = listing.editorText();
        finishRead(&text);
        return ReplyUse::Done;
    }
    case Reply::MessageConfirmed:
        // The controller refused the listing: the read ends with what it has.
        finishRead(nullptr);
        return ReplyUse::Done;
    case Reply::NotSent:
        // Another watchdog gave the listing up and said why.
        if (s_.ProgramReadActive) abandonRead();
        return ReplyUse::Wait;
    case Reply::Message: break;
    }
    return ReplyUse::Wait;
}

// ---- Writing the program -------------------------------------------------------

void ProgramControl::writeProgramToDrive() {
    // Refused lines are named before the question, and nothing goes out.
    if (const ProgramDownload d = programDownload(view_->editorText(), s_.DriveAddress); !d.refused.isEmpty()) {
        view_->reportProgramError(refusedDownloadText(d.refused, s_.Language));
        return;
    }
    // This way out leaves the poll held and the connection watchdog stopped while the question is
    // open. No line has been queued yet; DRIX_Programm_Speichern does that and clears
    // ConfirmOverwrite, so the next write goes ahead unasked.
    if (s_.ConfirmOverwrite) {
        poll_.hold();
        link_.connectionWatchdog.stop();
        view_->askOverwrite();
        return;
    }
    if (s_.Connected) DRIX_Programm_Speichern();
}

void ProgramControl::DRIX_Programm_Speichern() {
    // Built and checked again, because writeProgramToDrive keeps nothing of its own check and the
    // editor may hold other text by now.
    const ProgramDownload d = programDownload(view_->editorText(), s_.DriveAddress);
    if (!d.refused.isEmpty()) {
        view_->reportProgramError(refusedDownloadText(d.refused, s_.Language));
        return;
    }
    s_.ProgramWriteActive = true;
    link_.setProgramWrite(true);
    traceStopSequence();
    // Lines that go out in a changed form are changed in the editor too, so that it shows what the
    // drive receives. downloadedText_ must be taken after this, or programEndReply would take the
    // rewriting for a later edit.
    for (int line : d.rewrittenLines) view_->replaceEditorLine(line, lineAt(d.editorText, line));
    downloadedText_ = view_->editorText();
    // The drive's program no longer matches until "quit" confirms every line.
    view_->setStoredInController(false);
    queue(d.commands.first());  // "S"
    s_.ConfirmOverwrite = false;
    poll_.hold();
    link_.connectionWatchdog.stop();
    s_.LinkState = 0;
    // The lines and the closing "quit" are queued in one go. The download then runs on replies:
    // programLineReply counts what fails, and programEndReply ends it.
    for (qsizetype i = 1; i < d.commands.size(); ++i) queue(d.commands.at(i));
    downloadRunning_ = true;
    downloadAborted_ = false;
    rejectedLines_ = 0;
    linesNotSent_ = 0;
    writeNoticeTimer.start();
    view_->showWriting(true);
    if (d.leftOut.any()) view_->showProgramNotice(leftOutText(d.leftOut, s_.Language));
}

// Ends the notice 100 ms after the start, not the download: the window becomes usable while lines
// are still going out, and downloadRunning_ stays set.
void ProgramControl::endWriteNotice() {
    writeNoticeTimer.stop();
    view_->showWriting(false);
    // A line already in flight keeps its time-out: were it stopped here, a
    // line lost in the first 100 ms would leave the download waiting for ever.
    const Command* head = link_.Queue.head();
    if (!head || head->kind != rkProgramLine) link_.programLineTimeout.stop();
    view_->setWindowEnabled(true);
    view_->setTraceButtonVisible(true);
}

// Reads the counters through downloadComplete(), so a caller must count its failure before
// calling. ProgramWriteActive is left as it is; callers that want it cleared do so themselves.
void ProgramControl::endDownload() {
    writeNoticeTimer.stop();
    view_->showWriting(false);
    // Only a download whose every line the drive took leaves its program
    // equal to the editor's.
    view_->setStoredInController(downloadComplete());
    poll_.resume();
    link_.programLineTimeout.stop();
    view_->setWindowEnabled(true);
    downloadRunning_ = false;
}

void ProgramControl::dropRestOfDownload() {
    // The lines still waiting go; "quit" stays so that the controller leaves program entry.
    link_.Queue.dropWaiting([](const Command& r) { return r.kind == rkProgramLine; });
}

bool ProgramControl::downloadComplete() const {
    return rejectedLines_ == 0 && linesNotSent_ == 0 && !downloadAborted_;
}

// Returns false when no download is running. With ten lines waiting, linesNotSent_ grows by ten;
// with only "quit" waiting it grows by none, and downloadAborted_ alone keeps the download from
// counting as complete.
bool ProgramControl::abortDownload() {
    if (!downloadRunning_) return false;
    downloadAborted_ = true;
    // The line in flight is answered; then "quit" ends program entry.
    linesNotSent_ += link_.Queue.dropWaiting([](const Command& r) { return r.kind == rkProgramLine; });
    return true;
}

// Lines the drive takes need no work here. A line given up is counted; a message means the line
// was refused and is shown with its place in the editor.
ReplyUse ProgramControl::programLineReply(const Reply& r) {
    if (r.event == Reply::NotSent) {
        ++linesNotSent_;
        return ReplyUse::Wait;
    }
    if (r.event != Reply::Message) return ReplyUse::Wait;
    const RejectedLine rejected =
        locateRejectedLine(r.text, r.command, s_.DriveAddress, view_->editorText(), s_.text(73));
    ++rejectedLines_;
    const QString message = cp1252::decode(r.text);
    // The controller has left program entry, or cannot go on with it, so the waiting lines are
    // dropped and the download ends at once.
    if (rejected.endsDownload) {
        dropRestOfDownload();
        endDownload();
        s_.ProgramWriteActive = false;
        link_.setProgramWrite(false);
        s_.RxText = rejected.message + "\r\r" + cp1252::encode(incompleteNote());
        view_->lineRejected(0, QString(), message);
        return ReplyUse::Wait;
    }
    // Other refusals do not stop the download: the waiting lines stay queued. The refused line is
    // selected, and TraceCaret remembers its start.
    s_.RxText = rejected.message + "\r\r" + cp1252::encode(incompleteNote());
    view_->lineRejected(rejected.lineNumber(), rejected.lineText, message);
    showHighlight(rejected.selectionStart, rejected.selectionLength);
    s_.TraceCaret = rejected.selectionStart;
    traceStepTimer.start();
    return ReplyUse::Wait;
}

ReplyUse ProgramControl::programEndReply(const Reply& r) {
    switch (r.event) {
    case Reply::Acknowledged:
        // ProgramWriteActive stays set until another operation clears it.
        endDownload();
        view_->setTraceButtonVisible(true);
        // An aborted download leaves the editor's program stored nowhere.
        if (downloadComplete() && view_->editorText() == downloadedText_) s_.ProgramEdited = false;
        return ReplyUse::Done;
    case Reply::Message:
        ++rejectedLines_;
        // A message about a label ends the download immediately, while other messages wait for
        // MessageConfirmed.
        if (r.text.contains("label")) {
            endDownload();
            s_.ProgramWriteActive = false;
            link_.setProgramWrite(false);
        }
        s_.RxText = r.text + "\r\r" + cp1252::encode(incompleteNote());
        view_->lineRejected(0, QString(), cp1252::decode(r.text));
        return ReplyUse::Wait;
    case Reply::MessageConfirmed:
        // "quit" refused for another reason: the download is over all the same.
        if (downloadRunning_) endDownload();
        return ReplyUse::Done;
    case Reply::NotSent:
        // A watchdog gave the rest of the download up; it says what went.
        if (downloadRunning_) {
            // endDownload() leaves linesNotSent_ as it was, so the message can still give the
            // number.
            endDownload();
            view_->reportProgramError(linesNotSentText() + QStringLiteral("\n\n") + incompleteNote());
        }
        return ReplyUse::Wait;
    case Reply::Answer: break;
    }
    return ReplyUse::Wait;
}

QString ProgramControl::linesNotSentText() const {
    return OwnText{"Das Programm wurde nicht vollständig geschrieben: %1 Zeilen haben die DRIX nicht erreicht.",
                   "The program was not written completely: %1 lines did not reach the DRIX."}
        .in(s_.Language)
        .arg(linesNotSent_);
}

// Counts as a refused line, so a later reply to "quit" cannot find the download complete and mark
// the program as stored.
void ProgramControl::lineTimedOut(const QString& message) {
    ++rejectedLines_;
    view_->setStoredInController(false);
    view_->reportProgramError(message + QStringLiteral("\n\n") + incompleteNote());
    writeNoticeTimer.stop();
    view_->showWriting(false);
    view_->setWindowEnabled(true);
    downloadRunning_ = false;
}

// ---- Run control, trace and teach-in -----------------------------------------

void ProgramControl::runProgram() {
    if (s_.Connected && view_->portOpen()) queue(runCommand(s_.DriveAddress));
}

void ProgramControl::stopProgram() {
    // While the link is lost the address is kept for the probe: the Stop still
    // goes to the drive, never to "whoever was addressed last".
    const QByteArray address = s_.DriveAddress.isEmpty() ? s_.SavedDriveAddress : s_.DriveAddress;
    if (view_->portOpen() && !address.isEmpty()) stop(stopCommand(address));
}

void ProgramControl::stop(const Command& c) {
    link_.sendUrgent(c.text, startsMotion);
}

// Sends the line under the caret for immediate execution. The line is selected before it is
// checked, so a refused one is visible beside the error, and it goes to the queue only when the
// check passes.
void ProgramControl::executeCaretLine() {
    if (s_.Connected && view_->portOpen() && view_->editorEnabled()) view_->focusEditor();
    const QString text = view_->editorText();
    const int line = caretPosition(text, view_->caretOffset()).line;
    const int start = lineStart(text, line);
    const QString lineText = lineAt(text, line);
    view_->selectText(start, int(lineText.size()));
    s_.TraceCaret = start;
    if (const LineCheck check = checkExecutedLine(lineText); !check.ok()) {
        view_->reportProgramError(OwnText{"Nicht gesendet: ", "Not sent: "}.in(s_.Language) +
                                  refusedLinesText({{line, lineText, check}}, s_.Language));
        return;
    }
    queue(executeLineCommand(lineText));
}

void ProgramControl::showHighlight(int start, int length) {
    view_->selectText(start, length);
}

// Switching on queues the trace commands and starts the step pause; the trace button stays off
// until stepPauseEnded finds the motion done. The traced command is forgotten in both directions,
// so a new trace does not begin with the last one's.
void ProgramControl::toggleTraceMode() {
    currentCommand_.clear();
    view_->showCurrentCommand(QString());
    view_->setEditorEnabled(true);
    if (!s_.TraceMode) {
        s_.TraceMode = true;
        view_->showTraceMode(true);
        if (view_->portOpen())
            for (const Command& c : traceOnCommands(s_.DriveAddress)) queue(c);
        view_->setStepButtonEnabled(true);
        trace_.start();
        view_->selectText(0, 0);
        if (view_->editorEnabled()) view_->focusEditor();
        view_->setTraceButtonEnabled(false);
        traceStepTimer.start();
    } else {
        s_.TraceMode = false;
        view_->showTraceMode(false);
        if (view_->portOpen())
            for (const Command& c : traceOffCommands(s_.DriveAddress)) stopsMotion(c) ? stop(c) : queue(c);
    }
}

// Leaves trace mode before a file is opened or a program is read or written. The commands depend
// on TraceMode, so it is cleared after they are built. Commands that stop motion go out urgently
// through stop(), the others wait in the queue.
void ProgramControl::traceStopSequence() {
    for (const Command& c : traceStopCommands(s_.DriveAddress, s_.TraceMode)) stopsMotion(c) ? stop(c) : queue(c);
    s_.TraceMode = false;
    view_->showTraceMode(false);
}

// Carries out one step from currentCommand_, the line traceListReply last showed. The step button
// stays off afterwards, until stepPauseEnded or inPositionStep allows the next step.
void ProgramControl::traceStep() {
    view_->setEditorEnabled(true);
    const TraceStep st = trace_.step(currentCommand_, view_->editorText(), s_.DriveAddress);
    if (st.delayMs) {
        view_->setTraceButtonEnabled(true);
        view_->setStepButtonEnabled(false);
        // A delay in the program stretches the pause: 2000 ms replaces the usual 250 for this
        // step, and stepPauseEnded puts the 250 back.
        traceStepTimer.setInterval(*st.delayMs);
        traceStepTimer.start();
    }
    for (const Command& c : st.commands) queue(c);
    if (st.returned) view_->selectText(s_.TraceCaret, 0);
    if (st.motion) {
        view_->setTraceButtonEnabled(true);
        view_->setStepButtonEnabled(false);
    }
    if (view_->editorEnabled()) view_->focusEditor();
    startUnlessRunning(traceStepTimer);
    view_->setStepButtonEnabled(false);
}

void ProgramControl::stepPauseEnded() {
    // The trace reached its end during the step. TraceMode is checked because toggleTraceMode
    // would otherwise switch a trace on that is already off.
    if (s_.TraceEnded) {
        s_.TraceEnded = false;
        if (s_.TraceMode) toggleTraceMode();
    } else {
        if (view_->windowEnabled() && s_.TraceMode && view_->editorEnabled()) view_->focusEditor();
        // While the drive is still moving both buttons are left as they are; inPositionStep
        // enables them on arrival.
        if (s_.MotionDone) {
            view_->setTraceButtonEnabled(true);
            view_->setStepButtonEnabled(true);
        }
    }
    // The timer repeats, so without this the pause would end again and again.
    traceStepTimer.stop();
    traceStepTimer.setInterval(kStepInterval);
}

// Takes the listing of the line to be traced next and shows it. Other events leave the command
// waiting.
ReplyUse ProgramControl::traceListReply(const Reply& r) {
    QByteArray text;
    if (r.event == Reply::Acknowledged)
        text = "ok\r";  // nothing listed between the echo and "ok": the program's end
    else if (r.event == Reply::Answer)
        text = r.text;
    else
        return ReplyUse::Wait;
    const TraceHighlight h = trace_.listed(text, view_->editorText());
    // Kept for the next traceStep, which decides by this text what to send.
    currentCommand_ = h.command;
    view_->showCurrentCommand(h.command);
    if (h.programEnd)
        view_->selectText(0, 0);
    else
        showHighlight(h.selectionStart, h.selectionLength);
    startUnlessRunning(traceStepTimer);
    return ReplyUse::Done;
}

// Allows the next step once the trace accepts that the target is reached; otherwise nothing
// changes.
void ProgramControl::inPositionStep() {
    if (!trace_.inPosition()) return;
    view_->setTraceButtonEnabled(true);
    view_->setStepButtonEnabled(true);
    if (view_->editorEnabled()) view_->focusEditor();
}

// Uses the position as the window shows it, without asking the drive, and inserts the line at the
// caret's line, counted from 0.
void ProgramControl::teachIn() {
    const QString position = view_->positionText();
    if (view_->editorEnabled()) view_->focusEditor();
    view_->insertEditorLine(view_->caretLineColumn().line, teachInLine(position));
}

}
