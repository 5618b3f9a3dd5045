// What the status poll shows in the main window and in the manual
// operation window.
#include "app/windows/ManualDisplay.h"

#include "app/pages/PageSwitch.h"
#include "app/windows/Unit2.h"
#include "session/DriveSession.h"
#include "ui_Unit2.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>

// Polling gets this view only in the body, when the widgets and references its calls use are set.
// The session, both windows and the main window's labels are held by reference or pointer and must
// outlive this object.
ManualDisplay::ManualDisplay(QObject* parent, DriveSession& session, const MainWidgets& main, TForm2& manualWindow,
                             const PageSwitch& window, std::function<void(const manual::StatusDisplay&)> statusShown)
    : QObject(parent), Polling(session.S, session.link, session.Poll), S(session.S), main_(main), manual_(manualWindow),
      window_(window), statusShown_(std::move(statusShown)) {
    Polling.setView(this);
}

// Number 5 gives drivePictures[3]; numbers outside 2 to 6 give null. Callers with fixed numbers
// use the result unchecked, so those must stay in the range.
QLabel* ManualDisplay::picture(int n) const {
    return n >= 2 && n <= 6 ? main_.drivePictures[size_t(n - 2)] : nullptr;
}

// Each part of the status is optional, and a part that is not set leaves its display as it was.
// The callback gets the status first, even if no part is set.
void ManualDisplay::showStatus(const manual::StatusDisplay& d) {
    Ui::TForm2* manual = manual_.ui;
    if (statusShown_) statusShown_(d);
    if (d.position) {
        main_.position->setText(*d.position);
        manual->Label5->setText(*d.position);
    }
    if (d.analogue) manual->Label30->setText(*d.analogue);
    if (d.inPosition) {
        if (*d.inPosition) {
            // Reaching the position ends the motion frames; the off and on pictures are left to
            // the drive state below.
            for (int n : {4, 5, 6}) picture(n)->hide();
            manual->Label1->setText(QString::fromLatin1(manual::kInPositionText));
        } else {
            manual->Label1->clear();
        }
    }
    if (d.error) manual->Label2->setText(d.error->shown(S));
    if (d.warning) manual->Label3->setText(d.warning->shown(S));
    if (d.inputs) {
        QLabel* inputs[8] = {manual->I1, manual->I2, manual->I3, manual->I4,
                             manual->I5, manual->I6, manual->I7, manual->I8};
        for (int i = 0; i < 8; ++i) inputs[i]->setText((*d.inputs)[i] ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (d.output) {
        QLabel* states[4] = {manual->Label40, manual->Label41, manual->Label42, manual->Label43};
        QPushButton* buttons[4] = {manual->Out1, manual->Out2, manual->Out3, manual->Out4};
        // Outputs count from 1, so output 4 is index 3. Other numbers are ignored.
        const int i = d.output->number - 1;
        if (i >= 0 && i < 4) {
            states[i]->setText(d.output->on ? QStringLiteral("1") : QStringLiteral("0"));
            QFont font = buttons[i]->font();
            font.setBold(d.output->on);
            buttons[i]->setFont(font);
        }
    }
    // Switching on leaves the motion frames alone, since showAnimationStep() may be showing one;
    // switching off hides them all.
    if (d.driveOn) {
        if (*d.driveOn) {
            picture(3)->show();
            picture(2)->hide();
        } else {
            picture(2)->show();
            for (int n : {3, 4, 5, 6}) picture(n)->hide();
        }
    }
    if (d.programRunning) main_.programRunning->setVisible(*d.programRunning);
}

// Hides before it shows, so a step naming the same picture twice leaves it visible. Numbers
// without a picture change nothing.
void ManualDisplay::showAnimationStep(const manual::AnimationStep& step) {
    if (QLabel* l = picture(step.hide)) l->hide();
    if (QLabel* l = picture(step.show)) l->show();
}

bool ManualDisplay::mainWindowEnabled() const {
    return window_.windowEnabled();
}

void ManualDisplay::clearTerminal() {
    main_.terminal->clear();
}
