/*
 * Carries out the commands on the whole parameter list and keeps the state of a running transfer.
 * A transfer holds the poll and stops the connection watchdog, queues its commands on the link and
 * then waits for the reply to the last one. It ends by that acknowledgement, by a confirmed
 * controller message, or as failed when the link gives up the rows, the user's side aborts or its
 * own watchdog sees no progress. Whichever way it ends, TransferActive is cleared and the window
 * is given back; only the regular end reads the list anew.
 */
#include "parameters/files/ParameterSets.h"

#include "parameters/files/ParameterAssignment.h"
#include "parameters/files/ParameterFile.h"

ParameterSets::ParameterSets(Shared& s, Link& link, StatusPoll& poll, ParamGrid& grid, ParameterSetsView& view)
    : s_(s), link_(link), poll_(poll), grid_(grid), view_(view) {
    // The poll's own watchdog interval: long enough for any answer at the slowest rate.
    TransferWatchdog.setInterval(10000);
    // The timer is sender and context at once, and it is a member, so the connection and the
    // captured `this` go together with the object.
    QObject::connect(&TransferWatchdog, &QTimer::timeout, &TransferWatchdog, [this] { TransferWatchdogTimer(); });
}

void ParameterSets::storeInEeprom() {
    if (!s_.Connected || !view_.portOpen()) return;
    const Command c = params::framedCommand(s_.DriveAddress, QStringLiteral("psave"));
    link_.send(c.text, c.kind);
}

void ParameterSets::resetToDefaults() {
    // The second question comes only after a yes to the first. In master mode neither is asked and
    // nothing is sent.
    if (!s_.MasterMode && view_.confirmReset(s_.text(102)) && view_.confirmResetWarning(s_.text(103))) {
        const Command c = params::framedCommand(s_.DriveAddress, QStringLiteral("P1004=3"));
        link_.send(c.text, c.kind);
    }
    // Declined or not, the list is read anew.
    view_.reloadList();
}

void ParameterSets::saveToFile() {
    // Saving takes its rows from the grid, so the full view is shown first. It stays when the
    // dialog is cancelled.
    view_.showFullView();
    const QString path = view_.chooseSaveFile(params::parameterFileFilter(s_.text(75)));
    if (!path.isEmpty()) saveTo(path);
}

void ParameterSets::loadFromFile() {
    const QString path = view_.chooseOpenFile(params::parameterFileFilter(s_.text(75)));
    if (!path.isEmpty()) loadFrom(path);
}

bool ParameterSets::saveTo(const QString& path) {
    const QString error = params::saveParameterFile(path, grid_, s_.ParamRowCount);
    if (!error.isEmpty()) {
        view_.showError(error);
        return false;
    }
    view_.showFileName(params::fileNameLabel(path));
    return true;
}

bool ParameterSets::loadFrom(const QString& path) {
    const params::ParameterFileLoad load = params::loadParameterFile(path, grid_, s_);
    if (load.status == params::ParameterFileLoad::Unreadable) {
        view_.showError(load.error);
        return false;
    }
    if (load.status == params::ParameterFileLoad::NotParameterFile) {
        view_.showError(s_.text(77));
        return false;
    }
    // The load has already set Language, so the page and its language come before the notices,
    // whose texts are chosen by the same value.
    view_.showLoadedPage(params::fileNameLabel(path), view_.portOpen());
    view_.applyLanguage();
    if (!load.notice.isEmpty()) view_.showNotice(load.notice);
    // Rows that could not stand inside a command are named now, before the
    // user relies on the file; the transfer leaves them out.
    const params::ParameterTransfer t = params::parameterTransferCommands(grid_, s_.ParamRowCount, s_.DriveAddress);
    // The commands built above are not sent here; only the lists of refused and left out rows are
    // used.
    if (!t.refused.isEmpty()) view_.showNotice(refusedNotice(t.refused));
    if (t.leftOut.any()) view_.showNotice(params::leftOutRowsMessage(t.leftOut, s_.Language));
    return true;
}

void ParameterSets::writeAllRows() {
    if (!view_.portOpen()) return;
    const params::ParameterTransfer t = params::parameterTransferCommands(grid_, s_.ParamRowCount, s_.DriveAddress);
    // The lambda may hold t by reference because startTransfer calls it before it returns and does
    // not keep it.
    startTransfer(t.commands, [&] {
        if (!t.refused.isEmpty()) view_.showNotice(refusedNotice(t.refused));
        if (t.leftOut.any()) view_.showNotice(params::leftOutRowsMessage(t.leftOut, s_.Language));
    });
}

bool ParameterSets::writeRows(const QList<Command>& commands) {
    // TransferActive and rowsQueued_ describe one transfer, so a second one is turned away while
    // the first still waits for its replies.
    if (!view_.portOpen() || TransferActive) return false;
    startTransfer(commands, [] {});
    return true;
}

void ParameterSets::startTransfer(const QList<Command>& commands, const std::function<void()>& notices) {
    // The poll and the connection watchdog are stopped and TransferActive is set before the first
    // command is queued, so a reply finds the transfer already running.
    poll_.hold();
    link_.connectionWatchdog.stop();
    s_.LinkState = 0;
    TransferActive = true;
    lastRejected_ = false;
    view_.transferStarted();
    view_.stopTrace();

    // Remembers the command texts, by which abortTransfer later tells this transfer's rows from
    // other commands in the queue.
    rowsQueued_.clear();
    for (const Command& c : commands) {
        link_.send(c.text, c.kind);
        rowsQueued_.insert(c.text);
    }
    notices();
    // Nothing to write: no acknowledgement will end the transfer.
    if (commands.isEmpty()) {
        endTransfer();
        return;
    }
    // The starting point for the first tick, taken after the rows are queued and the notices
    // shown.
    sentAtLastTick_ = link_.Queue.Sent;
    TransferWatchdog.start();
}

void ParameterSets::TransferWatchdogTimer() {
    // A reply handled during the notices can end the transfer before startTransfer starts the
    // timer; this tick then only stops it.
    if (!TransferActive) {
        TransferWatchdog.stop();
        return;
    }
    // Any change of the counter since the last tick is progress. With 40 at the start and 43 at
    // the first tick the transfer goes on; still 43 at the second, it is given up. A standstill is
    // thus noticed 10 to 20 seconds after the last change. An open controller message also counts
    // as progress, since the user may take longer.
    if (s_.DialogMessageMode || link_.Queue.Sent != sentAtLastTick_) {
        sentAtLastTick_ = link_.Queue.Sent;
        return;
    }
    // The steps of transferFailed without resuming the poll, because the link is declared lost
    // below. TransferActive is cleared before that, so a NotSent reply coming from it shows no
    // second error.
    TransferWatchdog.stop();
    TransferActive = false;
    lastRejected_ = false;
    s_.ProgramWriteActive = false;
    link_.setProgramWrite(false);
    view_.transferEnded();
    view_.showError(s_.Language == 1
                        ? QStringLiteral("Die DRIX antwortet nicht mehr; die Parameter wurden nicht alle übertragen.")
                        : QStringLiteral("The DRIX stopped answering; not all parameters were written."));
    // As the connection watchdog does: the queue goes (the rows it held are
    // named with the error above), the reconnect probe starts.
    link_.declareConnectionLost();
}

ReplyUse ParameterSets::transferReply(const Reply& reply) {
    switch (reply.event) {
    // Only the last command of a transfer carries the kind handled here, so this one
    // acknowledgement stands for the end of all the rows.
    case Reply::Acknowledged:
        if (TransferActive) endTransfer();
        return ReplyUse::Done;
    case Reply::NotSent:
        // A watchdog gave the rest up: the link says which rows went.
        if (TransferActive) {
            transferFailed();
            view_.showError(s_.Language == 1
                                ? QStringLiteral("Die Parameter wurden nicht alle in die DRIX geschrieben.")
                                : QStringLiteral("Not all parameters were written to the DRIX."));
        }
        return ReplyUse::Wait;
    case Reply::Message:
        // The last command was rejected: its acknowledgement never comes.
        lastRejected_ = true;
        return ReplyUse::Wait;
    case Reply::MessageConfirmed:
        // The end waits until the message is confirmed, so the list is not reloaded while it is
        // open. A confirmation without a rejection before it changes nothing.
        if (lastRejected_) endTransfer();
        return ReplyUse::Done;
    case Reply::Answer: break;
    }
    return ReplyUse::Wait;
}

bool ParameterSets::abortTransfer() {
    if (!TransferActive) return false;
    // Only rows still waiting are taken out and counted; those already sent cannot be called back.
    // This comes before transferFailed, which resumes the poll.
    const int n = link_.Queue.dropWaiting([this](const Command& r) { return rowsQueued_.contains(r.text); });
    transferFailed();
    view_.showNotice(
        s_.Language == 1
            ? QStringLiteral("Die Übertragung wurde abgebrochen; %1 Zeilen wurden nicht in die DRIX geschrieben.")
                  .arg(n)
            : QStringLiteral("The transfer was aborted; %1 rows were not written to the DRIX.").arg(n));
    return true;
}

// Unlike endTransfer this does not reload the list, so the grid keeps the rows the user wanted to
// write.
void ParameterSets::transferFailed() {
    TransferWatchdog.stop();
    TransferActive = false;
    lastRejected_ = false;
    s_.ProgramWriteActive = false;
    link_.setProgramWrite(false);
    view_.transferEnded();
    poll_.resume();
}

// An empty command list ends here too, so the grid is read from the drive even when nothing was
// sent. The reload comes last, when the transfer's state is cleared and the poll runs again.
void ParameterSets::endTransfer() {
    TransferWatchdog.stop();
    TransferActive = false;
    lastRejected_ = false;
    link_.programLineTimeout.stop();
    view_.transferEnded();
    poll_.resume();
    s_.ProgramWriteActive = false;
    link_.setProgramWrite(false);
    view_.reloadList();
}

QString ParameterSets::refusedNotice(const QList<params::RefusedRow>& refused) const {
    const QString head =
        s_.Language == 1
            ? QStringLiteral(
                  "Diese Zeilen werden nicht in die DRIX geschrieben, weil sie keinen Wert der DRIX enthalten:")
            : QStringLiteral("These rows are not written to the DRIX, because they hold no value the DRIX takes:");
    return head + QLatin1Char('\n') + params::refusedRowsMessage(refused, s_.Language);
}
