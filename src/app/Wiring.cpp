// Signal connections of the main window, in one place. Qt's name-based
// auto-connection would look for on_Button9_clicked and silently miss the
// handler names used here.
#include "app/Unit1.h"

#include "connection/DeviceSearch.h"
#include "app/ManualConfig.h"
#include "app/pages/ParameterPage.h"
#include "app/pages/ParameterEditorDisplay.h"
#include "app/pages/ParameterFilesDisplay.h"
#include "app/EncoderDisplay.h"
#include "app/pages/ProgramPage.h"
#include "app/pages/TerminalPage.h"
#include "app/MasterDisplay.h"
#include "app/HelpDisplay.h"
#include "app/pages/TrafficLogDisplay.h"
#include "app/pages/LivePlotWindow.h"
#include "app/CompareWindow.h"
#include "app/ScreenPlacement.h"
#include "app/StopKeys.h"
#include "app/windows/Unit3.h"
#include "app/windows/Unit2.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"
#include "ui_Unit4.h"
#include "app/windows/Unit4.h"
#include "app/windows/ManualDisplay.h"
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
    // The parent owns the filter, so callers create it with new and keep no pointer. Without
    // onEscape the stored function stays empty.
    EnterFilter(QObject* parent, std::function<void()> onEnter, std::function<void()> onEscape = {})
        : QObject(parent), onEnter_(std::move(onEnter)), onEscape_(std::move(onEscape)) {}
    // Sees each event before the watched widget does. Returning true ends the key press here, so
    // the box does not act on it as well; other events go on to the widget through the base class.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto key = static_cast<QKeyEvent*>(event)->key();
            // Key_Return is the main Enter key and Key_Enter the one on the number pad, so both
            // are tested.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
            // An empty std::function must not be called, as it would throw. Where no Escape
            // handler was given, the key therefore keeps its normal effect in the widget.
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

// Objects dereferenced right here must exist before the call: Editor, Params, Form2 and Form4
// among them, so wireParameterPage has to run earlier. What stands only inside a lambda is looked
// up when its signal arrives. The order of the calls at the end counts too: wireCompareWindow
// needs Files from wireParameterFiles, and wireManualOperation connects the trace step only if
// wireProgramDisplay has already made Program.
void TForm1::wireControls() {
    // Only the window's own timers; the others' owners wire theirs.
    const auto onTimer = [this](QTimer& t, auto handler) { connect(&t, &QTimer::timeout, this, handler); };
    onTimer(busyBlink, [this] { Timer2Timer(); });
    onTimer(titlePictureTimer, [this] { Timer6Timer(); });
    onTimer(messageDialogOpener, [this] { Timer13Timer(); });
    onTimer(programReadDelay, [this] { Timer20Timer(); });

    // The triggered signal also carries a checked flag; Qt drops it for handlers that take no
    // parameter. With this as context, the connections end with the window.
    const auto onAction = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    onAction(ui->Beenden2, [this] { Beenden2Click(); });
    onAction(ui->Deutsch1, [this] { Deutsch1Click(); });
    onAction(ui->english1, [this] { english1Click(); });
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
        // The activated signal comes only from a choice by the user, not from a row set by code. A
        // choice that arrives when the box is already hidden is ignored.
        if (!ui->ComboBox2->isHidden()) Manual->ComboBox2Exit();
    });
    ui->ComboBox2->installEventFilter(new EnterFilter(
        this, [this] { Manual->ComboBox2Exit(); }, [this] { Manual->portChoiceCancelled(); }));
    connect(ui->ListBox1, &QListWidget::itemClicked, this, [this] { Manual->ListBox1DblClick(); });
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Manual->ListBox1DblClick(); });
    connect(ui->ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        // A row picked with the mouse is passed on as a Return key, so it takes the same path as
        // Enter caught by the filter below. A disabled box confirms nothing.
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

// Gives ManualConfig its widgets and the steps it may ask of the window. Search and SerStdDlg1 are
// dereferenced at once and must exist before this call, while Form2 is reached only when one of
// the steps runs.
void TForm1::makeInterfaceConfiguration() {
    // Named initializers have to stand in the order in which Controls declares its members, so a
    // new entry goes to the matching place and not simply to the end.
    ManualConfig::Controls controls{.portList = ui->ComboBox2,
                                    .portFrame = ui->GroupBox1,
                                    .portCaption = ui->Label21,
                                    .settingsHint = ui->Label16,
                                    .addressList = ui->ListBox1,
                                    .addressEntry = ui->ComboBox1,
                                    .addressPrompt = ui->Label15,
                                    .versionNotice = ui->Label18,
                                    .interfaceLine = ui->Label2,
                                    .driveAddress = ui->Label6};
    Manual = std::make_unique<ManualConfig>(
        session, *Search, controls,
        ManualConfig::WindowSteps{
            .notices = *this,
            .pages = *this,
            .lineSettings = *SerStdDlg1,
            .showInterface = [this](const QString& text) { showInterface(text); },
            .setInterfaceColour = [this](const QString& colour) { setInterfaceColour(colour); },
            .closeEditor = [this] { Button5Click(); },
            // The manual window is made after this; it exists when these are asked.
            .manualAddressRow = [this] { return Form2->selectedAddressIndex(); },
            .chooseManualAddressRow = [this](int row) { Form2->selectAddressIndex(row); },
            .showManualAddress = [this](const QString& address) { Form2->showAddress(address); }});
}

void TForm1::makeMessageDialog() {
    // The dialog reaches the rest of the program through these functions. Form2 and Program are
    // looked up when a function is called, so they may be made after the dialog, but they have to
    // exist before it is first used.
    OKBottomDlg = new TOKBottomDlg(*this, S,
                                   {.pages = *this,
                                    .writingNoticeShown = [this] { return ui->Label4->isVisible(); },
                                    .disableManualWindow = [this] { Form2->setEnabled(false); },
                                    .applyQuestionTexts = [this] { Sprachauswahl_unit3(); },
                                    .messageConfirmed =
                                        [this] {
                                            messageDialogConfirmed();
                                            // isVisible also asks whether the parents are shown,
                                            // so the focus moves to the program text only when the
                                            // user can see it.
                                            if (ui->Memo2->isVisible()) ui->Memo2->setFocus();
                                        },
                                    .overwriteConfirmed = [this] { Program->overwriteConfirmed(); },
                                    .overwriteCancelled = [this] { Program->overwriteCancelled(); }});
    applyInitialVisibility(OKBottomDlg);
}

// Serves both the menu entry and the encoder set-up, so both open the terminal by the same path.
// Term is set in wireTerminal and is not checked here.
void TForm1::Terminal1Click() {
    Term->Logic.open();
}
void TForm1::Button13Click() {
    Term->Logic.close();
}
void TForm1::Button18Click() {
    Term->Logic.togglePolling();
}

void TForm1::wireTerminal() {
    // Beside the parameter grid, or beside the program editor's buttons when
    // the editor is shown.
    const auto leftEdge = [this] {
        // isHidden asks for the widget's own state, so the answer also holds before the main
        // window is shown. With Button4 at x 10 and 160 wide, the terminal starts at 10 + 160 + 2
        // = 172.
        if (!ui->Memo2->isHidden()) return ui->Button4->x() + ui->Button4->width() + 2;
        return ui->StringGrid2->x() + ui->StringGrid2->width();
    };
    auto* d = new TerminalPage(*this, session, {ui->Button13, ui->Button18, ui->MemoTxD, ui->MemoRxD}, leftEdge, *this);
    Term = d;
    // The page is the context object of these connections, so they end with it and cannot call
    // into a deleted terminal.
    QObject::connect(ui->Terminal1, &QAction::triggered, d, [this] { Terminal1Click(); });
    QObject::connect(ui->Button13, &QAbstractButton::clicked, d, [this] { Button13Click(); });
    QObject::connect(ui->Button18, &QAbstractButton::clicked, d, [this] { Button18Click(); });
}

// The parameter page and its editor, before the other windows: what they
// reach of those is looked up when it is used.
void TForm1::wireParameterPage() {
    ParameterPage::Widgets page;
    page.grid = ui->StringGrid2;
    page.title = ui->Label7;
    page.close = ui->Button5;
    page.storeInDrive = ui->Button3;
    page.transfer = ui->Button8;
    page.loadNotice = ui->Label3;
    page.percent = ui->Label17;
    page.progress = ui->ProgressBar1;
    page.programFrames = {ui->Shape1, ui->Shape2};
    page.programText = ui->Memo2;
    page.programControls = {ui->StringGrid1, ui->Liste_Speichern, ui->Button4, ui->Button1,
                            ui->Button2,     ui->Button16,        ui->Label11};
    page.traceButtons = {ui->Button12, ui->Button14};
    page.traceNotes = {ui->Label9, ui->Label10};
    page.positionDisplay = {ui->Position, ui->Label5};
    page.viewButtons = {ui->BitBtn1, ui->BitBtn2, ui->BitBtn3};
    page.searchButton = ui->Button11;
    page.terminal = {ui->MemoTxD, ui->MemoRxD, ui->Button13, ui->Button18};
    // The collected widgets are moved into the page, so every field has to be filled above this
    // call and page must not be used after it. The three window steps are matched by position:
    // texts, wait messages, then layout. Exchanging two of them would still compile.
    Params = std::make_unique<ParameterPage>(session, Search->listLoadWatchdog, *this, std::move(page), *this, *this,
                                             ParameterPage::WindowSteps{
                                                 [this] { Sprachauswahl(S.Language, 1); },
                                                 [this] { placeWaitMessages(); },
                                                 [this] { Fenster_Justieren(); },
                                             });
    Params->List.listRequestDelay.setObjectName(QStringLiteral("Timer15"));

    ParameterEditorDisplay::Widgets editor;
    editor.grid = ui->StringGrid2;
    editor.area = centralWidget();
    editor.valueBox = ui->GroupBox2;
    editor.valueField = ui->Edit1;
    editor.list = ui->RadioGroup1;
    editor.boxes = ui->GroupBox1;
    // The left column's boxes, then the right one's.
    editor.bitBoxes = {ui->CheckBox1,  ui->CheckBox2,  ui->CheckBox3,  ui->CheckBox4,  ui->CheckBox5,  ui->CheckBox6,
                       ui->CheckBox7,  ui->CheckBox8,  ui->CheckBox10, ui->CheckBox11, ui->CheckBox12, ui->CheckBox13,
                       ui->CheckBox14, ui->CheckBox15, ui->CheckBox16, ui->CheckBox17};
    // The names skip number 6, so place and name part from there on: index 5 is RadioGroup7.
    // RadioGroup1 is also handed over as editor.list, so hiding or disabling it in one role shows
    // in the other.
    editor.radioGroups = {ui->RadioGroup1, ui->RadioGroup2, ui->RadioGroup3, ui->RadioGroup4, ui->RadioGroup5,
                          ui->RadioGroup7, ui->RadioGroup8, ui->RadioGroup9, ui->RadioGroup10};
    editor.maskPanels = {ui->Panel2, ui->Panel3};
    editor.actions = ui->Panel1;
    editor.ok = ui->Button9;
    editor.cancel = ui->Button10;
    editor.besideGrid = {ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6, ui->Label6};
    editor.lockedControls = {ui->Button3, ui->Button5, ui->Button8};
    // Menus of the menu bar are switched through their entry there.
    editor.lockedEntries = {ui->Sprache1->menuAction(),
                            ui->Datei1->menuAction(),
                            ui->Parameter1->menuAction(),
                            ui->Manuell1,
                            ui->Achse1,
                            ui->Terminal1,
                            ui->Beenden2};
    // The editor works on the page made above, so Params has to come first.
    Editor = std::make_unique<ParameterEditorDisplay>(*this, session, *Params, std::move(editor), *this, *this,
                                                      ShownMessages, SmallGroupHeight, [this](bool on) {
                                                          // The manual window may not be made yet when the
                                                          // editor calls this, hence the test. Once it exists,
                                                          // it is switched on and off together with the
                                                          // editor's requests.
                                                          if (Form2) Form2->setEnabled(on);
                                                      });
}

void TForm1::wireParameterFiles() {
    auto* d = new ParameterFilesDisplay(
        *this, session, *Params,
        {ui->ParameterSpeichern1, ui->Parameterffnen1, ui->Label8, ui->Label4, {ui->Label9, ui->Label10}}, *this, *this,
        ShownMessages, [this] { Sprachauswahl(S.Language, 0); });
    Files = d;
    // The lambdas below keep a reference into the display. The button and menu connections end
    // with d, their context object, but the handler given to link has no such tie, so d has to
    // live as long as link can deliver replies.
    ParameterSets& sets = d->Sets;
    QObject::connect(ui->Button3, &QAbstractButton::clicked, d, [&sets] { sets.storeInEeprom(); });
    QObject::connect(ui->Button8, &QAbstractButton::clicked, d, [&sets] { sets.writeAllRows(); });
    QObject::connect(ui->ResetParameter1, &QAction::triggered, d, [&sets] { sets.resetToDefaults(); });
    QObject::connect(ui->ParameterSpeichern1, &QAction::triggered, d, [&sets] { sets.saveToFile(); });
    QObject::connect(ui->Parameterffnen1, &QAction::triggered, d, [&sets] { sets.loadFromFile(); });
    // The last assignment of a full transfer (and the "quit" of a download).
    link.setHandler(rkParameterTransfer, [&sets](const Reply& r) { return sets.transferReply(r); });
}

void TForm1::programLineTimedOut() {
    // The text is picked when the time runs out, so it follows the language set at that moment and
    // not the one at the start of the transfer.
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
        // BitBtn1Click sets the flag before it starts the first read. If that read asks for the
        // editor view again, the request ends here instead of starting a second read.
        if (!EditorOpenedOnce) BitBtn1Click();
    };
    // This call returns before the user has answered. The answer comes later through the dialog's
    // overwriteConfirmed or overwriteCancelled, so the page must not go on writing straight after
    // asking.
    doors.askOverwrite = [this] { OKBottomDlg->showQuestion(); };
    Program = std::make_unique<ProgramPage>(session, widgets, *this, *this, std::move(doors));
    // Set only when Program exists. The places that start a read through onReadProgram test it
    // first, so until now such a read is simply left out.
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
    // Connected after Status is set, because Timer3Timer uses the pointer without testing it.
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
    // A message or the parameter editor can have disabled this window, and showing it would not
    // enable it again.
    Form2->setEnabled(true);
    // Hidden first, so that it comes up freshly activated.
    if (Form2->isVisible()) Form2->hide();
    Form2->show();
    // Showing a window does not ensure that it lies on top or has the keyboard, so raising and
    // activating are asked for separately.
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
    // The key works while this window is the active one. The manual window is a top-level window
    // without a parent, so F1 pressed there does not arrive here.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, d, [d] { d->F1(); });
}

void TForm1::ON1Click() {
    Master->Logic.switchOn();
}
void TForm1::OFF1Click() {
    Master->Logic.switchOff();
}

void TForm1::wireMasterMode() {
    // A menu is switched as a widget, as the other menus are.
    MasterDisplay::Controls controls{
        ui->ON1,
        ui->OFF1,
        ui->Label19,
        ui->Button5,
        {ui->Achse1, ui->Manuell1, ui->DRIXffnen1, ui->neulesen1, ui->Automatisch1, ui->ManuellKonfigurieren1},
        {ui->Sprache1, ui->Button18, ui->Liste_Speichern, ui->Button1, ui->Button4, ui->Button3, ui->Button8,
         ui->Button2, ui->Button9, ui->BitBtn3}};
    // The last argument lets the display start and stop the window's blinking without knowing its
    // timer: true starts it, false stops it. The controls are moved in and must not be used
    // afterwards.
    auto* d = new MasterDisplay(this, session, std::move(controls), *Form2,
                                [this](bool on) { on ? startBlinking() : stopBlinking(); });
    Master = d;
    QObject::connect(ui->ON1, &QAction::triggered, d, [this] { ON1Click(); });
    QObject::connect(ui->OFF1, &QAction::triggered, d, [this] { OFF1Click(); });
}

void TForm1::wireEncoderSetup() {
    auto* d =
        new EncoderDisplay(this, session, Params->Grid, *Form4, *this,
                           {[this] { Terminal1Click(); }, [this] { Button13Click(); }, [this] { Params->showGrid(); }});
    Encoder = d;
    // Refers to a member of the display, so the lambdas below are good only as long as d exists.
    EncoderAutoSetup& setup = d->Setup;
    setup.queryTimer.setObjectName(QStringLiteral("Timer17"));
    QObject::connect(ui->EncoderAutoset1, &QAction::triggered, d, [this, &setup] {
        // A new set-up replaces the last result; its pop-up must not end the new one's start.
        if (!S.EncoderSetupActive) {
            // Stopped before the pop-up is hidden, so that the old result's timer cannot fire into
            // the new set-up. While a set-up is active this block is skipped, and the click goes
            // straight to EncoderAutoset1Click.
            Form4->Timer1.stop();
            Form4->hide();
        }
        setup.EncoderAutoset1Click();
    });
    Form4->onHidden = [&setup] { setup.popupClosed(); };
    // The handler returns the result of encoderReply to link. The watcher after it returns nothing
    // and only looks on; it passes on real answers, so other status events do not reach the
    // set-up.
    link.setHandler(rkEncoderQuery, [&setup](const Reply& r) { return setup.encoderReply(r.text); });
    link.addWatcher(rkStatus, [&setup](const Reply& r) {
        if (r.event == Reply::Answer) setup.statusAnswer(r.text);
    });
}

void TForm1::wireTrafficLog() {
    auto* d = new TrafficLogDisplay(*this, session, *this);
    Traffic = d;
    // The dock area is given first, so the log has a place in the window to return to when the
    // user docks it.
    addDockWidget(Qt::BottomDockWidgetArea, d);
    // Floating, so that the window's own layout stays as it is.
    d->setFloating(true);
    // Sized after it floats, because a docked widget gets its size from the window's layout.
    d->resize(900, 360);
    d->hide();
    // Each block of bytes is recorded with its direction. S.AccessValue is read anew for each
    // block, so a change during the session counts from the next block on.
    link.setTap([d, this](bool sent, const QByteArray& bytes) {
        d->Log.record(sent ? TrafficDirection::Sent : TrafficDirection::Received, bytes, S.AccessValue);
    });
    // Qt's own entry for the dock: it shows and hides the log, and its check mark follows when the
    // log is closed by its own button.
    ui->Info1->addAction(d->toggleViewAction());
}

void TForm1::wireLivePlot() {
    auto* plot = new LivePlotWindow(*this, S, *this);
    Plot = plot;
    // The button is a child of the manual window, which therefore deletes it. Its place counts
    // from that window's corner, and its right edge lies at 684 + 110 = 794.
    auto* open = new QPushButton(Form2);
    open->setObjectName(QStringLiteral("ButtonPlot"));
    open->setGeometry(684, 8, 110, 25);
    // Its caption comes with the manual window's texts.
    QObject::connect(open, &QPushButton::clicked, plot, [plot, this] {
        // Done at each opening, so a language changed while the plot was closed is taken up.
        plot->applyLanguage();
        // Only a plot that is not on the screen gets placed; one already open stays where the user
        // has moved it.
        if (!plot->isVisible()) keepInsideScreen(plot, plot->pos(), this);
        plot->show();
        plot->raise();
        plot->activateWindow();
    });
}

void TForm1::wireCompareWindow() {
    auto* w = new CompareWindow(*this, S, *Params, *Search, Files->Sets);
    Compare = w;
    // Adding an action to a menu does not make the menu its owner, so the window is given as the
    // parent and deletes it.
    auto* entry = new QAction(this);
    entry->setObjectName(QStringLiteral("Vergleichen1"));
    ui->Parameter1->addAction(entry);
    // The entry is made without a text, so the compare window has to know it before applyLanguage
    // is called.
    w->MenuEntry = entry;
    w->applyLanguage();
    QObject::connect(entry, &QAction::triggered, w, [w, this] {
        // connectedEntriesEnabled does not switch this entry, and the parameter menu stays usable
        // offline, so the connection is tested at the click. Without one, the user gets the error
        // and the window stays as it was.
        if (!S.Connected) {
            showError(OwnText{"Keine DRIX verbunden.", "No DRIX connected."}.in(S.Language));
            return;
        }
        w->show();
        w->raise();
        w->activateWindow();
    });
}
