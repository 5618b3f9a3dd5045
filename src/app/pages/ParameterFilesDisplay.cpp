#include "app/pages/ParameterFilesDisplay.h"

#include "app/LanguageSwitch.h"
#include "app/pages/ParameterPage.h"
#include "app/Unit1.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QFileDialog>
#include <QMessageBox>

ParameterFilesDisplay::ParameterFilesDisplay(TForm1& form)
    : QObject(&form), Sets(form.S, form.link, form.Poll, form.Params->Grid, *this), f(form) {}

bool ParameterFilesDisplay::portOpen() const {
    return f.Serial1 && f.Serial1->Active();
}

bool ParameterFilesDisplay::confirmReset(const QString& question) {
    return QMessageBox::question(&f, f.windowTitle(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool ParameterFilesDisplay::confirmResetWarning(const QString& warning) {
    return QMessageBox::warning(&f, f.windowTitle(), warning, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

QString ParameterFilesDisplay::chooseSaveFile(const QString& filter) {
    QFileDialog dialog(&f, f.ui->ParameterSpeichern1->text().remove('&'), QStringLiteral("*.par"), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("par"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

QString ParameterFilesDisplay::chooseOpenFile(const QString& filter) {
    QFileDialog dialog(&f, f.ui->Parameterffnen1->text().remove('&'), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("par"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void ParameterFilesDisplay::showFullView() {
    f.Params->ffnen1Click();
}

void ParameterFilesDisplay::showFileName(const QString& label) {
    f.ui->Label7->setText(label);
}

void ParameterFilesDisplay::showLoadedPage(const QString& label, bool transferButton) {
    auto* ui = f.ui;
    const std::initializer_list<QWidget*> hidden{
        ui->StringGrid1, ui->Memo2,           ui->Shape1,  ui->Shape2,  ui->Button4, ui->Button16, ui->Button12,
        ui->Button14,    ui->Liste_Speichern, ui->Button1, ui->Button2, ui->Label9,  ui->Label10,  ui->Label11};
    for (QWidget* w : hidden) w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->StringGrid2, ui->Button5, ui->Button3, ui->Label7}) w->show();
    ui->Button8->setVisible(transferButton);
    ui->Label7->setText(label);
}

void ParameterFilesDisplay::applyLanguage() {
    f.Texts->Sprachauswahl(f.S.Language, 0);
    f.Params->showGrid();
}

void ParameterFilesDisplay::reloadList() {
    f.Params->neulesen1Click();
}

void ParameterFilesDisplay::showError(const QString& text) {
    f.showError(text);
}

void ParameterFilesDisplay::showNotice(const QString& text) {
    f.ShownMessages << text;
    auto* box = new QMessageBox(QMessageBox::Warning, f.windowTitle(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(&f, &QObject::destroyed, box, &QWidget::close);
    box->show();
}

void ParameterFilesDisplay::stopTrace() {
    f.traceStopSequence();
    f.ui->Label9->hide();
    f.ui->Label10->hide();
}

void ParameterFilesDisplay::transferStarted() {
    f.ui->Label8->show();
    f.setEnabled(false);
}

void ParameterFilesDisplay::transferEnded() {
    f.stopBlinking();
    f.ui->Label4->hide();
    f.ui->Label8->hide();
    f.setEnabled(true);
}

void TForm1::wireParameterFiles() {
    auto* d = new ParameterFilesDisplay(*this);
    Files = d;
    ParameterSets& sets = d->Sets;
    QObject::connect(ui->Button3, &QAbstractButton::clicked, d, [&sets] { sets.Button3Click(); });
    QObject::connect(ui->Button8, &QAbstractButton::clicked, d, [&sets] { sets.Button8Click(); });
    QObject::connect(ui->ResetParameter1, &QAction::triggered, d, [&sets] { sets.ResetParameter1Click(); });
    QObject::connect(ui->ParameterSpeichern1, &QAction::triggered, d, [&sets] { sets.ParameterSpeichern1Click(); });
    QObject::connect(ui->Parameterffnen1, &QAction::triggered, d, [&sets] { sets.Parameterffnen1Click(); });
    // The last assignment of a full transfer (and the "quit" of a download).
    link.setHandler(rkParameterTransfer, [&sets](const Reply& r) { return sets.transferReply(r); });
}
