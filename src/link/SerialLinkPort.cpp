/*
 * Adapts the serial components to what the link needs from a port and sets the line's starting
 * values. Without a TSerial the port stays usable: writes report 0 and reads return nothing.
 * Received characters make the link read the port itself, so the handler passes no data.
 */
#include "link/SerialLinkPort.h"

#include "link/Link.h"
#include "serial/NetworkBackend.h"
#include "serial/RemoteAddress.h"
#include "serial/Serial.h"

qint64 SerialLinkPort::write(const QByteArray& bytes) {
    return serial_ ? serial_->WriteText(bytes) : 0;
}

QByteArray SerialLinkPort::read() {
    return serial_ ? serial_->ReadText() : QByteArray();
}

int SerialLinkPort::txCount() {
    return serial_ && serial_->Active() ? serial_->TxCount() : 0;
}

int SerialLinkPort::latencyAllowanceMs() {
    return serial_ && IsRemotePortPath(serial_->DevicePath()) ? NetworkBackend::kLatencyAllowanceMs : 0;
}

void SerialLinkPort::reopenIfVanished() {
    // Only a closed port that has a number is reopened; setUpLinePort() sets 0, so nothing is
    // opened until one is chosen.
    if (!serial_ || serial_->Active() || serial_->COMPort() <= 0) return;
    // The port list is refreshed before the attempt, so that a device plugged in again can be
    // found.
    COMManager().RefreshPorts();
    serial_->setActive(true);
    // The modem lines follow only if the line itself did open.
    if (serial_->Active() && serPort_) serPort_->setActive(true);
}

void receiveInto(TSerial& serial, Link& link) {
    // The handler keeps a reference to link, which must outlive it.
    serial.OnRxChar = [&link](QObject*) { link.readPort(); };
}

void setUpLinePort(TSerial& serial, TSerPort& serPort) {
    serial.setCOMPort(0);
    serial.setThreadPriority(tpTimeCritical);
    serial.setBaudrate(9600);
    serial.setDataBits(db_8);
    serial.setParityBit(none);
    serial.setStopBits(sb_1);
    serial.setBufSizeTrm(4096);
    serial.setBufSizeRec(4096);
    serial.setXOnChar(17);
    serial.setXOffChar(19);
    serial.setXOffLimit(1600);
    serial.setXOnLimit(400);
    serial.setAbortOnError(true);
    serial.setSyncEventHandling(true);
    serial.setEnableEvents(true);
    serial.setSyncWait(true);

    serPort.setCOMPort(0);
    serPort.setThreadPriority(tpTimeCritical);
    serPort.setOut_DTR(false);
    serPort.setOut_RTS(false);
    serPort.setOut_TxD(true);
    serPort.setPollingMode(false);
}
