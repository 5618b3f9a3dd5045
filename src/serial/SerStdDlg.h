#pragma once
// Shows the port settings dialog for a TSerial and copies the chosen settings
// back. The question to the user is a replaceable function, so the rules
// can be exercised without a window.
#include "serial/Serial.h"

#include <QObject>
#include <QPointer>
#include <functional>

struct SerialDialogValues;

// The dialog's starting values for `serial` (port "COM1" and defaults when none).
SerialDialogValues DialogValuesOf(const TSerial* serial);
// Copies the confirmed values into `serial`: the rate only when it is one of
// the offered rates, flow control as chosen.
void ApplyDialogValues(const SerialDialogValues& v, TSerial& serial);

class TSerStdDlg : public QObject {
    Q_OBJECT
public:
    explicit TSerStdDlg(QObject* owner = nullptr);

    TSerial* Serial() const { return m_serial; }
    void setSerial(TSerial* s) { m_serial = s; }

    // Asks the user; false when cancelled. By default a modal dialog.
    std::function<bool(SerialDialogValues& values)> AskUser;

    bool Execute();

private:
    QPointer<TSerial> m_serial;  // cleared when that component goes away
};
