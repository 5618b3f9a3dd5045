#include "app/ManualConfig.h"

#include "app/Unit1.h"
#include "app/windows/Unit2.h"
#include "connection/DeviceSearch.h"
#include "serial/SerStdDlg.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

ManualConfig::ManualConfig(TForm1& form)
    : Logic(form.S, form.link, form.Poll, *form.Search, form.Serial1, form.SerPort1), f(form) {
    Logic.setView(this);
}

void ManualConfig::ComboBox2Exit() {
    const auto* box = f.ui->ComboBox2;
    const int index = box->currentIndex();
    Logic.takePort(index >= 0 ? box->itemData(index).toInt() : 0);
}

void ManualConfig::ComboBox1KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) DRIX_ini_file_schreiben();
}

void ManualConfig::showPortChoice(const QList<PortChoice>& ports, int current) {
    auto* box = f.ui->ComboBox2;
    box->clear();
    for (const PortChoice& p : ports) box->addItem(p.text, p.port);
    box->setCurrentIndex(current);
    box->adjustSize();
    box->resize(std::max(box->width(), f.ui->GroupBox1->width()), box->height());
    // The port list lives in GroupBox1, which is otherwise an editor.
    f.ui->GroupBox1->show();
    box->show();
    box->raise();
    f.ui->Label21->show();
    box->setFocus();
    // Opened once the menu that asked for it has closed; opened at once,
    // the menu's closing closed it again.
    QTimer::singleShot(0, box, [box] {
        if (!box->isHidden()) box->showPopup();
    });
}

void ManualConfig::hidePortChoice() {
    f.ui->ComboBox2->hide();
    f.ui->ComboBox2->clear();
    f.ui->GroupBox1->hide();
    f.ui->Label21->hide();
}

void ManualConfig::showSettingsHint(bool on) {
    f.ui->Label16->setVisible(on);
}

void ManualConfig::editLineSettings() {
    f.SerStdDlg1->Execute();
}

void ManualConfig::closeTerminal() {
    f.closeTerminal();
}

void ManualConfig::closeEditor() {
    f.Button5Click();
}

void ManualConfig::showInterface(const QString& text) {
    f.showInterface(text);
}

void ManualConfig::setInterfaceColour(const QString& colour) {
    f.setInterfaceColour(colour);
}

void ManualConfig::reportError(const QString& text) {
    f.showError(text);
}

void ManualConfig::offerFirstAddressOnly() {
    f.ui->ListBox1->clear();
    f.ui->ListBox1->addItem("1");
    f.ui->ListBox1->resize(f.ui->ListBox1->width(), 17);
}

void ManualConfig::setAddressEntryText(const QString& text) {
    f.ui->ComboBox1->setCurrentText(text);
}

void ManualConfig::showAddressList() {
    QListWidget* list = f.ui->ListBox1;
    // Up to eight rows at once, each wide enough for "200" beside the scroll bar.
    const int rows = std::clamp(list->count(), 1, 8);
    const int frame = 2 * list->frameWidth();
    const int width = list->fontMetrics().horizontalAdvance(QStringLiteral("2000")) + frame + 8 +
                      (list->count() > rows ? list->verticalScrollBar()->sizeHint().width() : 0);
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    list->resize(width, rows * rowHeight + frame);
    if (!AddressListCaption) {
        AddressListCaption = new QLabel(list->parentWidget());
        AddressListCaption->setObjectName(QStringLiteral("AddressListCaption"));
    }
    AddressListCaption->setText(OwnText{"Antriebsadresse:", "Drive address:"}.in(f.S.Language));
    AddressListCaption->adjustSize();
    AddressListCaption->move(list->x() - AddressListCaption->width() - 4, list->y() + 2);
    AddressListCaption->show();
    f.ui->Label15->move(list->x() + width + 6, f.ui->Label15->y());
    list->show();
    list->raise();
}

bool ManualConfig::addressEntryEnabled() const {
    return f.ui->ComboBox1->isEnabled();
}

void ManualConfig::showAddressPrompt() {
    f.ui->Label15->show();
}

void ManualConfig::endAddressPrompt() {
    f.ui->ComboBox1->hide();
    f.ui->Label18->hide();
    f.ui->Label15->hide();
    f.ui->Label2->show();
    f.ui->Label6->show();
}

void ManualConfig::hideAddressChoice() {
    f.ui->ComboBox1->hide();
    f.ui->ListBox1->hide();
    if (AddressListCaption) AddressListCaption->hide();
    f.ui->Label15->hide();
}

int ManualConfig::chosenAddressRow() const {
    return f.ui->ListBox1->currentRow();
}

QString ManualConfig::chosenAddress() const {
    const QListWidgetItem* item = f.ui->ListBox1->currentItem();
    return item ? item->text() : QString();
}

void ManualConfig::chooseAddressRow(int row) {
    f.ui->ListBox1->setCurrentRow(row);
}

int ManualConfig::manualWindowAddressRow() const {
    return f.Form2->selectedAddressIndex();
}

void ManualConfig::chooseManualWindowAddressRow(int row) {
    f.Form2->selectAddressIndex(row);
}

void ManualConfig::showManualAddress(const QString& address) {
    f.Form2->showAddress(address);
}
