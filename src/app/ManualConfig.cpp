/*
 * Carries user input from the connection bar into Logic and turns Logic's requests back into
 * widget changes. Handlers read a choice from a control and pass it on; Logic answers through the
 * InterfaceView overrides, which act on the controls in c_ or call the window's functions in
 * steps_. The port choice and the address choice each have show and hide steps that swap controls
 * in the same place, so they belong together in pairs.
 */
#include "app/ManualConfig.h"

#include "app/WindowNotices.h"
#include "app/pages/PageSwitch.h"
#include "app/windows/Unit2.h"
#include "connection/DeviceSearch.h"
#include "serial/SerStdDlg.h"
#include "session/DriveSession.h"
#include "texts/OwnTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

ManualConfig::ManualConfig(DriveSession& session, DeviceSearch& search, Controls controls, WindowSteps steps)
    : Logic(session.S, session.link, session.Poll, search, &session.Serial1, &session.SerPort1), S(session.S),
      c_(controls), steps_(std::move(steps)) {
    // Logic is the first member built, before c_ and steps_, so it gets its view here, where the
    // overrides have controls to work on.
    Logic.setView(this);
}

void ManualConfig::ComboBox2Exit() {
    const auto* box = c_.portList;
    const int index = box->currentIndex();
    // Without a current entry the port passed on is 0.
    Logic.takePort(index >= 0 ? box->itemData(index).toInt() : 0);
}

void ManualConfig::ComboBox1KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) DRIX_ini_file_schreiben();
}

void ManualConfig::showPortChoice(const QList<PortChoice>& ports, int current) {
    auto* box = c_.portList;
    box->clear();
    for (const PortChoice& p : ports) box->addItem(p.text, p.port);
    // An index of -1 leaves the box without a chosen entry, and ComboBox2Exit then passes on 0.
    box->setCurrentIndex(current);
    box->adjustSize();
    // adjustSize fits the box to its entries; it is then widened to at least the frame, so that
    // the frame does not show beside it.
    box->resize(std::max(box->width(), c_.portFrame->width()), box->height());
    // The port list lives in a frame that is otherwise an editor.
    c_.portFrame->show();
    box->show();
    box->raise();
    c_.portCaption->show();
    box->setFocus();
    // Opened once the menu that asked for it has closed; opened at once,
    // the menu's closing closed it again.
    QTimer::singleShot(0, box, [box] {
        // The choice may have been ended before the timer fires, and a hidden box must not open
        // its list.
        if (!box->isHidden()) box->showPopup();
    });
}

void ManualConfig::hidePortChoice() {
    c_.portList->hide();
    c_.portList->clear();
    c_.portFrame->hide();
    c_.portCaption->hide();
}

void ManualConfig::showSettingsHint(bool on) {
    c_.settingsHint->setVisible(on);
}

void ManualConfig::editLineSettings() {
    steps_.lineSettings.Execute();
}

void ManualConfig::closeTerminal() {
    steps_.pages.closeTerminal();
}

void ManualConfig::closeEditor() {
    steps_.closeEditor();
}

void ManualConfig::showInterface(const QString& text) {
    steps_.showInterface(text);
}

void ManualConfig::setInterfaceColour(const QString& colour) {
    steps_.setInterfaceColour(colour);
}

void ManualConfig::reportError(const QString& text) {
    steps_.notices.showError(text);
}

void ManualConfig::offerFirstAddressOnly() {
    c_.addressList->clear();
    c_.addressList->addItem("1");
    c_.addressList->resize(c_.addressList->width(), 17);
}

void ManualConfig::setAddressEntryText(const QString& text) {
    c_.addressEntry->setCurrentText(text);
}

void ManualConfig::showAddressList() {
    QListWidget* list = c_.addressList;
    // Up to eight rows at once, each wide enough for "200" beside the scroll bar.
    const int rows = std::clamp(list->count(), 1, 8);
    const int frame = 2 * list->frameWidth();
    // "2000" is one digit wider than the longest address, which leaves some air. With 20 entries
    // rows is 8, so the scroll bar's width is added; with 8 or fewer it is not.
    const int width = list->fontMetrics().horizontalAdvance(QStringLiteral("2000")) + frame + 8 +
                      (list->count() > rows ? list->verticalScrollBar()->sizeHint().width() : 0);
    // An empty list has no row to measure and sizeHintForRow gives -1; the font height then
    // decides, and one blank row is shown.
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    list->resize(width, rows * rowHeight + frame);
    // The caption is made on first use and belongs to the list's parent. Later calls reuse it, but
    // set its text again because the language may have changed.
    if (!AddressListCaption) {
        AddressListCaption = new QLabel(list->parentWidget());
        AddressListCaption->setObjectName(QStringLiteral("AddressListCaption"));
    }
    AddressListCaption->setText(OwnText{"Antriebsadresse:", "Drive address:"}.in(S.Language));
    AddressListCaption->adjustSize();
    // The caption ends 4 pixels left of the list, so its size has to be adjusted to the text
    // before this move.
    AddressListCaption->move(list->x() - AddressListCaption->width() - 4, list->y() + 2);
    AddressListCaption->show();
    c_.addressPrompt->move(list->x() + width + 6, c_.addressPrompt->y());
    list->show();
    list->raise();
}

bool ManualConfig::addressEntryEnabled() const {
    return c_.addressEntry->isEnabled();
}

void ManualConfig::showAddressPrompt() {
    c_.addressPrompt->show();
}

void ManualConfig::endAddressPrompt() {
    c_.addressEntry->hide();
    c_.versionNotice->hide();
    c_.addressPrompt->hide();
    c_.interfaceLine->show();
    c_.driveAddress->show();
}

void ManualConfig::hideAddressChoice() {
    c_.addressEntry->hide();
    c_.addressList->hide();
    if (AddressListCaption) AddressListCaption->hide();
    c_.addressPrompt->hide();
}

int ManualConfig::chosenAddressRow() const {
    return c_.addressList->currentRow();
}

QString ManualConfig::chosenAddress() const {
    const QListWidgetItem* item = c_.addressList->currentItem();
    // Without a current row the result is a null string.
    return item ? item->text() : QString();
}

void ManualConfig::chooseAddressRow(int row) {
    c_.addressList->setCurrentRow(row);
}

int ManualConfig::manualWindowAddressRow() const {
    return steps_.manualAddressRow();
}

void ManualConfig::chooseManualWindowAddressRow(int row) {
    steps_.chooseManualAddressRow(row);
}

void ManualConfig::showManualAddress(const QString& address) {
    steps_.showManualAddress(address);
}
