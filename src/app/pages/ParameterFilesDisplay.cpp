/*
 * Gives ParameterSets its user interface. Sets runs the commands and calls back through
 * ParameterSetsView; this class answers with dialogs and message boxes or hands the call on to the
 * parameter page, the surrounding window or the notices. A transfer is bracketed by
 * transferStarted() and transferEnded(), between which the window is out of use.
 */
#include "app/pages/ParameterFilesDisplay.h"

#include "app/WindowNotices.h"
#include "app/pages/PageSwitch.h"
#include "app/pages/ParameterPage.h"
#include "session/DriveSession.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>

// Sets is the first member, so it receives *this before window_ and the other references are
// bound; its constructor must not call back into the view.
ParameterFilesDisplay::ParameterFilesDisplay(QWidget& window, DriveSession& session, ParameterPage& page,
                                             Widgets widgets, PageSwitch& pages, WindowNotices& notices,
                                             QStringList& shownMessages, std::function<void()> applyTexts)
    : QObject(&window), Sets(session.S, session.link, session.Poll, page.Grid, *this), window_(window),
      session_(session), page_(page), w_(std::move(widgets)), pages_(pages), notices_(notices),
      shownMessages_(shownMessages), applyTexts_(std::move(applyTexts)) {}

bool ParameterFilesDisplay::portOpen() const {
    return session_.Serial1.Active();
}

bool ParameterFilesDisplay::confirmReset(const QString& question) {
    // No is the default button, so pressing Enter at once doesn't confirm; only an explicit Yes
    // returns true.
    return QMessageBox::question(&window_, window_.windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool ParameterFilesDisplay::confirmResetWarning(const QString& warning) {
    return QMessageBox::warning(&window_, window_.windowTitle(), warning, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Ok;
}

QString ParameterFilesDisplay::chooseSaveFile(const QString& filter) {
    // The menu caption serves as the title without its '&' shortcut marks, so "&Save" would read
    // "Save".
    QFileDialog dialog(&window_, w_.saveEntry->text().remove('&'), QStringLiteral("*.par"), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "motor" becomes "motor.par". Cancelling
    // returns an empty string.
    dialog.setDefaultSuffix(QStringLiteral("par"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

QString ParameterFilesDisplay::chooseOpenFile(const QString& filter) {
    QFileDialog dialog(&window_, w_.openEntry->text().remove('&'), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file that already exists can be accepted.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("par"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

void ParameterFilesDisplay::showFullView() {
    page_.ffnen1Click();
}

void ParameterFilesDisplay::showFileName(const QString& label) {
    page_.setTitle(label);
}

void ParameterFilesDisplay::showLoadedPage(const QString& label, bool transferButton) {
    page_.showLoadedFile(label, transferButton);
}

void ParameterFilesDisplay::applyLanguage() {
    applyTexts_();
    page_.showGrid();
}

void ParameterFilesDisplay::reloadList() {
    page_.neulesen1Click();
}

void ParameterFilesDisplay::showError(const QString& text) {
    notices_.showError(text);
}

void ParameterFilesDisplay::showNotice(const QString& text) {
    shownMessages_ << text;
    // Shown without waiting, so the caller carries on while the box is open. It has no parent and
    // therefore deletes itself on closing; the connection below closes it along with the window,
    // which it would otherwise outlive.
    auto* box = new QMessageBox(QMessageBox::Warning, window_.windowTitle(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(&window_, &QObject::destroyed, box, &QWidget::close);
    box->show();
}

void ParameterFilesDisplay::stopTrace() {
    pages_.traceStopSequence();
    for (QWidget* w : w_.traceNotes) w->hide();
}

void ParameterFilesDisplay::transferStarted() {
    // Each call needs a later transferEnded(), also when the transfer fails, or the window stays
    // disabled.
    w_.transferNotice->show();
    pages_.setWindowEnabled(false);
}

void ParameterFilesDisplay::transferEnded() {
    pages_.stopBlinking();
    // Hidden here as well, because the end of a transfer also clears the notice of a program
    // download.
    w_.programWriteNotice->hide();
    w_.transferNotice->hide();
    pages_.setWindowEnabled(true);
}
