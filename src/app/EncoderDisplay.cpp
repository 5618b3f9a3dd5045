#include "app/EncoderDisplay.h"

#include "app/ParameterListForm.h"
#include "app/Unit1.h"
#include "app/Unit4.h"
#include "ui_Unit1.h"
#include "ui_Unit4.h"

EncoderDisplay::EncoderDisplay(TForm1& form)
    : QObject(&form),
      Setup(form.S, form.Params->Grid, *this, [&form](const Command& c) { form.link.send(c.text, c.kind); }), f(form) {}

void EncoderDisplay::openTerminal() {
    f.Terminal1Click();
}

void EncoderDisplay::closeTerminal() {
    f.Button13Click();
}

void EncoderDisplay::showResult(const QString& text) {
    TForm4* popup = f.Form4;
    popup->ui->Label1->setText(text);
    popup->setEnabled(true);
    popup->adjustSize();
    // Over the middle of the main window, where the user looks.
    QRect r = popup->frameGeometry();
    r.moveCenter(f.frameGeometry().center());
    popup->move(r.topLeft());
    popup->show();
    popup->raise();
    popup->Timer1.start();
}

void EncoderDisplay::gridChanged() {
    f.Params->showGrid();
}

void EncoderDisplay::holdLinkWatchdog() {
    f.link.connectionWatchdog.stop();
    f.link.connectionWatchdog.setInterval(10000);
    watchdogPause_ = f.link.pauseWatchdog();
}

void EncoderDisplay::resumeLink() {
    watchdogPause_.release();
    f.Poll.resume();
    f.link.connectionWatchdog.start(10000);
}

bool EncoderDisplay::headIsEncoderQuery() const {
    const Command* head = f.Queue.head();
    return head && head->kind == rkEncoderQuery;
}

bool EncoderDisplay::commandsWaiting() const {
    return !f.Queue.empty();
}

void EncoderDisplay::releaseQueueHead() {
    f.S.RxText.clear();
    f.link.advanceQueue();
}

void TForm1::wireEncoderSetup() {
    auto* d = new EncoderDisplay(*this);
    Encoder = d;
    EncoderAutoSetup& setup = d->Setup;
    setup.queryTimer.setObjectName(QStringLiteral("Timer17"));
    QObject::connect(ui->EncoderAutoset1, &QAction::triggered, d, [this, &setup] {
        // A new set-up replaces the last result; its pop-up must not end the new one's start.
        if (!S.EncoderSetupActive) {
            Form4->Timer1.stop();
            Form4->hide();
        }
        setup.EncoderAutoset1Click();
    });
    Form4->onHidden = [&setup] { setup.popupClosed(); };
    link.setHandler(rkEncoderQuery, [&setup](const Reply& r) { return setup.encoderReply(r.text); });
    link.addWatcher(rkStatus, [&setup](const Reply& r) {
        if (r.event == Reply::Answer) setup.statusAnswer(r.text);
    });
}
