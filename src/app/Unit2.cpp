/*
 * Puts up a separate top-level window whose address box the main window fills, shows and reads,
 * and has its texts set again each time it is shown.
 */
#include "app/Unit2.h"

#include "app/Unit1.h"
#include "app/LanguageSwitch.h"
#include "ui_Unit2.h"

TForm2::TForm2(TForm1& main) : QWidget(nullptr, Qt::Window), ui(new Ui::TForm2), main_(main) {
    ui->setupUi(this);
    main_.applyInitialVisibility(this);
}

TForm2::~TForm2() { delete ui; }

void TForm2::showEvent(QShowEvent* event) {
    main_.Texts->Sprachauswahl_Form2();
    QWidget::showEvent(event);
}

void TForm2::showAddress(const QString& address) { ui->ComboBox1->setCurrentText(address); }

void TForm2::showAddressBox(bool on) {
    ui->ComboBox1->setVisible(on);
    ui->Label31->setVisible(on);
}

void TForm2::selectAddressIndex(int index) {
    // An index outside the list would clear the box's selection, so it is ignored.
    if (index >= 0 && index < ui->ComboBox1->count()) ui->ComboBox1->setCurrentIndex(index);
}

int TForm2::selectedAddressIndex() const { return ui->ComboBox1->currentIndex(); }
