/*
 * Fills the dialog's values from a port, lets AskUser change that copy, and writes it back to the
 * port only after a confirmation. Execute runs the three steps in this order. Without a port the
 * dialog starts from default values and its result is dropped.
 */
#include "serial/SerStdDlg.h"

#include "serial/SerialSettingsDialog.h"

#include <QApplication>

SerialDialogValues DialogValuesOf(const TSerial* serial) {
    SerialDialogValues v;
    if (!serial) return v;
    v.PortName = QStringLiteral("COM%1").arg(serial->COMPort());
    v.Baudrate = serial->Baudrate();
    // The enum counts from db_4 = 0, so db_8 (4) gives 8. ApplyDialogValues subtracts the same 4.
    v.ByteSize = int(serial->DataBits()) + 4;
    v.Parity = serial->ParityBit();
    v.StopBits = serial->StopBits();
    // RTS/CTS wins when both handshakes are set.
    if (serial->HandshakeRtsCts())
        v.FlowControl = SerialDialogValues::FlowRtsCts;
    else if (serial->HandshakeXOnXOff())
        v.FlowControl = SerialDialogValues::FlowXOnXOff;
    else
        v.FlowControl = SerialDialogValues::FlowNone;
    return v;
}

void ApplyDialogValues(const SerialDialogValues& v, TSerial& serial) {
    // Choosing 56000 stores 56195 through MapBaudrate. Confirmed again unchanged, 56195 is not an
    // offered rate, so the port simply keeps it.
    if (SerialDialogRates().contains(v.Baudrate)) serial.setBaudrate(v.Baudrate);
    if (v.ByteSize >= 4 && v.ByteSize <= 8) serial.setDataBits(TDataBits(v.ByteSize - 4));
    serial.setParityBit(v.Parity);
    serial.setStopBits(v.StopBits);
    serial.setHandshakeRtsCts(v.FlowControl == SerialDialogValues::FlowRtsCts);
    serial.setHandshakeXOnXOff(v.FlowControl == SerialDialogValues::FlowXOnXOff);
}

TSerStdDlg::TSerStdDlg(QObject* owner) : QObject(owner) {
    AskUser = [](SerialDialogValues& values) {
        TSerialSettingsDialog dialog(QApplication::activeWindow());
        dialog.setValues(values);
        if (dialog.exec() != QDialog::Accepted) return false;
        values = dialog.values();
        return true;
    };
}

bool TSerStdDlg::Execute() {
    SerialDialogValues values = DialogValuesOf(m_serial);
    if (!AskUser || !AskUser(values)) return false;
    // Tested only after AskUser: the modal dialog runs an event loop in which the port may be
    // destroyed, which clears m_serial.
    if (!m_serial) return true;
    ApplyDialogValues(values, *m_serial);
    return true;
}
