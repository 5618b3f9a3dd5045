#pragma once
// The main window. Its handlers keep the names of the window's events; each
// one forwards to the subsystem that owns the logic.
#include "connection/SearchView.h"
#include "core/Shared.h"
#include "app/LabelStyle.h"
#include "app/WindowNotices.h"
#include "app/pages/PageSwitch.h"
#include "session/DriveSession.h"
#include "util/TimerStart.h"
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

namespace Ui {
class TForm1;
}
class TSerStdDlg;
class TForm2;
class TOKBottomDlg;
class TForm4;
class DeviceSearch;
class ManualConfig;
class QTranslator;
class ParameterPage;
class ParameterEditorDisplay;
class ParameterFilesDisplay;
class EncoderDisplay;
class ProgramPage;
class TerminalPage;
class MasterDisplay;
class HelpDisplay;
class TrafficLogDisplay;
class LivePlotWindow;
class CompareWindow;
class ManualDisplay;
class CloseGuard;
class QLabel;
class QWidget;

class TForm1 : public QMainWindow, public LinkView, public SearchView, public WindowNotices, public PageSwitch {
    Q_OBJECT
public:
    // runFormCreate false leaves the start-up sequence to the caller (tests).
    explicit TForm1(QWidget* parent = nullptr, bool runFormCreate = true);
    ~TForm1() override;

    Ui::TForm1* ui;
    // The connection to the drives, built as drix-cli builds it.
    DriveSession session;
    Shared& S = session.S;
    StatusPoll& Poll = session.Poll;
    Link& link = session.link;
    SendQueue& Queue = link.Queue;

    // The window's own timers; the others belong to the subsystem whose rule
    // they serve (the link, the poll, the search, the list, the program).
    QTimer busyBlink;            // Timer2, 300 ms: the waiting notices and Label19 blink
    QTimer titlePictureTimer;    // Timer6, 4000 ms: the title picture goes
    QTimer messageDialogOpener;  // Timer13: opens the controller-message dialog
    QTimer programReadDelay;     // Timer20, 100 ms: reads the program once connected
    // Starting a blink that runs does not restart its countdown.
    void startBlinking() override { startUnlessRunning(busyBlink); }
    void stopBlinking() override { busyBlink.stop(); }
    void setWindowEnabled(bool on) override { setEnabled(on); }
    bool windowEnabled() const override { return isEnabled(); }

    TSerial* const Serial1 = &session.Serial1;
    TSerPort* const SerPort1 = &session.SerPort1;
    TSerStdDlg* SerStdDlg1 = nullptr;

    TForm2* Form2 = nullptr;
    TOKBottomDlg* OKBottomDlg = nullptr;
    TForm4* Form4 = nullptr;

    std::unique_ptr<DeviceSearch> Search;
    std::unique_ptr<ManualConfig> Manual;
    std::unique_ptr<ParameterPage> Params;
    // The parameter editor beside the grid (Editor->editor() is its logic).
    std::unique_ptr<ParameterEditorDisplay> Editor;
    // Children of the window, made by wireParameterFiles and wireEncoderSetup.
    ParameterFilesDisplay* Files = nullptr;
    EncoderDisplay* Encoder = nullptr;
    // The line traffic view, made by wireTrafficLog.
    TrafficLogDisplay* Traffic = nullptr;
    // The live plot, opened from the manual operation window (wireLivePlot).
    LivePlotWindow* Plot = nullptr;
    // The compare view, opened from the Parameter menu (wireCompareWindow).
    CompareWindow* Compare = nullptr;
    // The status poll and what it shows (windows/ManualDisplay.cpp); a child of the window.
    ManualDisplay* Status = nullptr;
    // Asks before the window closes on a write that is still running.
    CloseGuard* Closing = nullptr;

    // Start-up and shutdown.
    void FormCreate();
    void init_daten();
    void INI_Prozedur();

    // The text catalogue on every window, and the German/English switch
    // (LanguageSwitch.cpp). Sprachauswahl's reloadDescriptions 1 reloads the
    // description files, any other value relabels the grid.
    void init_Texte();
    void Sprachauswahl(int language, int reloadDescriptions);
    void Sprachauswahl_Form2();
    void Sprachauswahl_unit3();
    void Deutsch1Click();
    void english1Click();
    void Timer6Timer();
    void Beenden2Click();
    void beep();
    bool SplashHidEditor = false;
    bool SplashHidParameters = false;
    bool SplashHidTerminal = false;
    bool ViewSwitchFlag = false;
    bool HeightAdjusted = false;
    bool KeepParameterView = false;
    bool EditorOpenedOnce = false;

    // The link's handlers and routines, kept under their window names.
    void clearQueue() { link.clearQueue(); }
    void rawWrite(const QByteArray& text) { link.rawWrite(text); }
    void Timer7Timer() { link.abortProgramDownload(); }
    void Timer8Timer() { link.giveUpAddressProbe(); }
    void Timer9Timer() { link.declareConnectionLost(); }
    void Timer10Timer() { link.sendReconnectProbe(); }
    void restartConnectionWatchdog() { link.restartConnectionWatchdog(); }
    void Timer13Timer();
    void messageDialogConfirmed();

    // The status poll and the manual operation window (Wiring.cpp).
    void wireManualOperation();
    void Timer3Timer();
    void Timer4Timer();
    void Manuell1Click();

    // What the link shows in this window.
    void pendingCountChanged(int n) override;
    void programLineTimedOut() override;
    void connectionLost() override;
    void addressProbeFailed() override;
    void addressConfirmed() override;
    void reconnected() override;
    void controllerMessage() override;
    void commandsNotSent(const QList<Command>& commands, int onLine) override;
    void urgentCommandUnanswered(const QByteArray& command) override;
    void lineNoise(const QByteArray& text) override;
    void received(const QByteArray& piece, int clearAbove, bool onlyIfVisible) override;

    // What the device search shows in this window (SearchDisplay.cpp, SettingsDisplay.cpp).
    void setSearchControlsEnabled(bool on, bool includeMaster) override;
    void setMasterEnabled(bool on) override;
    bool masterMenuAllowed() const;
    void setOfflineMenus() override;
    void hideDrivePages() override;
    void enableWindow() override;
    void connectionInitialising() override;
    void adjustWindow() override;
    void fitWindowAfterSearch() override;
    void restoreViews() override;
    void restartStartUp() override;
    void resetData() override;
    void clearAddressList() override;
    void showSearching(const QString& text) override;
    void hideSearching() override;
    void setCancelVisible(bool on) override;
    void setRetryVisible(bool on) override;
    void showInterface(const QString& text) override;
    void setInterfaceColour(const QString& colour) override;
    void showDriveAddress(const QString& address) override;
    void setLinkImageVisible(bool on) override;
    void hidePosition() override;
    void loadStarted() override;
    void loadAbandoned() override;
    void addAddressChoice(const QString& address) override;
    void offerSingleAddress(const QString& address) override;
    void showAddressChoice(const QString& address) override;
    void showManualAddress(const QString& address) override;
    void showManualAddressBox() override;
    void reportError(const QString& text) override;
    void reportNotice(const QString& text) override;
    void applyHelpFile() override;
    void resetListCursors() override;
    void requestWholeList() override;
    void requestListChunks() override;
    void reloadParameters() override;
    void scheduleProgramRead() override;

    // Views shared by several subsystems.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button5Click();
    void Fenster_Justieren();
    void Timer2Timer();
    void Timer20Timer();
    void setMenusEnabled(bool on, bool includeMaster) override;
    // The Stop buttons' hints name the key; after every change of language.
    void showStopKeyHints();
    // The drive answered again: the removal notice goes.
    void portDeviceBack();
    // The removal notice and the list's "not live" note in the language just
    // chosen (the interface line follows with the window's texts).
    void portStateLanguageChanged();
    // The Parameter menu's entries that need a drive.
    void connectedEntriesEnabled(bool on);
    void setViewButtonsVisible(bool on) override;
    void showSplash(bool on) override;
    void traceStopSequence() override;
    void fitWindowToControls() override;
    void placeInterfaceStatus();
    // The top line: the progress bar, its percentage and the running-program notice.
    void placeWaitMessages();
    // The controls whose texts change with the language, as wide as their texts.
    void fitControlsToTexts();
    // The live position display and the drive pictures clear of the grid and
    // of an open terminal.
    void placePositionDisplay() override;
    // Gives the label the width of its text, at most `room`, in the largest
    // point size up to `pointSize` at which the text fits.
    static void fitLabel(QLabel* label, int room, int pointSize) { ::fitLabel(label, room, pointSize); }
    // Height of each two-option group of the stacked parameter editors.
    int SmallGroupHeight = 45;
    // Reading the program from the controller; set by the program subsystem.
    std::function<void()> onReadProgram;
    // The program page (pages/ProgramPage.cpp).
    std::unique_ptr<ProgramPage> Program;
    // The program editor view's controls, without the first read.
    void showProgramEditorView() override;
    // Closes the terminal view.
    void closeTerminal() override;

    // Terminal, master mode, help, version and about (pages/TerminalPage.cpp,
    // MasterDisplay.cpp, HelpDisplay.cpp, AboutDisplay.cpp).
    TerminalPage* Term = nullptr;
    MasterDisplay* Master = nullptr;
    HelpDisplay* Help = nullptr;
    void Terminal1Click();
    void Button13Click();
    void Button18Click();
    void ON1Click();
    void OFF1Click();
    void Hilfedatei1Click();
    void DRIXVersion1Click();
    void Brenka1Click();

    // The message boxes that report errors. Non-blocking, so that the serial
    // receive path never runs inside a nested event loop.
    void showError(const QString& text, const QString& title = QString()) override;
    // The text joins the error box this turn of the event loop has shown, or
    // comes in a box of its own.
    void addToError(const QString& text);
    // An error that must not be missed (a Stop the drive did not confirm):
    // above every window of the tool, active, with a beep.
    void showAlarm(const QString& text);
    // Every message shown, newest last (read by tests and the status line).
    QStringList ShownMessages;
    // Passing notices, right in the status bar; cleared after a while.
    QLabel* NoticeField = nullptr;
    QTimer NoticeTimer;
    // Shows a notice (empty: none); the fixed line of the status bar steps
    // aside while one stands, so that neither cuts the other.
    void setNotice(const QString& text, const QString& tip);

    // Label colours.
    static void setLabelColour(QLabel* label, const QString& colour) { ::setLabelColour(label, colour); }

    // Controls hidden or disabled until their Part shows or enables them.
    void applyInitialVisibility(QWidget* top);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void createTimers();
    // Every timer of the window and its subsystems stopped (closing).
    void stopAllTimers();
    void createSerialSettingsDialog();
    // Manual, before the timers are named.
    void makeInterfaceConfiguration();
    // OKBottomDlg, the controller-message dialog.
    void makeMessageDialog();
    void wireControls();
    // Each part of the window makes its display and connects its controls,
    // in the part's own file.
    void wireParameterPage();
    void wireParameterFiles();
    void wireEncoderSetup();
    void wireProgramDisplay();
    void wireTerminal();
    void wireMasterMode();
    void wireHelp();
    void wireAbout();
    void wireTrafficLog();
    void wireLivePlot();
    void wireCompareWindow();
    void wireStopKeys();
    void programStop();
    // The line's device (PortDisplay.cpp): when it goes away while connected,
    // the status bar says so until the drive answers again.
    void watchPortDevice();
    void portDeviceGone();
    void FormClose();
    void registerReplyHandlers();
    bool closing_ = false;
    // Qt's own German texts (standard buttons, file dialog) and the tool's.
    std::unique_ptr<QTranslator> qtGerman_, ownGerman_;
    void switchLanguage(int language);
    void applyTranslators(int language);
    QLabel* fixedLine_ = nullptr;    // the status bar's fixed line
    int picturesOwnLeft_ = 0;        // the drive pictures' place beside the address
    QPointer<QMessageBox> turnBox_;  // the error box shown in this turn of the event loop
};
