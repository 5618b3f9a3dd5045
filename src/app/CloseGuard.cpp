/*
 * Holds back the closing of the main window while program lines or parameters are still on their
 * way to the drive. A close attempt goes through permitsClose(), which puts up a question that
 * does not block; the answer sets pending_, and from then on the Wait timer drives waitTick()
 * until the work has ended, failed or run out of time. closeNow() then sets released_ and closes
 * the window again, and this second attempt passes. If that close is refused elsewhere,
 * closeRefused() has to be called, or released_ would let the next close through unasked.
 */
#include "app/CloseGuard.h"

#include "app/WindowNotices.h"
#include "parameters/files/ParameterSets.h"
#include "program/ProgramControl.h"
#include "session/DriveSession.h"
#include "texts/OwnTexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// The wording quotes the button captions below, so a changed caption has to be changed here and in
// kWritingParameters too.
constexpr OwnText kWritingProgram{
    "Das Programm wird gerade in die DRIX geschrieben.\n\n"
    "Fertig schreiben: das Fenster schließt, sobald das ganze Programm in der DRIX ist.\n"
    "Abbrechen: die übrigen Zeilen werden nicht geschrieben; die DRIX kann danach ein unvollständiges Programm "
    "enthalten.",
    "The program is being written to the DRIX.\n\n"
    "Finish: the window closes once the whole program is in the DRIX.\n"
    "Abort: the remaining lines are not written; the DRIX may then hold an incomplete program."};
constexpr OwnText kWritingParameters{"Die Parameter werden gerade in die DRIX geschrieben.\n\n"
                                     "Fertig schreiben: das Fenster schließt, sobald alle Parameter in der DRIX sind.\n"
                                     "Abbrechen: die übrigen Parameter werden nicht geschrieben.",
                                     "The parameters are being written to the DRIX.\n\n"
                                     "Finish: the window closes once all parameters are in the DRIX.\n"
                                     "Abort: the remaining parameters are not written."};
constexpr OwnText kFinishButton{"Fertig schreiben", "Finish"};
constexpr OwnText kAbortButton{"Abbrechen und schließen", "Abort and close"};
constexpr OwnText kKeepOpenButton{"Nicht schließen", "Keep open"};
constexpr OwnText kClosingWhenDone{"Das Fenster schließt, sobald das Schreiben fertig ist.",
                                   "The window closes once the writing is done."};
constexpr OwnText kAbortedProgram{
    "Schreiben abgebrochen: die DRIX kann ein unvollständiges Programm enthalten. Das Fenster schließt gleich.",
    "Writing aborted: the DRIX may hold an incomplete program. The window closes shortly."};
constexpr OwnText kAbortedParameters{
    "Schreiben abgebrochen: nicht alle Parameter sind in der DRIX. Das Fenster schließt gleich.",
    "Writing aborted: not all parameters are in the DRIX. The window closes shortly."};
constexpr OwnText kEndedWithError{"Das Schreiben endete mit einem Fehler; das Fenster bleibt offen.",
                                  "The writing ended with an error; the window stays open."};
}

// The guard becomes a child of the window it guards, so Qt deletes it with that window. Wait is
// only set up here; finish() and abort() start it.
CloseGuard::CloseGuard(DriveSession& session, program::ProgramControl& program, ParameterSets& parameterSets,
                       Window window)
    : QObject(&window.widget), session_(session), program_(program), parameterSets_(parameterSets),
      window_(std::move(window)) {
    Wait.setInterval(100);
    connect(&Wait, &QTimer::timeout, this, [this] { waitTick(); });
}

CloseGuard::Work CloseGuard::running() const {
    // Until "quit" is answered the drive stores whatever it hears as a line.
    if (program_.downloadRunning() || session_.link.programEntryOpen()) return Work::ProgramWrite;
    if (parameterSets_.TransferActive) return Work::ParameterTransfer;
    return Work::None;
}

// released_ is tested first because pending_ is still Finish or Abort when closeNow() closes the
// window, and either would refuse it. With a finish pending and the work already done the answer
// is still false: the next tick closes the window or reports the error.
bool CloseGuard::permitsClose() {
    if (released_) return true;
    const Work work = running();
    if (pending_ == Pending::Abort) return false;
    if (work == Work::None && pending_ == Pending::None) return true;
    // Asked again while a finish waits: the user may still choose to abort.
    if (work != Work::None) ask(work);
    return false;
}

void CloseGuard::closeRefused() {
    released_ = false;
    pending_ = Pending::None;
    Wait.stop();
}

// The box deletes itself on closing and question_ is a QPointer, so a non-null pointer means the
// question is still there. A further close attempt then brings it forward instead of stacking a
// second one, and finishing_ and errorsBefore_ keep their values.
void CloseGuard::ask(Work work) {
    if (question_) {
        question_->raise();
        question_->activateWindow();
        return;
    }
    // What ends the work from here on is judged against what was shown
    // when the user asked to close.
    finishing_ = work;
    errorsBefore_ = window_.errorsShown();
    const int language = session_.S.Language;
    auto* box = new QMessageBox(QMessageBox::Question, window_.widget.windowTitle(),
                                (work == Work::ProgramWrite ? kWritingProgram : kWritingParameters).in(language),
                                QMessageBox::NoButton, &window_.widget);
    box->setObjectName(QStringLiteral("CloseQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* finishButton = box->addButton(kFinishButton.in(language), QMessageBox::AcceptRole);
    QPushButton* abortButton = box->addButton(kAbortButton.in(language), QMessageBox::DestructiveRole);
    QPushButton* keepButton = box->addButton(kKeepOpenButton.in(language), QMessageBox::RejectRole);
    finishButton->setObjectName(QStringLiteral("FinishButton"));
    abortButton->setObjectName(QStringLiteral("AbortButton"));
    keepButton->setObjectName(QStringLiteral("KeepOpenButton"));
    box->setDefaultButton(finishButton);
    box->setEscapeButton(keepButton);
    // The main window may be disabled (a transfer, a controller message);
    // its question must not be.
    box->setEnabled(true);
    connect(box, &QMessageBox::buttonClicked, this, [this, finishButton, abortButton](QAbstractButton* b) {
        if (b == finishButton)
            finish();
        else if (b == abortButton)
            abort();
        else
            keepOpen();
    });
    question_ = box;
    // Not modal: the write goes on while the question waits.
    box->show();
    box->raise();
    box->activateWindow();
}

void CloseGuard::finish() {
    if (question_) question_->close();
    pending_ = Pending::Finish;
    window_.notices.reportNotice(kClosingWhenDone.in(session_.S.Language));
    Wait.start();
    // Ticking at once spares the first 100 ms when the work ended while the question was open.
    waitTick();
}

// The kind of work is read before anything is dropped, as it decides which abort is called and
// which notice appears. If the work ended while the question was open, neither branch runs and the
// tick below closes the window.
void CloseGuard::abort() {
    if (question_) question_->close();
    const Work work = running();
    pending_ = Pending::Abort;
    abortClock_.start();
    if (work == Work::ProgramWrite) {
        program_.abortDownload();
        window_.notices.reportNotice(kAbortedProgram.in(session_.S.Language));
    } else if (work == Work::ParameterTransfer) {
        parameterSets_.abortTransfer();
        window_.notices.reportNotice(kAbortedParameters.in(session_.S.Language));
    }
    Wait.start();
    waitTick();
}

// Leaves the write itself alone and only withdraws the wait, including a finish chosen earlier.
void CloseGuard::keepOpen() {
    if (question_) question_->close();
    pending_ = Pending::None;
    Wait.stop();
}

void CloseGuard::waitTick() {
    switch (pending_) {
    case Pending::None: Wait.stop(); return;
    case Pending::Finish:
        if (running() != Work::None) return;
        // A write that ended with an error keeps the window, so that the
        // error is read.
        if (window_.errorsShown() != errorsBefore_ ||
            (finishing_ == Work::ProgramWrite && !program_.downloadComplete())) {
            // With pending_ back at None and nothing running, the next close attempt is let
            // through.
            pending_ = Pending::None;
            Wait.stop();
            window_.notices.reportNotice(kEndedWithError.in(session_.S.Language));
            return;
        }
        closeNow();
        return;
    case Pending::Abort:
        // The line in flight is answered, then "quit" ends program entry; a
        // message about that line is confirmed here, the user chose to go.
        if (session_.S.DialogMessageMode) window_.confirmMessage();
        if (running() == Work::None) {
            closeNow();
            return;
        }
        // At one tick every 100 ms, the 6000 ms give the drive about 60 ticks to answer.
        if (abortClock_.elapsed() < kAbortWaitMs) return;
        // The drive did not answer in time: program entry is ended past the
        // queue, as the line time-out does.
        if (session_.link.programEntryOpen()) {
            // For address 5 the line sent is "#5quit" and a carriage return; the saved address
            // steps in when the current one is empty.
            const QByteArray address =
                session_.S.DriveAddress.isEmpty() ? session_.S.SavedDriveAddress : session_.S.DriveAddress;
            session_.link.rawWrite("#" + address + "quit\r");
        }
        closeNow();
        return;
    }
}

// The timer stops before close(), since a close handler that opens a dialog would let further
// ticks run and close again.
void CloseGuard::closeNow() {
    Wait.stop();
    released_ = true;
    window_.widget.close();
}
