// The about picture and the firmware version display of the Info menu.
#include "app/ManualConfig.h"
#include "app/ShowWidgets.h"
#include "app/Unit1.h"
#include "ui_Unit1.h"

// The picture covers the views; Timer6 takes it away and shows again what it hid.
void TForm1::Brenka1Click() {
    showSplash(true);
    if (!ui->Memo2->isHidden()) {
        setShown({ui->Memo2, ui->Button5, ui->Button16, ui->Liste_Speichern, ui->Button4, ui->Button1, ui->Button2,
                  ui->Button12, ui->Label11, ui->Label23, ui->Label24, ui->Label25, ui->Label26, ui->Shape1,
                  ui->Shape2},
                 false);
        SplashHidEditor = true;
    } else if (!ui->StringGrid2->isHidden()) {
        setShown({ui->Label7, ui->StringGrid2, ui->Button5, ui->Button3}, false);
        SplashHidParameters = true;
    }
    if (!ui->MemoRxD->isHidden()) {
        setShown({ui->Button13, ui->Button18, ui->MemoRxD, ui->MemoTxD}, false);
        SplashHidTerminal = true;
    }
    setShown({ui->BitBtn1, ui->BitBtn2, ui->BitBtn3, ui->Label5, ui->Position}, false);
    titlePictureTimer.start(4000);
}

// Shown for four seconds in place of the interface text; the end of the
// address prompt ends it.
void TForm1::DRIXVersion1Click() {
    ui->Label18->show();
    ui->Label18->raise();
    ui->Label2->hide();
    ui->Label6->hide();
    Manual->Logic.endPromptAfter(4000);
}

void TForm1::wireAbout() {
    QObject::connect(ui->Brenka1, &QAction::triggered, this, [this] { Brenka1Click(); });
    QObject::connect(ui->DRIXVersion1, &QAction::triggered, this, [this] { DRIXVersion1Click(); });
}
