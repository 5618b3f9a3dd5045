/*
 * Runs one dialog in two modes, a message or a yellow question, and hands the answer to the main
 * window. Both modes share the label, picture and buttons, so each show method restyles them
 * before placeControls sets the size. When the dialog is answered, S.DialogMessageMode decides
 * where the answer goes; it is only read here, so it has to match the show method that was called.
 */
#include "app/Unit3.h"

#include "app/LanguageSwitch.h"
#include "app/ProgramDisplay.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "ui_Unit1.h"
#include "ui_Unit3.h"

#include <QCloseEvent>
#include <QStyle>

namespace {
constexpr int kWidth = 321, kWideWidth = 450, kHeight = 103, kWritingHeight = 203;
const char* const kYellow = "background-color: #FFFF00; color: black;";
const char* const kMenu = "background-color: palette(window); color: black;";
}

// No parent: the main window is disabled while a message is shown, and a
// child window would be disabled with it.
TOKBottomDlg::TOKBottomDlg(TForm1& main) : QDialog(nullptr), ui(new Ui::TOKBottomDlg), main_(main) {
    ui->setupUi(this);
    main_.applyInitialVisibility(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TOKBottomDlg::~TOKBottomDlg() { delete ui; }

// Label1 grows with its text; the buttons and the icon stand below it, so
// that a long message (a rejected program line) is never cut off.
void TOKBottomDlg::placeControls(int width, int minHeight) {
    const int labelWidth = width - 16;
    const int labelHeight = std::max(41, ui->Label1->heightForWidth(labelWidth));
    ui->Label1->setGeometry(8, 8, labelWidth, labelHeight);
    // With the lowest label height the buttons stand at 8 + 41 + 19 = 68; a label 100 high moves
    // them to 127.
    const int buttonsTop = 8 + labelHeight + 19;
    ui->OKBtn->move(ui->OKBtn->x(), buttonsTop);
    ui->CancelBtn->move(ui->CancelBtn->x(), buttonsTop);
    ui->Image1->move(8, buttonsTop - 8);
    const int height = std::max(minHeight, buttonsTop + ui->OKBtn->height() + 10);
    setFixedSize(width, height);
}

void TOKBottomDlg::showMessage(const QString& message, const QString& title) {
    QString text = message;
    // Pairs go first: replacing single carriage returns first would turn each pair into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setWindowTitle(title);
    ui->Label1->setText(text);
    ui->Label1->setStyleSheet(kMenu);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ui->Image1->show();
    ui->CancelBtn->hide();
    ui->OKBtn->move(129, ui->OKBtn->y());
    // The length of the unchanged message decides: 45 characters keep the width of 321, 46 give
    // 450.
    placeControls(message.size() > 45 ? kWideWidth : kWidth, main_.ui->Label4->isVisible() ? kWritingHeight : kHeight);
    main_.setEnabled(false);
    main_.Form2->setEnabled(false);
    // Stays usable while the main window is disabled.
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::showQuestion() {
    main_.Texts->Sprachauswahl_unit3();
    ui->Label1->setStyleSheet(kYellow);
    ui->Image1->hide();
    ui->OKBtn->move(79, ui->OKBtn->y());
    placeControls(kWidth, kHeight);
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::OKBtnClick() {
    // Hidden before the answer is passed on, so that a dialog shown again by that step stays open.
    hide();
    if (main_.S.DialogMessageMode) {
        ui->Image1->hide();
        ui->OKBtn->move(79, ui->OKBtn->y());
        ui->Label1->setStyleSheet(kYellow);
        main_.messageDialogConfirmed();
        if (main_.ui->Memo2->isVisible()) main_.ui->Memo2->setFocus();
    } else {
        main_.Program->overwriteConfirmed();
    }
}

void TOKBottomDlg::CancelBtnClick() {
    hide();
    main_.Program->overwriteCancelled();
}

void TOKBottomDlg::closeBox() {
    // The buttons hide the dialog first, so closing it afterwards does not answer a second time.
    if (isHidden()) return;
    if (main_.S.DialogMessageMode)
        OKBtnClick();
    else
        CancelBtnClick();
}

void TOKBottomDlg::reject() { closeBox(); }

void TOKBottomDlg::closeEvent(QCloseEvent* event) {
    closeBox();
    event->accept();
}
