// Signal connections of the main window, in one place. Qt's name-based
// auto-connection would look for on_Button9_clicked and silently miss the
// handler names used here.
#include "app/Unit1.h"

#include "connection/DeviceSearch.h"
#include "app/ManualConfig.h"
#include "app/ParameterListForm.h"
#include "app/LanguageSwitch.h"
#include "app/ParameterEditorDisplay.h"
#include "app/ParameterFilesDisplay.h"
#include "app/EncoderDisplay.h"
#include "app/pages/ProgramPage.h"
#include "app/TerminalDisplay.h"
#include "app/MasterDisplay.h"
#include "app/HelpDisplay.h"
#include "app/TrafficLogDisplay.h"
#include "app/LivePlotWindow.h"
#include "app/CompareWindow.h"
#include "app/ScreenPlacement.h"
#include "app/StopKeys.h"
#include "app/windows/ManualDisplay.h"
#include "app/windows/Unit2.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"
#include "ui_Unit4.h"
#include "app/Unit4.h"
#include "app/Unit3.h"
#include "texts/LinkTexts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace {
// Enter in the address box confirms the address, as a key press would;
// Escape, where given, calls its own handler.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter, std::function<void()> onEscape = {})
        : QObject(parent), onEnter_(std::move(onEnter)), onEscape_(std::move(onEscape)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
            if (key == Qt::Key_Escape && onEscape_) {
                onEscape_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
    std::function<void()> onEscape_;
};

}

void TForm1::wireControls() {
    // Only the window's own timers; the others' owners wire theirs.
    const auto onTimer = [this](QTimer& t, auto handler) { connect(&t, &QTimer::timeout, this, handler); };
    onTimer(busyBlink, [this] { Timer2Timer(); });
    onTimer(titlePictureTimer, [this] { Timer6Timer(); });
    onTimer(messageDialogOpener, [this] { Timer13Timer(); });
    onTimer(programReadDelay, [this] { Timer20Timer(); });

    const auto onAction = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    onAction(ui->Beenden2, [this] { Beenden2Click(); });
    onAction(ui->Deutsch1, [this] { Texts->Deutsch1Click(); });
    onAction(ui->english1, [this] { Texts->english1Click(); });
    onAction(ui->Automatisch1, [this] { Search->Automatisch1Click(); });
    onAction(ui->ManuellKonfigurieren1, [this] { Manual->ManuellKonfigurieren1Click(); });
    onAction(ui->Achse1, [this] { Manual->Achse1Click(); });
    onAction(ui->neulesen1, [this] { Params->neulesen1Click(); });
    onAction(ui->nachFunktionSortieren1, [this] { Params->nachFunktionSortieren1Click(); });
    onAction(ui->ffnen1, [this] { Params->ffnen1Click(); });

    const auto onClick = [this](QAbstractButton* b, auto handler) {
        connect(b, &QAbstractButton::clicked, this, handler);
    };
    onClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    onClick(ui->BitBtn2, [this] { BitBtn2Click(); });
    onClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    onClick(ui->Button5, [this] { Button5Click(); });
    onClick(ui->Button11, [this] { Search->Button11Click(); });
    onClick(ui->Button17, [this] { Search->Button17Click(); });
    Editor->wire();

    // The port list: an entry chosen (click or Enter) is taken; closing the
    // list without a choice leaves it open for one; Escape keeps the port.
    connect(ui->ComboBox2, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (!ui->ComboBox2->isHidden()) Manual->ComboBox2Exit();
    });
    ui->ComboBox2->installEventFilter(new EnterFilter(
        this, [this] { Manual->ComboBox2Exit(); }, [this] { Manual->portChoiceCancelled(); }));
    connect(ui->ListBox1, &QListWidget::itemClicked, this, [this] { Manual->ListBox1DblClick(); });
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Manual->ListBox1DblClick(); });
    connect(ui->ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (ui->ComboBox1->isEnabled()) Manual->ComboBox1KeyPress(Qt::Key_Return);
    });
    ui->ComboBox1->installEventFilter(new EnterFilter(this, [this] { Manual->ComboBox1KeyPress(Qt::Key_Return); }));
    wireParameterFiles();
    wireEncoderSetup();
    wireProgramDisplay();
    wireTerminal();
    wireMasterMode();
    wireHelp();
    wireAbout();
    wireTrafficLog();
    wireLivePlot();
    wireCompareWindow();
    wireManualOperation();
    wireStopKeys();
    watchPortDevice();
}

void TForm1::programLineTimedOut() {
    Program->Control.lineTimedOut(programLineTimedOutText(S.Language));
}

void TForm1::wireProgramDisplay() {
    const ProgramPage::Widgets widgets{.window = this,
                                       .editor = ui->Memo2,
                                       .caretLine = ui->Label23,
                                       .caretColumn = ui->Label26,
                                       .storedInFileLamp = ui->Shape2,
                                       .storedInDriveLamp = ui->Shape1,
                                       .title = ui->Label11,
                                       .readingNotice = ui->Label3,
                                       .writingNotice = ui->Label4,
                                       .parameterWritingNotice = ui->Label8,
                                       .position = ui->Label5,
                                       .traceButton = ui->Button12,
                                       .stepButton = ui->Button14,
                                       .currentCommand = ui->Label12,
                                       .traceNote = ui->Label13,
                                       .newProgram = ui->Fileffnen1,
                                       .openFile = ui->N1,
                                       .saveFile = ui->FileSpeichern1,
                                       .readFromDrive = ui->DRIXffnen1,
                                       .writeToDrive = ui->Liste_Speichern,
                                       .run = ui->Button1,
                                       .stop = ui->Button2,
                                       .executeLine = ui->Button4,
                                       .teachIn = ui->Button16};
    ProgramPage::Doors doors;
    doors.openEditorView = [this] {
        if (!EditorOpenedOnce) BitBtn1Click();
    };
    doors.askOverwrite = [this] { OKBottomDlg->showQuestion(); };
    Program = std::make_unique<ProgramPage>(session, widgets, *this, *this, std::move(doors));
    onReadProgram = [this] { Program->DRIXffnen1Click(); };
}

void TForm1::wireManualOperation() {
    const ManualDisplay::MainWidgets widgets{
        .position = ui->Label5,
        .programRunning = ui->Label20,
        .drivePictures = {ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6},
        .terminal = ui->MemoRxD};
    // The live plot, when open, takes every status it can draw.
    Status = new ManualDisplay(this, session, widgets, *Form2, *this, [this](const manual::StatusDisplay& d) {
        if (Plot) Plot->feed(d);
    });
    Status->Polling.positionAnimation.setObjectName(QStringLiteral("Timer4"));
    connect(&Poll.cycleTimer, &QTimer::timeout, this, [this] { Timer3Timer(); });
    connect(ui->Manuell1, &QAction::triggered, this, [this] { Manuell1Click(); });
    Status->Polling.registerHandlers();
    // "In position" ends a traced motion command: the trace's step buttons come back.
    if (Program) Status->Polling.inPositionStep = [this] { Program->Control.inPositionStep(); };
}

void TForm1::Timer3Timer() {
    Status->Polling.Timer3Timer();
}

void TForm1::Timer4Timer() {
    Status->Polling.animatePosition();
}

void TForm1::Manuell1Click() {
    setProperty("helpContext", 1);
    Form2->setEnabled(true);
    // Hidden first, so that it comes up freshly activated.
    if (Form2->isVisible()) Form2->hide();
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::Hilfedatei1Click() {
    Help->Hilfedatei1Click();
}

void TForm1::wireHelp() {
    auto* d = new HelpDisplay(*this, ui->StringGrid2, S, *this);
    Help = d;
    QObject::connect(ui->Hilfedatei1, &QAction::triggered, d, [this] { Hilfedatei1Click(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, d, [d] { d->F1(); });
}

void TForm1::ON1Click() {
    Master->Logic.ON1Click();
}
void TForm1::OFF1Click() {
    Master->Logic.OFF1Click();
}

void TForm1::wireMasterMode() {
    auto* d = new MasterDisplay(this, session, *ui, *Form2, [this](bool on) { on ? startBlinking() : stopBlinking(); });
    Master = d;
    QObject::connect(ui->ON1, &QAction::triggered, d, [this] { ON1Click(); });
    QObject::connect(ui->OFF1, &QAction::triggered, d, [this] { OFF1Click(); });
}

void TForm1::wireEncoderSetup() {
    auto* d =
        new EncoderDisplay(this, session, Params->Grid, *Form4, *this,
                           {[this] { Terminal1Click(); }, [this] { Button13Click(); }, [this] { Params->showGrid(); }});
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

void TForm1::wireTrafficLog() {
    auto* d = new TrafficLogDisplay(*this, session, *this);
    Traffic = d;
    addDockWidget(Qt::BottomDockWidgetArea, d);
    // Floating, so that the window's own layout stays as it is.
    d->setFloating(true);
    d->resize(900, 360);
    d->hide();
    link.setTap([d, this](bool sent, const QByteArray& bytes) {
        d->Log.record(sent ? TrafficDirection::Sent : TrafficDirection::Received, bytes, S.AccessValue);
    });
    ui->Info1->addAction(d->toggleViewAction());
}

void TForm1::wireLivePlot() {
    auto* plot = new LivePlotWindow(*this, S, *this);
    Plot = plot;
    auto* open = new QPushButton(Form2);
    open->setObjectName(QStringLiteral("ButtonPlot"));
    open->setGeometry(684, 8, 110, 25);
    // Its caption comes with the manual window's texts.
    QObject::connect(open, &QPushButton::clicked, plot, [plot, this] {
        plot->applyLanguage();
        if (!plot->isVisible()) keepInsideScreen(plot, plot->pos(), this);
        plot->show();
        plot->raise();
        plot->activateWindow();
    });
}

void TForm1::wireCompareWindow() {
    auto* w = new CompareWindow(*this, S, *Params, *Search, Files->Sets);
    Compare = w;
    auto* entry = new QAction(this);
    entry->setObjectName(QStringLiteral("Vergleichen1"));
    ui->Parameter1->addAction(entry);
    w->MenuEntry = entry;
    w->applyLanguage();
    QObject::connect(entry, &QAction::triggered, w, [w, this] {
        if (!S.Connected) {
            showError(OwnText{"Keine DRIX verbunden.", "No DRIX connected."}.in(S.Language));
            return;
        }
        w->show();
        w->raise();
        w->activateWindow();
    });
}
