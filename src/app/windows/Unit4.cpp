/*
 * A parentless pop-up whose timer, once started, stops after its first timeout, hides the window
 * and calls onHidden if set.
 */
#include "app/windows/Unit4.h"

#include "ui_Unit4.h"

TForm4::TForm4() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TForm4) {
    ui->setupUi(this);
    Timer1.setInterval(5000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TForm4::~TForm4() {
    delete ui;
}

void TForm4::Timer1Timer() {
    Timer1.stop();
    hide();
    if (onHidden) onHidden();
}
