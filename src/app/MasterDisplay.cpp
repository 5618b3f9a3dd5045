#include "app/MasterDisplay.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "ui_Unit1.h"

MasterDisplay::MasterDisplay(TForm1& form)
    : QObject(&form),
      Logic(
          form.S, form.Poll, [&form] { form.clearQueue(); }, [&form](const QByteArray& t) { form.rawWrite(t); },
          [&form](bool on) { form.link.setRelay(on); }, *this),
      f(form) {}

void MasterDisplay::showMasterRunning(bool on) {
    f.ui->ON1->setVisible(!on);
    f.ui->OFF1->setVisible(on);
    f.ui->Label19->setVisible(on);
    if (on) {
        TForm1::setLabelColour(f.ui->Label19, QStringLiteral("aqua"));
        // Left of the close button, which stays usable.
        TForm1::fitLabel(f.ui->Label19, f.ui->Button5->x() - 4 - f.ui->Label19->x(), 15);
        f.ui->Label19->raise();
        f.startBlinking();  // Label19 blinks
    } else {
        f.stopBlinking();
    }
}

void MasterDisplay::setMasterLockedControlsEnabled(bool on) {
    auto* ui = f.ui;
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
    if (f.Form2->isVisible()) f.Form2->hide();
}

void MasterDisplay::stopWatchdog() {
    f.link.connectionWatchdog.stop();
}

void TForm1::ON1Click() {
    Master->Logic.ON1Click();
}
void TForm1::OFF1Click() {
    Master->Logic.OFF1Click();
}

void TForm1::wireMasterMode() {
    auto* d = new MasterDisplay(*this);
    Master = d;
    QObject::connect(ui->ON1, &QAction::triggered, d, [this] { ON1Click(); });
    QObject::connect(ui->OFF1, &QAction::triggered, d, [this] { OFF1Click(); });
}
