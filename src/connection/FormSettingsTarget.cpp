/*
 * Passes each request straight to the main window: port, rate and handshake to Serial1, intervals
 * to the window's numbered timers, addresses to its address controls. Nothing is stored here, so a
 * getter returns what the port or timer reports at that moment.
 */
#include "connection/FormSettingsTarget.h"

#include "app/Unit1.h"
#include "connection/AddressChoice.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

void FormSettingsTarget::setComPort(int port) { f.Serial1->setCOMPort(port); }
int FormSettingsTarget::comPort() const { return f.Serial1->COMPort(); }
void FormSettingsTarget::setBaudrate(int rate) { f.Serial1->setBaudrate(rate); }
int FormSettingsTarget::baudrate() const { return f.Serial1->Baudrate(); }
void FormSettingsTarget::setHandshakeRtsCts(bool on) { f.Serial1->setHandshakeRtsCts(on); }
int FormSettingsTarget::timerInterval(int timerNo) const { return f.timer(timerNo)->interval(); }
void FormSettingsTarget::setTimerInterval(int timerNo, int ms) { f.timer(timerNo)->setInterval(ms); }
void FormSettingsTarget::addAddressChoice(const QString& address) { ::addAddressChoice(f, address); }
void FormSettingsTarget::showComboBox1(const QString& text) { f.ui->ComboBox1->setCurrentText(text); }

void addAddressChoice(TForm1& f, const QString& address) {
    f.ui->ComboBox1->addItem(address);
    f.ui->ListBox1->addItem(address);
    // Worked out from the list's present size and the label's left edge, so each added address
    // builds on the geometry left by the one before.
    const AddressListGeometry g =
        afterAddingAddress({f.ui->ListBox1->height(), f.ui->ListBox1->width(), f.ui->Label15->x()});
    f.ui->ListBox1->resize(g.listWidth, g.listHeight);
    f.ui->Label15->move(g.labelLeft, f.ui->Label15->y());
}
