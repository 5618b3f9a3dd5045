#include "app/Unit1.h"

#include "app/CloseGuard.h"
#include "app/Colours.h"
#include "app/InitialVisibility.h"
#include "app/TitlePicture.h"
#include "app/windows/Unit2.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit4.h"
#include "connection/DeviceSearch.h"
#include "app/EncoderDisplay.h"
#include "app/ManualConfig.h"
#include "app/windows/ManualDisplay.h"
#include "app/pages/ParameterPage.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/pages/ProgramPage.h"
#include "serial/Serial.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"
#include "util/Cp1252.h"

#include <QTranslator>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

TForm1::TForm1(QWidget* parent, bool runFormCreate) : QMainWindow(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    applyInitialVisibility(this);
    placeInterfaceStatus();
    fitControlsToTexts();
    setEnabled(false);
    createSerialSettingsDialog();
    // The search and the manual configuration own their timers.
    Search = std::make_unique<DeviceSearch>(S, link, Poll, Serial1, SerPort1);
    Search->setView(this);
    Search->RememberLastSearch = true;
    makeInterfaceConfiguration();
    createTimers();
    titlePictureTimer.start();  // the title picture goes after four seconds

    link.setView(this);

    wireParameterPage();

    // The other windows exist before start-up runs, so that nothing it
    // reaches is missing.
    Form2 = new TForm2(session, Params->Grid,
                       {.addressIndex = [this] { return ui->ListBox1->currentRow(); },
                        .setAddress = [this](const QString& address) { ui->ComboBox1->setCurrentText(address); },
                        .confirmAddress = [this] { Manual->ComboBox1KeyPress(Qt::Key_Return); },
                        .gridChanged = [this] { Params->showGrid(); },
                        .applyLanguage = [this] { Sprachauswahl_Form2(); }});
    makeMessageDialog();
    Form4 = new TForm4();

    initPictureResources();
    const QImage title = loadTitlePicture();
    if (!title.isNull()) ui->Image1->setPixmap(QPixmap::fromImage(title));

    // The fixed line of the status bar; passing notices cover it for a while.
    fixedLine_ = new QLabel(kFixedLineText.in(S.Language));
    fixedLine_->setObjectName(QStringLiteral("FixedLine"));
    fixedLine_->setMinimumWidth(1);
    fixedLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->StatusBar1->addWidget(fixedLine_, 1);
    NoticeField = new QLabel;
    NoticeField->setObjectName(QStringLiteral("NoticeField"));
    ui->StatusBar1->addPermanentWidget(NoticeField);
    NoticeTimer.setSingleShot(true);
    NoticeTimer.setInterval(15000);
    connect(&NoticeTimer, &QTimer::timeout, this, [this] { setNotice(QString(), QString()); });
    wireControls();
    Closing =
        new CloseGuard(session, Program->Control, Files->Sets,
                       {*this, *this, [this] { return ShownMessages.size(); }, [this] { OKBottomDlg->OKBtnClick(); }});
    registerReplyHandlers();
    if (runFormCreate) FormCreate();
}

TForm1::~TForm1() {
    // The editors' focus handlers reach the subsystems: the focus leaves
    // while they still exist, not while the window's widgets are torn down.
    if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w)) w->clearFocus();
    stopAllTimers();
    link.stopWatchdogs();
    Poll.cycleTimer.stop();
    Serial1->setActive(false);
    SerPort1->setActive(false);
    delete Form2;
    delete OKBottomDlg;
    delete Form4;
    delete ui;
}

void TForm1::createTimers() {
    // The object names are the layout's; the intervals the window's own.
    const std::pair<QTimer*, const char*> named[] = {{&busyBlink, "Timer2"},
                                                     {&titlePictureTimer, "Timer6"},
                                                     {&messageDialogOpener, "Timer13"},
                                                     {&programReadDelay, "Timer20"},
                                                     // the search's and the interface configuration's
                                                     {&Search->scanTimer, "Timer1"},
                                                     {&Search->listLoadWatchdog, "Timer11"},
                                                     {&Search->directConnectWait, "Timer12"},
                                                     {&Manual->Logic.AddressPromptEnd, "Timer14"},
                                                     {&Search->addressQueryTimer, "Timer16"}};
    for (auto [t, name] : named) t->setObjectName(QLatin1String(name));
    busyBlink.setInterval(300);
    titlePictureTimer.setInterval(4000);
    messageDialogOpener.setInterval(10);
    programReadDelay.setInterval(100);
}

void TForm1::stopAllTimers() {
    for (QTimer* t : {&busyBlink, &titlePictureTimer, &messageDialogOpener, &programReadDelay}) t->stop();
    Search->stopTimers();
    Manual->Logic.AddressPromptEnd.stop();
    if (Params) Params->List.listRequestDelay.stop();
    if (Status) Status->Polling.positionAnimation.stop();
    if (Encoder) Encoder->Setup.queryTimer.stop();
    if (Program) {
        Program->Control.traceStepTimer.stop();
        Program->Control.writeNoticeTimer.stop();
    }
}

void TForm1::createSerialSettingsDialog() {
    SerStdDlg1 = new TSerStdDlg(this);
    SerStdDlg1->setSerial(Serial1);
}

void TForm1::applyInitialVisibility(QWidget* top) {
    ::applyInitialVisibility(top);
}

void TForm1::showError(const QString& text, const QString& title) {
    ShownMessages << text;
    // Without a parent, so that a box shown while the window is disabled
    // can still be confirmed.
    auto* box = new QMessageBox(QMessageBox::Critical, title.isEmpty() ? windowTitle() : title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: while a box is read, Stop (F12) must still reach the windows.
    box->setWindowModality(Qt::NonModal);
    connect(this, &QObject::destroyed, box, &QWidget::close);
    box->show();
    turnBox_ = box;
    QTimer::singleShot(0, this, [this] { turnBox_ = nullptr; });
}

void TForm1::showAlarm(const QString& text) {
    showError(text);
    QMessageBox* box = turnBox_;
    if (!box) return;
    box->setObjectName(QStringLiteral("AlarmBox"));
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->show();
    box->raise();
    box->activateWindow();
    QApplication::alert(box);
    beep();
}

void TForm1::addToError(const QString& text) {
    // What the same event brought up (a watchdog's error, then the commands
    // it could not send) is told in one box, not a stack of them.
    if (!turnBox_) {
        showError(text);
        return;
    }
    ShownMessages.last() += QStringLiteral("\n\n") + text;
    turnBox_->setText(ShownMessages.last());
}

void TForm1::setNotice(const QString& text, const QString& tip) {
    NoticeField->setText(text);
    NoticeField->setToolTip(tip);
    // A notice beside the fixed line would leave neither whole.
    fixedLine_->setVisible(text.isEmpty());
}

void TForm1::Timer13Timer() {
    messageDialogOpener.stop();
    OKBottomDlg->showMessage(cp1252::decode(S.RxText), S.text(191));
}

void TForm1::messageDialogConfirmed() {
    setEnabled(true);
    Form2->setEnabled(true);
    // A write the controller refused shows its old value again.
    Editor->editor().restorePreviousValue();
    link.messageConfirmed();
}

void TForm1::beep() {
    QApplication::beep();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    beep();
    QMainWindow::mousePressEvent(event);
}
