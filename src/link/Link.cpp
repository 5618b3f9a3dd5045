// The main window's side of the command queue and the link watchdogs.
#include "app/Unit1.h"
#include "serial/COMManager.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

void TForm1::rawWrite(const QByteArray& text) {
    if (Serial1) BytesWritten += Serial1->WriteText(text);
}

void TForm1::Senden_Zeichensatz(const QByteArray& text, ReplyKind kind) {
    Queue.append(text, kind);
}

void TForm1::Liste_aktualisieren() {
    const Senden_Zeichenliste* next = Queue.advance();
    if (next && next->Kind == rkProgramLine) {
        startTimer(7);
        if (S.ProgramWriteActive) stopTimer(9);
    }
}

void TForm1::clearQueue() {
    Queue.clear();
}

// Program-line watchdog: a download line went unanswered.
void TForm1::Timer7Timer() {
    stopTimer(7);
    rawWrite("#" + S.DriveAddress + "quit\r");
    S.RxText = "Fehler beim \xDC" "bertragen des Programm in die DRIX";
    showError(QString::fromLatin1(S.RxText));
    stopTimer(2);
    ui->Label4->hide();
    ui->Label8->hide();
    startTimer(3);
    S.PollingActive = true;
    setEnabled(true);
    clearQueue();
}

// Address-probe watchdog: the newly chosen address did not answer.
void TForm1::Timer8Timer() {
    stopTimer(8);
    S.RxText.clear();
    S.Connected = false;
    stopTimer(3);
    S.PollingActive = false;
    ui->Label6->clear();
    Timer10Timer();
}

// Connection watchdog: no complete answer in time.
void TForm1::Timer9Timer() {
    if (S.EncoderSetupActive) return;
    setLabelColour(ui->Label2, "red");
    ui->Label2->setText(S.text(74));
    ui->Position->hide();
    ui->Label5->hide();
    ui->Image2->hide();
    ui->Label6->clear();
    S.DriveCount = 0;
    S.SavedDriveAddress = S.DriveAddress;
    S.DriveAddress.clear();
    stopTimer(9);
    startTimer(10);
    ui->Label4->hide();
    ui->Label3->hide();
    ui->ProgressBar1->hide();
    ui->Label8->hide();
    clearQueue();
}

// Reconnect probe: each tick replaces the probe in flight by a fresh one.
void TForm1::Timer10Timer() {
    // A port whose device vanished (adapter unplugged, controller restarted)
    // is opened again, so that the probe can find the drive when it is back.
    if (!Serial1->Active() && Serial1->COMPort() > 0) {
        COMManager().RefreshPorts();
        Serial1->setActive(true);
        if (Serial1->Active()) SerPort1->setActive(true);
    }
    Queue.forgetTail();
    S.RxText.clear();
    Senden_Zeichensatz("#" + S.SavedDriveAddress + "\r", rkReconnectProbe);
}

void TForm1::restartConnectionWatchdog() {
    if (!Queue.empty() && Queue.Sent == watchdogHead_ && timer(9)->isActive()) return;
    watchdogHead_ = Queue.Sent;
    stopTimer(9);
    startTimer(9);
}

void TForm1::addressProbeAcknowledged() {
    S.Connected = true;
    Queue.PendingCount = 0;
    startTimer(3);
    S.PollingActive = true;
    ui->Label6->setText(QString::fromLatin1(S.DriveAddress));
    stopTimer(8);
}

void TForm1::reconnectProbeAcknowledged() {
    S.Connected = true;
    stopTimer(10);
    S.DriveCount = 1;
    ui->Button11->hide();
    startTimer(3);
    S.PollingActive = true;
    S.DriveAddress = S.SavedDriveAddress;
    setLabelColour(ui->Label2, QString());
    ui->Label2->setText(S.InterfaceText);
    ui->Image2->show();
    setLabelColour(ui->Label6, QString());
    ui->Label6->setText(QString::fromLatin1(S.DriveAddress));
    Senden_Zeichensatz("#" + S.SavedDriveAddress + "p1035=0\r");
}
