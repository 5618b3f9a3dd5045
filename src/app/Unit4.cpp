/*
 * Builds a pop-up window that has a title but no close button.
 */
#include "app/Unit4.h"

#include "ui_Unit4.h"

TForm4::TForm4() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TForm4) {
    ui->setupUi(this);
}

TForm4::~TForm4() { delete ui; }
