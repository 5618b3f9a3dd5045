// The status poll and the manual operation window in the main window: the
// poll's timers and reply readers, the menu item that opens the window, and
// what the poll shows in both windows.
#include "app/windows/ManualDisplay.h"
#include "app/LivePlotWindow.h"

#include "app/pages/ProgramPage.h"
#include "app/Unit1.h"
#include "app/windows/Unit2.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QFont>

ManualDisplay::ManualDisplay(TForm1& form) : QObject(&form), Polling(form.S, form.link, form.Poll), f(form) {
    Polling.setView(this);
}

void TForm1::wireManualOperation() {
    Status = new ManualDisplay(*this);
    Status->Polling.positionAnimation.setObjectName(QStringLiteral("Timer4"));
    connect(&Poll.cycleTimer, &QTimer::timeout, this, [this] { Timer3Timer(); });
    connect(ui->Manuell1, &QAction::triggered, this, [this] { Manuell1Click(); });
    Status->Polling.registerHandlers();
    // "In position" ends a traced motion command: the trace's step buttons come back.
    if (Program) Status->Polling.inPositionStep = [this] { Program->Control.inPositionStep(); };
}

void TForm1::Timer3Timer() {
    Status->Polling.Timer3Timer();
}

void TForm1::Timer4Timer() {
    Status->Polling.animatePosition();
}

void TForm1::Manuell1Click() {
    setProperty("helpContext", 1);
    Form2->setEnabled(true);
    // Hidden first, so that it comes up freshly activated.
    if (Form2->isVisible()) Form2->hide();
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

namespace {
QLabel* image(Ui::TForm1* ui, int n) {
    switch (n) {
    case 2: return ui->Image2;
    case 3: return ui->Image3;
    case 4: return ui->Image4;
    case 5: return ui->Image5;
    case 6: return ui->Image6;
    default: return nullptr;
    }
}
}

void ManualDisplay::showStatus(const manual::StatusDisplay& d) {
    Ui::TForm1* ui = f.ui;
    Ui::TForm2* manual = f.Form2->ui;
    // The live plot, when open, takes every status it can draw.
    if (f.Plot) f.Plot->feed(d);
    if (d.position) {
        ui->Label5->setText(*d.position);
        manual->Label5->setText(*d.position);
    }
    if (d.analogue) manual->Label30->setText(*d.analogue);
    if (d.inPosition) {
        if (*d.inPosition) {
            for (int n : {4, 5, 6}) image(ui, n)->hide();
            manual->Label1->setText(QString::fromLatin1(manual::kInPositionText));
        } else {
            manual->Label1->clear();
        }
    }
    if (d.error) manual->Label2->setText(d.error->shown(f.S));
    if (d.warning) manual->Label3->setText(d.warning->shown(f.S));
    if (d.inputs) {
        QLabel* inputs[8] = {manual->I1, manual->I2, manual->I3, manual->I4,
                             manual->I5, manual->I6, manual->I7, manual->I8};
        for (int i = 0; i < 8; ++i) inputs[i]->setText((*d.inputs)[i] ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (d.output) {
        QLabel* states[4] = {manual->Label40, manual->Label41, manual->Label42, manual->Label43};
        QPushButton* buttons[4] = {manual->Out1, manual->Out2, manual->Out3, manual->Out4};
        const int i = d.output->number - 1;
        if (i >= 0 && i < 4) {
            states[i]->setText(d.output->on ? QStringLiteral("1") : QStringLiteral("0"));
            QFont font = buttons[i]->font();
            font.setBold(d.output->on);
            buttons[i]->setFont(font);
        }
    }
    if (d.driveOn) {
        if (*d.driveOn) {
            ui->Image3->show();
            ui->Image2->hide();
        } else {
            ui->Image2->show();
            for (int n : {3, 4, 5, 6}) image(ui, n)->hide();
        }
    }
    if (d.programRunning) ui->Label20->setVisible(*d.programRunning);
}

void ManualDisplay::showAnimationStep(const manual::AnimationStep& step) {
    if (QLabel* l = image(f.ui, step.hide)) l->hide();
    if (QLabel* l = image(f.ui, step.show)) l->show();
}

bool ManualDisplay::mainWindowEnabled() const {
    return f.isEnabled();
}

void ManualDisplay::clearTerminal() {
    f.ui->MemoRxD->clear();
}
