#pragma once
// The manual operation window's logic: its buttons, the nine parameter
// fields, the speed override, the output buttons and the address box. The
// buttons, output buttons and slider address ManualAddress ("*" for all
// drives); the fields always go to DriveAddress.
#include "core/Shared.h"
#include "manual/ManualView.h"
#include "parameters/ParameterAliases.h"

#include <QByteArray>
#include <QList>
#include <QTimer>

class Link;
class StatusPoll;
class ParamGrid;

namespace manual {

// A new search: the drive stands, and the manual address is the drive's.
void resetManualState(Shared& s);

// One of the nine parameter fields.
struct ManualField {
    int edit;                  // Edit1..Edit9
    const char* sent;          // the parameter as written: "P1019", "v", ...
    params::KeyParameter key;  // its row in KeyParameterRows
    const char* gridName;      // its name in column 1 of the parameter grid
};
// Field n (1..9); nullptr outside.
const ManualField* manualField(int n);

// The command of ButtonN (N = 2, 4..14), without address and CR; empty for
// any other button.
QByteArray buttonCommand(int button);

// stringgrid2_Parameter: `value` into column 3 of the first row 1..201 whose
// column 1 is `name`; row 201 when none is.
void stringgrid2_Parameter(ParamGrid& grid, const QString& name, const QString& value);

// The buttons whose command ends motion ("s", "OFF"): they go on the line
// at once, ahead of anything queued.
bool endsMotion(const QByteArray& body);

// The hint of a field whose parameter is not in the list.
QString unknownFieldHint(int language);

// Why a button, field or the slider sent nothing.
enum class NotSentReason { None, PortClosed, NotConnected, LinkLost };
QString notSentReasonText(NotSentReason reason, int language);

class ManualOperation {
public:
    ManualOperation(Shared& s, Link& link, StatusPoll& poll);
    ManualOperation(const ManualOperation&) = delete;
    ManualOperation& operator=(const ManualOperation&) = delete;

    void setView(ManualView* view) { view_ = view; }
    // The grid the fields write into (the main window's parameter grid).
    void setGrid(ParamGrid* grid) { grid_ = grid; }

    // The slider guard: 150 ms, running once from the window's creation.
    QTimer sliderGuard;

    void windowCreated();
    void windowActivated();
    void windowDeactivated() { sendField(10); }
    void windowClicked();
    void chooseAddress(int index);
    void overrideMoved(int position);
    void sliderGuardElapsed() { sliderGuard.stop(); }

    // Enter in any of the nine fields.
    void fieldEntered();
    // Leaving field n.
    void fieldLeft(int field) { sendField(field); }
    // field 1..9, or 0 / 10 for the field that has the focus.
    void sendField(int field);

    // Button2, Button4..Button14.
    void pressButton(int button);
    // Button1 beside the position: stop, zero the position, reset the warning.
    void stopAndZeroPosition();
    // Out1Click..Out4Click: "O1".."O4".
    void toggleOutput(const QByteArray& output);

    // The entries of the address box: the drives known at the first
    // activation, then "*".
    const QList<QByteArray>& addresses() const { return addresses_; }

private:
    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    ManualView* view_ = nullptr;
    ParamGrid* grid_ = nullptr;
    bool firstActivation_ = true;
    QList<QByteArray> addresses_;

    int keyRow(params::KeyParameter key) const;
    // Why nothing may be queued now; told to the view when it is not None.
    NotSentReason notSentReason(bool needsConnection) const;
    bool refused(bool needsConnection);
    bool refusedForClosedPort();
    void send(const QByteArray& body, ReplyKind kind = rkPlain);
    void sendStop(const QByteArray& body);
    void fillFields();
    void takeMainAddress();
};

}
