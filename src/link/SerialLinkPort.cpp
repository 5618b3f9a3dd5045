#include "link/SerialLinkPort.h"

#include "serial/Serial.h"

qint64 SerialLinkPort::write(const QByteArray& bytes) { return serial_ ? serial_->WriteText(bytes) : 0; }

QByteArray SerialLinkPort::read() { return serial_ ? serial_->ReadText() : QByteArray(); }

void SerialLinkPort::reopenIfVanished() {
    if (!serial_ || serial_->Active() || serial_->COMPort() <= 0) return;
    COMManager().RefreshPorts();
    serial_->setActive(true);
    if (serial_->Active() && serPort_) serPort_->setActive(true);
}
