/*
 * Drives the encoder set-up by two one-shot timers and the answers of the drive. A click saves the
 * list values and asks for position and inputs; the inputs answer queues the test state, after
 * which queryTimer asks for P12 and then P51. The P51 answer yields the factor, and finish()
 * closes the run. GuardTimer is started anew at each stage and ends a run that stalls.
 * EncoderSetupActive spans the whole run, while EncoderStarted says that the drive's parameters
 * have been touched.
 */
#include "parameters/encoder/EncoderAutoSetup.h"

#include "manual/PollCycle.h"
#include "manual/StatusReply.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterStore.h"
#include "parameters/files/ParameterAssignment.h"
#include "util/Cp1252.h"

namespace {

// The value of a complete answer line "name=value" CR in `text`; none while
// the line is not complete.
std::optional<QString> valueLine(const QString& text, const QString& nameAndEquals) {
    // "P51=1440" without its CR gives none, because more digits may still arrive; with the CR it
    // gives "1440".
    const qsizetype at = text.indexOf(nameAndEquals);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + nameAndEquals.size();
    const qsizetype cr = text.indexOf(QLatin1Char('\r'), from);
    if (cr < 0) return std::nullopt;
    return text.mid(from, cr - from);
}

}

EncoderAutoSetup::EncoderAutoSetup(Shared& shared, ParamGrid& grid, EncoderSetupView& view, Send send)
    : s_(shared), grid_(grid), view_(view), send_(std::move(send)) {
    // One-shot, so each start() brings at most one timeout and every further step has to start its
    // timer again.
    queryTimer.setSingleShot(true);
    GuardTimer.setSingleShot(true);
    QObject::connect(&queryTimer, &QTimer::timeout, &queryTimer, [this] { sendNextQuery(); });
    QObject::connect(&GuardTimer, &QTimer::timeout, &GuardTimer, [this] { GuardTimerTimer(); });
}

void EncoderAutoSetup::EncoderAutoset1Click() {
    // A second click during a run would save the values and restart the steps in the middle of the
    // test.
    if (s_.EncoderSetupActive) return;
    SavedP44 = listValue(QStringLiteral("P44"));
    SavedP76 = listValue(QStringLiteral("P76"));
    SavedP160 = listValue(QStringLiteral("P160"));
    // listValue compares with the inverse alias of each key, so V and W are brought into that form
    // first.
    SavedV = listValue(params::inverseAlias(QStringLiteral("V")));
    SavedW = listValue(params::inverseAlias(QStringLiteral("W")));
    // A position from an earlier run must not be given back; while this stays empty, restoreList
    // leaves P51 out.
    SavedPosition.clear();
    view_.holdLinkWatchdog();
    // Set before the queries go out, since an inputs answer is ignored unless the set-up is armed.
    s_.EncoderSetupActive = true;
    EncoderStarted = false;
    EncoderStep = 0;
    view_.openTerminal();
    // The position is asked for before the inputs, because the inputs answer starts the test
    // state, which copies LastPosition. The list must not be empty.
    const QList<Command> poll = manual::pollQueries(s_.DriveAddress, s_.FirmwareVersion);
    send_(poll.first());  // the position
    send_(poll.last());   // the inputs
    GuardTimer.start(ArmTimeoutMs);
}

void EncoderAutoSetup::EncoderAutoset_Strings() {
    if (!s_.EncoderSetupActive || EncoderStarted) return;
    EncoderStarted = true;
    // The position before the test state sets P51 to 0 and moves the motor;
    // a status answer that comes later must not replace it.
    SavedPosition = LastPosition;
    sendAll(encoder::testStateBodies());
    EncoderStep = 0;
    // Tells sendNextQuery that the first timeout may come before the queue is through.
    motionQueued_ = true;
    queryTimer.start(kMotionWaitMs);
    // The first query goes out a second later than the others, hence the extra 1000 ms. The queue
    // checks do not restart the guard, so emptying the queue and waiting for the motion share
    // these 11000 ms at the default setting.
    GuardTimer.start(StepTimeoutMs + 1000);
}

void EncoderAutoSetup::statusAnswer(const QByteArray& reply) {
    const manual::StatusDisplay d = manual::readStatusReply(reply, s_);
    // Trimmed because the entry rule applied by restoreList refuses blanks. Stored before the test
    // state can start from the same answer.
    if (d.position) LastPosition = d.position->trimmed();
    if (d.item == manual::StatusItem::Inputs) EncoderAutoset_Strings();
}

void EncoderAutoSetup::sendNextQuery() {
    queryTimer.stop();
    if (!s_.EncoderSetupActive) return;
    if (EncoderStep == 0 && motionQueued_) {
        // On a slow line the motion may have started late: its second is
        // counted again from when the queue is through.
        if (view_.commandsWaiting()) {
            queryTimer.start(kQueueCheckMs);
            return;
        }
        motionQueued_ = false;
        // The interval tells how this point was reached. At 1000 ms the queue was already empty at
        // the first timeout and the query can go out; at 50 ms the queue has only just emptied, so
        // the full second starts now. With motionQueued_ cleared, the next timeout sends the
        // query.
        if (queryTimer.interval() == kQueueCheckMs) {
            queryTimer.start(kMotionWaitMs);
            return;
        }
    }
    const QString query = EncoderStep == 0 ? QStringLiteral("P12?") : QStringLiteral("P51?");
    send_(params::framedCommand(s_.DriveAddress, query, rkEncoderQuery));
    GuardTimer.start(StepTimeoutMs);
}

// Takes one complete line, P12 before P51. A P51 line that comes in step 0 is used up without
// effect.
ReplyUse EncoderAutoSetup::encoderReply(const QByteArray& rxText) {
    const QString text = cp1252::decode(rxText);
    const std::optional<QString> p12 = valueLine(text, QStringLiteral("P12="));
    const std::optional<QString> p51 = p12 ? std::nullopt : valueLine(text, QStringLiteral("P51="));
    if (!p12 && !p51) return ReplyUse::Wait;  // not complete yet

    if (!s_.EncoderSetupActive) return ReplyUse::Done;  // a query left over from a set-up that gave up
    if (p12)
        readP12(*p12);
    else if (EncoderStep == 1)
        readP51(*p51);
    return ReplyUse::Done;
}

void EncoderAutoSetup::readP12(const QString& value) {
    // An unreadable value gives no number, which never equals 32, so nothing is sent and the
    // set-up still goes on to P51.
    if (encoder::leadingNumber(value) == 32.0) sendAll({QStringLiteral("P12=0")});
    EncoderStep = 1;
    queryTimer.start(100);
    // The guard covers the 100 ms pause before the query as well as the query itself.
    GuardTimer.start(StepTimeoutMs + 100);
}

void EncoderAutoSetup::readP51(const QString& value) {
    const std::optional<double> position = encoder::leadingNumber(value);
    const encoder::EncoderSavedValues saved = savedValues();
    // Without a number there is no factor to work out: the saved values go back first, then the
    // encoder is switched off.
    if (!position) {
        const encoder::RestoreList restore = encoder::restoreList(saved);
        sendAll(restore.bodies);
        sendAll(encoder::noEncoderBodies());
        EncoderResultText = withLeftOut(s_.Language == 1 ? QStringLiteral("Position nicht lesbar: ") + value
                                                         : QStringLiteral("Position not readable: ") + value,
                                        restore.leftOut);
        view_.showResult(EncoderResultText);
        finish();
        return;
    }

    const encoder::EncoderResult result = encoder::encoderResult(*position, s_.Language);
    const encoder::RestoreList sent = encoder::resultBodies(result, saved);
    sendAll(sent.bodies);
    // The grid and the list show what P1054 holds in the end.
    const QString factor = result.noEncoder ? QStringLiteral("1") : result.factorText;
    params::Parameterwert_in_Par_Text(s_, factor, QStringLiteral("P1054"));
    for (int r = 1; r < ParamGrid::kRows; ++r) {
        // The list is updated in any case; a grid that does not show P1054 is left alone and
        // gridChanged is not called.
        if (grid_.cell(ParamGrid::colName, r) == QLatin1String("P1054")) {
            grid_.setCell(ParamGrid::colValue, r, factor);
            view_.gridChanged();
            break;
        }
    }
    EncoderResultText = withLeftOut(result.message, sent.leftOut);
    view_.showResult(EncoderResultText);
    finish();
}

void EncoderAutoSetup::GuardTimerTimer() {
    GuardTimer.stop();
    if (!s_.EncoderSetupActive) return;
    QStringList leftOut;
    // Before the test state was queued nothing in the drive has been changed, so there is nothing
    // to give back.
    if (EncoderStarted) {
        // The query is dropped before the restore commands are sent, so that they do not wait
        // behind it. Clearing RxText keeps half an answer from running into the next one.
        if (view_.headIsEncoderQuery()) {
            s_.RxText.clear();
            view_.releaseQueueHead();
        }
        const encoder::RestoreList restore = encoder::restoreList(savedValues());
        sendAll(restore.bodies);
        sendAll(encoder::noEncoderBodies());
        leftOut = restore.leftOut;
    }
    EncoderResultText = withLeftOut(s_.Language == 1 ? QStringLiteral("Encoder Auto Setup: keine Antwort der DRIX")
                                                     : QStringLiteral("Encoder auto setup: no answer from the DRIX"),
                                    leftOut);
    view_.showResult(EncoderResultText);
    finish();
}

void EncoderAutoSetup::sendAll(const QStringList& bodies) {
    for (const QString& body : bodies) send_(params::framedCommand(s_.DriveAddress, body));
}

// Common end of success, unreadable position and timeout. EncoderStarted stays set here;
// popupClosed or the next click clears it.
void EncoderAutoSetup::finish() {
    queryTimer.stop();
    GuardTimer.stop();
    s_.EncoderSetupActive = false;
    view_.resumeLink();
    view_.closeTerminal();
}

encoder::EncoderSavedValues EncoderAutoSetup::savedValues() const {
    // The order must follow the members of EncoderSavedValues: all six are strings, so a swap
    // would compile and restore the wrong parameters.
    return {SavedP44, SavedP76, SavedP160, SavedPosition, SavedV, SavedW};
}

// Gives an empty text for a name that is not in the list; restoreList then reports that parameter
// as left out.
QString EncoderAutoSetup::listValue(const QString& name) const {
    const int plane = params::languagePlane(s_);
    for (int r = 1; r < s_.ParamRowCount && r <= params::kListRows; ++r) {
        const ParameterRow& row = s_.ParameterDescriptions[plane][r];
        if (params::inverseAlias(row.Key) == name) return row.Value;
    }
    return {};
}

QString EncoderAutoSetup::withLeftOut(const QString& text, const QStringList& leftOut) const {
    if (leftOut.isEmpty()) return text;
    return text + QLatin1Char('\n') +
           (s_.Language == 1 ? QStringLiteral("Nicht zurückgesetzt: ") : QStringLiteral("Not restored: ")) +
           leftOut.join(QStringLiteral(", "));
}
