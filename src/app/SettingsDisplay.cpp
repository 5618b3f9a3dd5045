// The main window's side of reading the settings file: its address choice.
// The port and the timers are set by the search itself (connection/DeviceSearch).
#include "app/Unit1.h"

#include "connection/AddressChoice.h"
#include "ui_Unit1.h"

void TForm1::addAddressChoice(const QString& address) {
    ui->ComboBox1->addItem(address);
    ui->ListBox1->addItem(address);
    const AddressListGeometry g = afterAddingAddress({ui->ListBox1->height(), ui->ListBox1->width(), ui->Label15->x()});
    ui->ListBox1->resize(g.listWidth, g.listHeight);
    ui->Label15->move(g.labelLeft, ui->Label15->y());
}

void TForm1::showAddressChoice(const QString& address) {
    ui->ComboBox1->setCurrentText(address);
}
