#include "app/Unit3.h"

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "ui_Unit3.h"

#include <QCloseEvent>
#include <QStyle>

// No parent: the main window is disabled while a message is shown, and a
// child window would be disabled with it.
TOKBottomDlg::TOKBottomDlg(TForm1& main) : QDialog(nullptr), ui(new Ui::TOKBottomDlg), main_(main) {
    ui->setupUi(this);
    main_.applyInitialVisibility(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TOKBottomDlg::~TOKBottomDlg() { delete ui; }

void TOKBottomDlg::showMessage(const QString& message, const QString& title) {
    setWindowTitle(title);
    ui->Label1->setText(message);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ui->Image1->show();
    ui->CancelBtn->hide();
    main_.setEnabled(false);
    main_.Form2->setEnabled(false);
    // Stays usable while the main window is disabled.
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::confirm() {
    hide();
    if (main_.S.DialogMessageMode) main_.messageDialogConfirmed();
}

void TOKBottomDlg::OKBtnClick() { confirm(); }

void TOKBottomDlg::CancelBtnClick() { confirm(); }

void TOKBottomDlg::reject() { confirm(); }

void TOKBottomDlg::closeEvent(QCloseEvent* event) {
    confirm();
    event->accept();
}
