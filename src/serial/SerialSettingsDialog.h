#pragma once
// The port settings dialog: rate, data bits, parity, stop bits, flow control.
#include "serial/Serial.h"

#include <QDialog>
#include <QList>

class QComboBox;

struct SerialDialogValues {
    enum Flow { FlowNone, FlowRtsCts, FlowXOnXOff };
    QString PortName = QStringLiteral("COM1");
    int Baudrate = 9600;
    int ByteSize = 8;  // data bits, 4 ... 8
    TParityBit Parity = none;
    TStopBits StopBits = sb_1;
    Flow FlowControl = FlowNone;
};

// The rates the dialog offers; other rates chosen there are not taken over.
const QList<int>& SerialDialogRates();

class TSerialSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSerialSettingsDialog(QWidget* parent = nullptr);
    void setValues(const SerialDialogValues& v);
    SerialDialogValues values() const;

    QComboBox* RateBox = nullptr;
    QComboBox* DataBitsBox = nullptr;
    QComboBox* ParityBox = nullptr;
    QComboBox* StopBitsBox = nullptr;
    QComboBox* FlowBox = nullptr;

private:
    QString m_portName;
};
