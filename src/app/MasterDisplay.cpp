#include "app/MasterDisplay.h"

#include "app/Unit1.h"
#include "ui_Unit1.h"

MasterDisplay::MasterDisplay(QObject* parent, DriveSession& session, Ui::TForm1& ui, QWidget& manualWindow,
                             std::function<void(bool)> blink)
    : QObject(parent), Logic(
                           session.S, session.Poll, [&session] { session.link.clearQueue(); },
                           [&session](const QByteArray& t) { session.link.rawWrite(t); },
                           [&session](bool on) { session.link.setRelay(on); }, *this),
      session_(session), ui_(ui), manualWindow_(manualWindow), blink_(std::move(blink)) {}

void MasterDisplay::showMasterRunning(bool on) {
    ui_.ON1->setVisible(!on);
    ui_.OFF1->setVisible(on);
    ui_.Label19->setVisible(on);
    if (on) {
        TForm1::setLabelColour(ui_.Label19, QStringLiteral("aqua"));
        // Left of the close button, which stays usable.
        TForm1::fitLabel(ui_.Label19, ui_.Button5->x() - 4 - ui_.Label19->x(), 15);
        ui_.Label19->raise();
    }
    blink_(on);  // Label19 blinks
}

void MasterDisplay::setMasterLockedControlsEnabled(bool on) {
    auto* ui = &ui_;
    for (QAction* a :
         {ui->Achse1, ui->Manuell1, ui->DRIXffnen1, ui->neulesen1, ui->Automatisch1, ui->ManuellKonfigurieren1})
        a->setEnabled(on);
    // A menu is switched as a widget, as the other menus are.
    ui->Sprache1->setEnabled(on);
    for (QWidget* w :
         {static_cast<QWidget*>(ui->Button18), static_cast<QWidget*>(ui->Liste_Speichern),
          static_cast<QWidget*>(ui->Button1), static_cast<QWidget*>(ui->Button4), static_cast<QWidget*>(ui->Button3),
          static_cast<QWidget*>(ui->Button8), static_cast<QWidget*>(ui->Button2), static_cast<QWidget*>(ui->Button9),
          static_cast<QWidget*>(ui->BitBtn3)})
        w->setEnabled(on);
}

void MasterDisplay::hideManualWindow() {
    if (manualWindow_.isVisible()) manualWindow_.hide();
}

void MasterDisplay::stopWatchdog() {
    session_.link.connectionWatchdog.stop();
}
