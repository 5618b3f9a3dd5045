// What the device search shows in the main window, and what it asks of it.
#include "app/Unit1.h"

#include "app/pages/ParameterPage.h"
#include "app/windows/Unit2.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"
#include "util/TimerStart.h"

#include <algorithm>

#include <QStatusBar>

void TForm1::setSearchControlsEnabled(bool on, bool includeMaster) {
    setMenusEnabled(on, includeMaster);
    ui->BitBtn1->setEnabled(on);
    ui->BitBtn2->setEnabled(on);
    ui->BitBtn3->setEnabled(on);
}

// Master mode needs drive 200 on the line; once on, its menu stays usable
// so that it can be switched off.
bool TForm1::masterMenuAllowed() const {
    return S.Address200Present || S.MasterMode;
}

void TForm1::setMasterEnabled(bool on) {
    ui->Master1->setEnabled(on && masterMenuAllowed());
    ui->Master1->menuAction()->setEnabled(ui->Master1->isEnabled());
}

void TForm1::enableWindow() {
    setEnabled(true);
}

void TForm1::connectionInitialising() {
    for (QWidget* w : {static_cast<QWidget*>(ui->MemoRxD), static_cast<QWidget*>(ui->MemoTxD),
                       static_cast<QWidget*>(ui->Button13), static_cast<QWidget*>(ui->Button18)})
        w->hide();
}

void TForm1::adjustWindow() {
    Fenster_Justieren();
}

void TForm1::fitWindowAfterSearch() {
    resize(ui->Image6->x() + ui->Image6->width() + 50, height());
    move(x(), 20);
    Params->adjustGridToWindow();
}

void TForm1::restoreViews() {
    Timer6Timer();
}

void TForm1::restartStartUp() {
    FormCreate();
}

void TForm1::resetData() {
    init_daten();
}

void TForm1::clearAddressList() {
    ui->ListBox1->clear();
}

void TForm1::showSearching(const QString& text) {
    ui->Label22->setText(text);
    ui->Label22->adjustSize();
    // At its place unless the progress text would run past the window's edge;
    // once a drive has answered, below its address and picture, which then
    // stand where the text was.
    const int x = std::max(8, std::min(500, ui->Label22->parentWidget()->width() - ui->Label22->width() - 8));
    const bool driveShown =
        ui->Image2->isVisibleTo(this) || (ui->Label6->isVisibleTo(this) && !ui->Label6->text().isEmpty());
    const int y = driveShown ? ui->Image2->geometry().bottom() + 4 : 16;
    ui->Label22->move(x, y);
    ui->Button17->move(ui->Button17->x(), y + ui->Label22->height() + 3);
    ui->Label22->show();
    ui->Label22->raise();
}

void TForm1::hideSearching() {
    ui->Label22->hide();
}

void TForm1::setCancelVisible(bool on) {
    ui->Button17->setVisible(on);
    if (on) ui->Button17->raise();
}

void TForm1::setRetryVisible(bool on) {
    ui->Button11->setVisible(on);
}

void TForm1::showInterface(const QString& text) {
    ui->Label2->setText(withAddressWord(text, S.Language));
}

void TForm1::setInterfaceColour(const QString& colour) {
    setLabelColour(ui->Label2, colour);
}

void TForm1::showDriveAddress(const QString& address) {
    ui->Label6->setText(address);
}

void TForm1::setLinkImageVisible(bool on) {
    ui->Image2->setVisible(on);
}

void TForm1::hidePosition() {
    ui->Position->hide();
    ui->Label5->hide();
}

void TForm1::loadStarted() {
    ui->Label17->setText("0%");
    ui->Label17->show();
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    stopBlinking();
}

void TForm1::loadAbandoned() {
    stopBlinking();
    ui->Label3->hide();
    ui->ProgressBar1->hide();
    ui->Label17->hide();
}

void TForm1::offerSingleAddress(const QString& address) {
    ui->ComboBox1->addItem(address);
    ui->ListBox1->addItem(address);
    ui->ComboBox1->setCurrentIndex(0);
    ui->ListBox1->setCurrentRow(0);
}

void TForm1::showManualAddress(const QString& address) {
    Form2->showAddress(address);
}

void TForm1::showManualAddressBox() {
    Form2->showAddressBox(true);
}

void TForm1::reportError(const QString& text) {
    showError(text);
}

void TForm1::reportNotice(const QString& text) {
    // A field of its own beside the fixed line, so that neither covers the other.
    setNotice(text, text);
    NoticeTimer.start();
}

void TForm1::resetListCursors() {
    Params->resetCursors();
}

void TForm1::requestWholeList() {
    Params->List.scheduleWholeListRequest();
}

void TForm1::requestListChunks() {
    Params->queueChunkRequests();
}

void TForm1::reloadParameters() {
    Params->neulesen1Click();
}

void TForm1::scheduleProgramRead() {
    startUnlessRunning(programReadDelay);
}
