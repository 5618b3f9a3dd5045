/*
 * Turns the manual window's buttons, fields, address list and override slider into framed commands
 * for the link. User input passes the checks for port, connection and running reconnect probe
 * first, and a refusal is told through the view; a Stop has to pass only the port check. The
 * window must report its creation before its first activation, since that is when the address list
 * is built. The parameter table in the shared state supplies the fields' values and takes back
 * what is entered.
 */
#include "manual/ManualOperation.h"

#include "core/Motion.h"
#include "link/Link.h"
#include "parameters/ParamGrid.h"

namespace manual {

void resetManualState(Shared& s) {
    s.MotionDone = true;
    s.ManualAddressChanged = false;
    s.MotionFrame = 0;
}
namespace {

using namespace params;

// By field number: Edit1..Edit9.
constexpr ManualField kFields[9] = {
    {1, "P1019", KeyP1019, "P1019"}, {2, "P1003", KeyP1003, "P1003"}, {3, "v", KeyV, "P91 (V)"},
    {4, "P1020", KeyP1020, "P1020"}, {5, "P41", KeyP41, "P41"},       {6, "a", KeyA, "P138 (A)"},
    {7, "P1018", KeyP1018, "P1018"}, {8, "P42", KeyP42, "P42"},       {9, "w", KeyW, "P47 (W)"},
};

struct ButtonCommand {
    int button;
    const char* command;
};
// Bodies only: the address and the CR are added on sending. endsMotion() compares with "s" and
// "OFF" literally, so a change to either here must be made there too.
constexpr ButtonCommand kButtons[] = {
    {2, "ON"}, {5, "OFF"},  {4, "ls"}, {6, "rs"}, {7, "lf"},     {8, "rf"},
    {9, "h"},  {10, "run"}, {11, "e"}, {12, "s"}, {13, "P11=0"}, {14, "P12=0"},
};

// Values of the tables are kept at the length of their fields.
constexpr int kValueLength = 50;

}

// Field numbers count from 1, so field 1 is kFields[0]; 0 or 10 gives nullptr.
const ManualField* manualField(int n) {
    return n >= 1 && n <= 9 ? &kFields[n - 1] : nullptr;
}

QByteArray buttonCommand(int button) {
    for (const ButtonCommand& b : kButtons)
        if (b.button == button) return b.command;
    return {};
}

bool endsMotion(const QByteArray& body) {
    return body == "s" || body == "OFF";
}

void stringgrid2_Parameter(ParamGrid& grid, const QString& name, const QString& value) {
    int row = kParamRows;
    for (int r = 1; r <= kParamRows; ++r) {
        if (grid.cell(ParamGrid::colName, r) == name) {
            row = r;
            break;
        }
    }
    grid.setCell(ParamGrid::colValue, row, value);
}

QString unknownFieldHint(int language) {
    return language == 1 ? QStringLiteral("Dieser Parameter ist nicht in der Parameterliste der DRIX")
                         : QStringLiteral("This parameter is not in the drive's parameter list");
}

QString notSentReasonText(NotSentReason reason, int language) {
    const bool german = language == 1;
    switch (reason) {
    // None has no text and falls through to the empty string at the end.
    case NotSentReason::None: break;
    case NotSentReason::PortClosed:
        return german ? QStringLiteral("Nicht gesendet: die Schnittstelle ist geschlossen.")
                      : QStringLiteral("Not sent: the port is closed.");
    case NotSentReason::NotConnected:
        return german ? QStringLiteral("Nicht gesendet: keine Verbindung zur DRIX.")
                      : QStringLiteral("Not sent: no connection to the DRIX.");
    case NotSentReason::LinkLost:
        return german ? QStringLiteral(
                            "Nicht gesendet: die Verbindung zur DRIX ist unterbrochen; sie wird wieder gesucht. "
                            "Stop wird trotzdem gesendet.")
                      : QStringLiteral("Not sent: the connection to the DRIX is lost and being sought again. "
                                       "Stop is sent all the same.");
    }
    return {};
}

ManualOperation::ManualOperation(Shared& s, Link& link, StatusPoll& poll) : s_(s), link_(link), poll_(poll) {
    sliderGuard.setInterval(150);
    QObject::connect(&sliderGuard, &QTimer::timeout, [this] { sliderGuardElapsed(); });
}

// Row 0 stands for "this drive has no such parameter"; an index beyond the table is treated the
// same way, so callers test for 0 alone before they index.
int ManualOperation::keyRow(KeyParameter key) const {
    const int row = s_.KeyParameterRows[key];
    return row >= 1 && row <= kParamRows ? row : 0;
}

// view_ is used without a test, so callers make sure of it first.
NotSentReason ManualOperation::notSentReason(bool needsConnection) const {
    // The reconnect probe runs: whatever is queued now would be given up at
    // its next tick (the port may be closed too, its device gone).
    if (link_.reconnectProbe.isActive()) return NotSentReason::LinkLost;
    if (!view_->portOpen()) return NotSentReason::PortClosed;
    // Commands that do not need a connection may go out on an open port before a controller has
    // been found.
    if (needsConnection && !s_.Connected) return NotSentReason::NotConnected;
    return NotSentReason::None;
}

bool ManualOperation::refused(bool needsConnection) {
    const NotSentReason reason = notSentReason(needsConnection);
    if (reason == NotSentReason::None) return false;
    view_->tellNotSent(notSentReasonText(reason, s_.Language));
    return true;
}

void ManualOperation::send(const QByteArray& body, ReplyKind kind) {
    // With address "*" and body "ON" the line sent is "#*ON\r".
    link_.send("#" + s_.ManualAddress + body + "\r", kind);
}

void ManualOperation::windowCreated() {
    // Makes the next windowActivated() rebuild the address list.
    firstActivation_ = true;
    // Override changes during the first 150 ms are shown but not sent.
    sliderGuard.start();
}

void ManualOperation::fillFields() {
    const auto& plane = s_.ParameterDescriptions[1];
    for (const ManualField& f : kFields) {
        const int row = keyRow(f.key);
        // No row to read or write: the field says so rather than showing a
        // value that would go nowhere.
        view_->setFieldUnknown(f.edit, row == 0, row == 0 ? unknownFieldHint(s_.Language) : QString());
        if (row == 0) continue;
        view_->setFieldText(f.edit, plane[row].Value);
        view_->setUnit(f.edit, plane[row].Unit);
    }
    if (const int row = keyRow(KeyP108)) {
        // Text that is not a whole number converts to 0, so the slider then shows 0%.
        const int position = plane[row].Value.trimmed().toInt();
        view_->setOverride(position);
        view_->showOverride(QString::number(position) + "%");
    }
}

void ManualOperation::windowActivated() {
    if (!view_) return;
    view_->openPort();
    // The row of KeyW serves as the sign that the parameter rows are known. Until then the fields
    // are left alone rather than all marked as unknown.
    const bool rowsKnown = keyRow(KeyW) != 0;
    if (rowsKnown) fillFields();
    view_->applyLanguage();
    // The language sets every field's hint; a field without a row keeps its own.
    if (rowsKnown)
        for (const ManualField& f : kFields)
            if (keyRow(f.key) == 0) view_->setFieldUnknown(f.edit, true, unknownFieldHint(s_.Language));
    view_->setAnalogueVisible(s_.FirmwareVersion > 300);

    if (firstActivation_) {
        // Runs once per window creation, so later activations keep the address chosen here.
        // addresses_ and the view's entries are filled in step, because a selected index is looked
        // up in addresses_.
        addresses_.clear();
        QStringList entries;
        for (int i = 1; i <= s_.DriveCount && i <= kMaxDrives; ++i) {
            addresses_ << QByteArray::number(s_.DriveAddresses[i]);
            entries << QString::fromLatin1(addresses_.back());
        }
        // "*" comes last and is present even with no drives, so first() below has an entry.
        addresses_ << "*";
        entries << QStringLiteral("*");
        view_->fillAddresses(entries);
        s_.ManualAddress = addresses_.first();
        view_->selectAddress(0);
        if (s_.DriveCount > 1) view_->showAddressBox(true);
        // Done after entry 0 is selected, so that a valid selection in the main window wins over
        // it.
        takeMainAddress();
        firstActivation_ = false;
    }
    if (s_.Connected) poll_.resume();
}

// The address selected in the main window becomes this window's.
void ManualOperation::takeMainAddress() {
    const int index = view_->mainAddressIndex();
    if (index < 0 || index >= addresses_.size()) return;
    view_->selectAddress(index);
    s_.ManualAddress = addresses_[index];
    // "*" names no single drive, so the main window keeps its own address.
    if (s_.ManualAddress == "*") return;
    s_.ManualAddressChanged = true;
    view_->setMainAddress(QString::fromLatin1(s_.ManualAddress));
}

void ManualOperation::windowClicked() {
    if (view_) takeMainAddress();
}

void ManualOperation::chooseAddress(int index) {
    if (!view_ || index < 0 || index >= addresses_.size()) return;
    s_.ManualAddress = addresses_[index];
    if (s_.ManualAddress != "*") {
        s_.ManualAddressChanged = true;
        view_->setMainAddress(QString::fromLatin1(s_.ManualAddress));
        // Unlike takeMainAddress(), a choice made here also runs the main window's address entry.
        view_->runMainAddressEntry();
    }
    view_->focusOnButton();
}

void ManualOperation::overrideMoved(int position) {
    const QByteArray p = QByteArray::number(position);
    // The table takes the new position even if the command is held back or refused below.
    if (const int row = keyRow(KeyP108)) s_.ParameterDescriptions[1][row].Value = QString::fromLatin1(p);
    if (view_) view_->showOverride(QString::fromLatin1(p) + "%");
    // Within 150 ms of a change sent, further changes are only shown.
    if (sliderGuard.isActive()) return;
    if (view_ && refused(false)) return;
    send("P108=" + p);
    // Started only after a send: a refused change leaves the guard off, and the next movement
    // tries again.
    sliderGuard.start();
}

void ManualOperation::fieldEntered() {
    // 0 is no field number, so sendField() takes the field that has the focus.
    if (s_.Connected) sendField(0);
}

void ManualOperation::sendField(int field) {
    if (!view_) return;
    const int n = field >= 1 && field <= 9 ? field : view_->focusedField();
    const ManualField* f = manualField(n);
    if (!f) return;
    const QString text = view_->fieldText(n);
    if (text.isEmpty()) return;
    const int row = keyRow(f->key);
    if (row == 0) return;
    if (refused(true)) return;
    // The value goes into a command line as it stands: anything but a
    // number could end that line and start another.
    if (const valueinput::Check check = valueinput::checkNumericEntry(text); !check.ok()) {
        view_->refuseEntry(n, check, valueinput::reasonText(check.verdict, s_.Language));
        return;
    }
    s_.ParameterDescriptions[1][row].Value = text.left(kValueLength);
    if (grid_) {
        stringgrid2_Parameter(*grid_, QString::fromLatin1(f->gridName), text);
        view_->gridChanged();
    }
    // Built here because send() would use ManualAddress, while a field goes to DriveAddress. Field
    // 5 with "12" ends in "P41=12\r".
    link_.send("#" + s_.DriveAddress + f->sent + "=" + text.toLatin1() + "\r", rkPlain);
}

void ManualOperation::pressButton(int button) {
    const QByteArray command = buttonCommand(button);
    // Every button needs the open port: a command queued on a closed port
    // would hold the queue until the watchdog clears it.
    if (command.isEmpty() || !view_) return;
    // A Stop goes out whatever the link's state: the drive may well hear it.
    if (endsMotion(command)) {
        // Only a closed port holds a Stop back; refused() would also block it while the reconnect
        // probe runs.
        if (!refusedForClosedPort()) sendStop(command);
        return;
    }
    if (refused(false)) return;
    send(command);
}

bool ManualOperation::refusedForClosedPort() {
    if (view_->portOpen()) return false;
    view_->tellNotSent(notSentReasonText(NotSentReason::PortClosed, s_.Language));
    return true;
}

void ManualOperation::sendStop(const QByteArray& body) {
    // Goes through sendUrgent() rather than send(), with startsMotion as the test for commands
    // that set the drive moving.
    link_.sendUrgent("#" + s_.ManualAddress + body + "\r", startsMotion);
}

void ManualOperation::stopAndZeroPosition() {
    if (!view_ || refusedForClosedPort()) return;
    // The Stop comes before the general check, so it still goes out while the link is being
    // sought, even though the two commands below are then refused.
    if (!s_.ExtendedFirmware) sendStop("s");
    if (refused(false)) return;
    send("P51=0");
    send("P12=0");
}

void ManualOperation::toggleOutput(const QByteArray& output) {
    if (!view_ || refused(true)) return;
    // The kind tells the reply reader to expect a "name=value" line instead of a plain
    // acknowledgement.
    send(output + "?", rkOutputQuery);
}

}
