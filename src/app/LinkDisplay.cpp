// What the link shows in the main window, and the answers this window reads
// itself (settings queries, version).
#include "app/Unit1.h"
#include "app/ManualConfig.h"

#include "app/windows/Unit2.h"
#include "connection/DeviceSearch.h"
#include "link/ReplyRules.h"
#include "app/pages/ParameterPage.h"
#include "service/VersionReader.h"
#include "app/pages/TerminalPage.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/TrafficLogDisplay.h"
#include "ui_Unit1.h"
#include "texts/LinkTexts.h"
#include "util/Cp1252.h"
#include "util/TimerStart.h"

#include <QPlainTextEdit>

void TForm1::pendingCountChanged(int n) {
    ui->Label14->setText(QString::number(n));
}

void TForm1::connectionLost() {
    setLabelColour(ui->Label2, "red");
    // "Verbindung unterbrochen" only where a drive's values were shown.
    ui->Label2->setText(Params->ListAddress.isEmpty() ? notConnectedText(S.Language) : S.text(74));
    ui->Position->hide();
    ui->Label5->hide();
    ui->Image2->hide();
    ui->Label6->clear();
    ui->Label4->hide();
    ui->Label3->hide();
    ui->ProgressBar1->hide();
    ui->Label8->hide();
    if (!Params->ListAddress.isEmpty()) Params->showValuesLive(false);
    Form2->showValuesLive(false);
}

void TForm1::addressProbeFailed() {
    ui->Label6->clear();
    Manual->Logic.driveSilent();
}

void TForm1::addressConfirmed() {
    ui->Label6->setText(QString::fromLatin1(S.DriveAddress));
    Manual->Logic.driveAnswered();
    // Another drive chosen: its own values, not the last drive's.
    if (!Params->ListAddress.isEmpty() && Params->ListAddress != S.DriveAddress) Params->neulesen1Click();
}

void TForm1::reconnected() {
    ui->Button11->hide();
    setLabelColour(ui->Label2, QString());
    showInterface(S.InterfaceText);
    ui->Image2->show();
    setLabelColour(ui->Label6, QString());
    ui->Label6->setText(QString::fromLatin1(S.DriveAddress));
    if (!Params->ListAddress.isEmpty()) Params->showValuesLive(true);
    Form2->showValuesLive(true);
    // The position went with the link; the title picture shows it itself
    // when it goes.
    if (ui->Image1->isHidden()) {
        ui->Position->show();
        ui->Label5->show();
    }
    portDeviceBack();
}

void TForm1::controllerMessage() {
    // The program's handlers have already ended a download that lost a label.
    messageDialogOpener.setInterval(10);
    startUnlessRunning(messageDialogOpener);
}

void TForm1::commandsNotSent(const QList<Command>& commands, int onLine) {
    addToError(notSentText(commands, onLine, S.Language));
}

void TForm1::urgentCommandUnanswered(const QByteArray& command) {
    showAlarm(urgentUnansweredText(command, S.Language));
}

void TForm1::lineNoise(const QByteArray& text) {
    if (Traffic) Traffic->lineNoise(text);
}

void TForm1::received(const QByteArray& piece, int clearAbove, bool onlyIfVisible) {
    Term->Logic.received(piece, clearAbove, onlyIfVisible);
}

void TForm1::registerReplyHandlers() {
    // P265 is the language stored in the drive, P1017 its listing format.
    link.setHandler(rkSettingQuery, [this](const Reply& r) {
        const QByteArray value = replyrules::valueOfLine(r.text);
        if (r.text.contains("P265")) {
            S.Language = value == "0" ? 1 : 2;
            Sprachauswahl(S.Language, 0);
        } else {
            S.P1017Is2 = value == "2";
        }
        return ReplyUse::Done;
    });
    // An editor value the drive refused (a message) or the link gave up
    // never reached the drive: the grid shows the old one again, after the
    // message is confirmed or at once.
    link.setHandler(rkEditorWrite, [this](const Reply& r) {
        switch (r.event) {
        case Reply::Message: S.EditorWriteFailed = true; break;
        case Reply::MessageConfirmed: S.EditorWriteFailed = false; break;
        case Reply::NotSent:
            S.EditorWriteFailed = true;
            Editor->editor().restorePreviousValue();
            break;
        default: break;
        }
        return ReplyUse::Wait;
    });
    link.setHandler(rkVersion, [this](const Reply& r) {
        const VersionAnswer v = readVersionAnswer(r.text, S.RS485Mode);
        if (!v.complete) return ReplyUse::Wait;
        ui->Label18->setText(v.labelText);
        S.FirmwareVersion = v.FirmwareVersion;
        S.P1028Text = v.P1028Text;
        S.ExtendedFirmware = v.ExtendedFirmware;
        return ReplyUse::Done;
    });
}
