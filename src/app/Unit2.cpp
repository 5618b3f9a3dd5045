#include "app/Unit2.h"

#include "app/Unit1.h"
#include "texts/LanguageSwitch.h"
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
