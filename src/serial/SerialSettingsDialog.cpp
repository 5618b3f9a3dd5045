/*
 * Builds a form of five combo boxes and moves settings in and out of them. Each item carries its
 * numeric value as item data. setValues selects by that data and values() reads it back, so the
 * visible, translatable texts are never parsed. The port name is only shown in the title and
 * handed back unchanged.
 */
#include "serial/SerialSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

const QList<int>& SerialDialogRates() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<int> rates = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,  19200, 28800,
                                     38400, 56000, 57600, 115200, 128000, 230400, 256000, 460800, 921600};
    return rates;
}

namespace {

// Selects the item whose data is `value`, adding it when the box lacks it.
void selectData(QComboBox* box, int value, const QString& text) {
    // findData gives -1 when no item has the value. Appending one lets a port's unusual setting be
    // shown and returned unchanged: a byte size of 4 becomes a fifth entry after 8. Added entries
    // stay in the box for later calls.
    int i = box->findData(value);
    if (i < 0) {
        box->addItem(text, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

}  // namespace

TSerialSettingsDialog::TSerialSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SerialSettingsDialog"));
    RateBox = new QComboBox(this);
    for (int r : SerialDialogRates()) RateBox->addItem(QString::number(r), r);
    DataBitsBox = new QComboBox(this);
    // Four data bits are not offered here; selectData adds that entry when a port uses it.
    for (int b = 5; b <= 8; ++b) DataBitsBox->addItem(QString::number(b), b);
    ParityBox = new QComboBox(this);
    ParityBox->addItem(tr("None"), int(none));
    ParityBox->addItem(tr("Odd"), int(odd));
    ParityBox->addItem(tr("Even"), int(even));
    ParityBox->addItem(tr("Mark"), int(mark));
    ParityBox->addItem(tr("Space"), int(space));
    StopBitsBox = new QComboBox(this);
    StopBitsBox->addItem(QStringLiteral("1"), int(sb_1));
    StopBitsBox->addItem(QStringLiteral("1.5"), int(sb_15));
    StopBitsBox->addItem(QStringLiteral("2"), int(sb_2));
    FlowBox = new QComboBox(this);
    FlowBox->addItem(tr("None"), int(SerialDialogValues::FlowNone));
    FlowBox->addItem(tr("Hardware (RTS/CTS)"), int(SerialDialogValues::FlowRtsCts));
    FlowBox->addItem(tr("XON/XOFF"), int(SerialDialogValues::FlowXOnXOff));

    // Created without a parent, because addLayout below hands it to the dialog's main layout,
    // which then owns it.
    auto* form = new QFormLayout;
    form->addRow(tr("Bits per second:"), RateBox);
    form->addRow(tr("Data bits:"), DataBitsBox);
    form->addRow(tr("Parity:"), ParityBox);
    form->addRow(tr("Stop bits:"), StopBitsBox);
    form->addRow(tr("Flow control:"), FlowBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Without this the boxes would stand on their first items, 110 baud and 5 data bits, instead
    // of the defaults 9600 and 8.
    setValues({});
}

void TSerialSettingsDialog::setValues(const SerialDialogValues& v) {
    m_portName = v.PortName;
    setWindowTitle(tr("Properties of %1").arg(v.PortName));
    // The text argument is only a fallback label, used when the box has no item with that value.
    selectData(RateBox, v.Baudrate, QString::number(v.Baudrate));
    selectData(DataBitsBox, v.ByteSize, QString::number(v.ByteSize));
    selectData(ParityBox, int(v.Parity), QString::number(int(v.Parity)));
    selectData(StopBitsBox, int(v.StopBits), QString::number(int(v.StopBits)));
    selectData(FlowBox, int(v.FlowControl), QString::number(int(v.FlowControl)));
}

SerialDialogValues TSerialSettingsDialog::values() const {
    SerialDialogValues v;
    v.PortName = m_portName;
    v.Baudrate = RateBox->currentData().toInt();
    v.ByteSize = DataBitsBox->currentData().toInt();
    v.Parity = TParityBit(ParityBox->currentData().toInt());
    v.StopBits = TStopBits(StopBitsBox->currentData().toInt());
    v.FlowControl = SerialDialogValues::Flow(FlowBox->currentData().toInt());
    return v;
}
