#include "app/windows/Unit3.h"

#include "app/pages/PageSwitch.h"
#include "core/Shared.h"
#include "ui_Unit3.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {
constexpr int kDialogWidth = 321, kDialogWideWidth = 450, kDialogHeight = 103, kDialogWritingHeight = 203;
const char* const kYellow = "background-color: #FFFF00; color: black;";
const char* const kMenu = "background-color: palette(window); color: black;";
// A run of characters without a blank longer than this gets a place where
// the line may break, so that it never runs past the dialog's edge.
constexpr int kLongestRun = 40;

QString breakableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    int run = 0;
    for (QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > kLongestRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}
}

// The main window is its parent, so that it always stands above it and
// never hides behind a window that is disabled while it is shown. It stays
// usable itself while the main window is disabled (see changeEvent).
TOKBottomDlg::TOKBottomDlg(QWidget& main, const Shared& shared, WindowSteps steps)
    : QDialog(&main), ui(new Ui::TOKBottomDlg), S(shared), steps_(std::move(steps)) {
    ui->setupUi(this);
    // A message taller than the screen allows scrolls inside the dialog.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("MessageScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setGeometry(ui->Label1->geometry());
    scroll_->setWidget(ui->Label1);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

TOKBottomDlg::~TOKBottomDlg() {
    delete ui;
}

void TOKBottomDlg::changeEvent(QEvent* event) {
    // Disabling the main window disables its child windows as well; this
    // one must stay usable, or the queue it holds could never go on.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setEnabled(true);
    QDialog::changeEvent(event);
}

// Label1 grows with its text; the buttons and the icon stand below it, so
// that a long message (a rejected program line) is never cut off. Beyond
// what the screen holds, the text scrolls.
void TOKBottomDlg::placeControls(int width, int minHeight) {
    int labelWidth = width - 16;
    int labelHeight = std::max(41, ui->Label1->heightForWidth(labelWidth));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() * 2 / 3 : 600;
    int areaHeight = labelHeight;
    if (labelHeight > room) {
        areaHeight = room;
        labelWidth -= scroll_->verticalScrollBar()->sizeHint().width();
        labelHeight = ui->Label1->heightForWidth(labelWidth);
    }
    scroll_->setGeometry(8, 8, width - 16, areaHeight);
    ui->Label1->setGeometry(0, 0, labelWidth, labelHeight);
    ui->Label1->setMinimumSize(labelWidth, labelHeight);
    const int buttonsTop = 8 + areaHeight + 19;
    ui->OKBtn->move(ui->OKBtn->x(), buttonsTop);
    ui->CancelBtn->move(ui->CancelBtn->x(), buttonsTop);
    ui->Image1->move(8, buttonsTop - 8);
    const int height = std::max(minHeight, buttonsTop + ui->OKBtn->height() + 10);
    setFixedSize(width, height);
}

void TOKBottomDlg::showMessage(const QString& message, const QString& title) {
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setWindowTitle(title);
    ui->Label1->setText(breakableText(text));
    ui->Label1->setStyleSheet(kMenu);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ui->Image1->show();
    ui->CancelBtn->hide();
    ui->OKBtn->move(129, ui->OKBtn->y());
    placeControls(message.size() > 45 ? kDialogWideWidth : kDialogWidth,
                  steps_.writingNoticeShown() ? kDialogWritingHeight : kDialogHeight);
    steps_.pages.setWindowEnabled(false);
    steps_.disableManualWindow();
    // Stays usable while the main window is disabled.
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::showQuestion() {
    steps_.applyQuestionTexts();
    ui->Label1->setStyleSheet(kYellow);
    ui->Image1->hide();
    ui->OKBtn->move(79, ui->OKBtn->y());
    placeControls(kDialogWidth, kDialogHeight);
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::OKBtnClick() {
    hide();
    if (S.DialogMessageMode) {
        ui->Image1->hide();
        ui->OKBtn->move(79, ui->OKBtn->y());
        ui->Label1->setStyleSheet(kYellow);
        steps_.messageConfirmed();
    } else {
        steps_.overwriteConfirmed();
    }
}

void TOKBottomDlg::CancelBtnClick() {
    hide();
    steps_.overwriteCancelled();
}

void TOKBottomDlg::closeBox() {
    if (isHidden()) return;
    if (S.DialogMessageMode)
        OKBtnClick();
    else
        CancelBtnClick();
}

void TOKBottomDlg::reject() {
    closeBox();
}

void TOKBottomDlg::closeEvent(QCloseEvent* event) {
    closeBox();
    event->accept();
}
