// Start-up and shutdown of the main window.
#include "app/Unit1.h"

#include "app/CloseGuard.h"
#include "app/windows/Unit2.h"
#include "connection/DeviceSearch.h"
#include "app/pages/ParameterPage.h"
#include "app/pages/ProgramPage.h"
#include "serial/Serial.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>

// Also run by restartStartUp, so the window may already be filled. The ports are scanned before
// INI_Prozedur, which ends by handing over to the search.
void TForm1::FormCreate() {
    resize(ui->Image6->x() + ui->Image6->width() + 20, 480);
    // Centred across the screen, 20 pixels from its top.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 1920 pixels from x 0 and a window of 800 give 560; a window of 1000 on 800 gives -100, which
    // the move below raises to 0.
    const int left =
        screen ? screen->availableGeometry().x() + (screen->availableGeometry().width() - width()) / 2 : x();
    move(std::max(0, left), 20);
    S.StartDirectory = QDir::currentPath();
    if (ui->ComboBox1->count() > 0) ui->ComboBox1->removeItem(0);
    // takeItem hands the item over to the caller, so it is deleted here; the combo box frees its
    // own entry.
    if (ui->ListBox1->count() > 0) delete ui->ListBox1->takeItem(0);
    COMManager().ScanPorts(20);
    COMManager().RefreshPorts();
    // One message however many lines of the table are bad.
    if (const QString warnings = COMManager().TableWarningText(); !warnings.isEmpty()) showError(warnings);
    init_Texte();
    init_daten();
    INI_Prozedur();
    ui->Memo2->clear();
    ui->Memo2->hide();
}

// Back to the state before a search, also through resetData: session and search first, then the
// controls. The grids are hidden, not emptied.
void TForm1::init_daten() {
    session.resetForSearch();
    Search->reset();

    ui->StringGrid2->setRowCount(200);
    ui->ON1->setVisible(true);
    ui->OFF1->setVisible(false);
    SplashHidEditor = SplashHidParameters = SplashHidTerminal = false;
    ViewSwitchFlag = false;
    HeightAdjusted = false;

    ui->Label6->clear();
    setLabelColour(ui->Label6, QString());
    ui->Label2->setText("baudrate");
    ui->Label6->raise();
    ui->Label2->raise();
    Sprachauswahl(S.Language, 1);
    // Height 0 because addAddressChoice works out the next size from the present one; an old
    // height would carry over into the new list.
    ui->ListBox1->resize(ui->ListBox1->width(), 0);
    ui->Memo1->hide();
    ui->StringGrid1->hide();
    ui->StringGrid2->hide();
}

// Two blanks stand in for each digit short of three: 7 gets four blanks, 42 gets two and 100 none.
QString programRowLabel(int row) {
    const QString blanks = row < 10 ? QStringLiteral("    ") : row < 100 ? QStringLiteral("  ") : QString();
    return blanks + QString::number(row) + QStringLiteral(":#");
}

void TForm1::INI_Prozedur() {
    setProperty("helpContext", 1);

    auto* g1 = ui->StringGrid1;
    g1->setRowCount(1000);
    g1->setColumnCount(2);
    g1->setColumnWidth(0, 33);
    g1->setColumnWidth(1, 322);
    g1->verticalHeader()->setDefaultSectionSize(16);
    auto* g2 = ui->StringGrid2;
    g2->setColumnCount(4);
    const int widths[4] = {270, 80, 50, 80};
    for (int c = 0; c < 4; ++c) g2->setColumnWidth(c, widths[c]);
    g2->resize(508, g2->height());
    // Tab leaves the grid for the page's buttons instead of walking its cells.
    g2->setTabKeyNavigation(false);

    // Row 0 is the heading, so the labels run from 1 to 999. On a repeated run setItem deletes the
    // item it replaces.
    for (int r = 1; r < g1->rowCount(); ++r) g1->setItem(r, 0, new QTableWidgetItem(programRowLabel(r)));
    g1->setItem(0, 1, new QTableWidgetItem("DRIX-Programm"));

    S.Language = 1;
    Params->setHeaderTexts();

    Search->takePresentPorts();

    Search->DRIX_Daten_Initialisieren();
}

// Title picture: taken away four seconds after start or after the about command.
void TForm1::Timer6Timer() {
    showSplash(false);
    // Only pages whose flag is set come back, and each flag is cleared once used, so a second call
    // shows no page again. init_daten clears all three.
    if (SplashHidEditor) {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->Memo2), static_cast<QWidget*>(ui->Button5), static_cast<QWidget*>(ui->Button16),
              static_cast<QWidget*>(ui->Liste_Speichern), static_cast<QWidget*>(ui->Button4),
              static_cast<QWidget*>(ui->Button1), static_cast<QWidget*>(ui->Button2),
              static_cast<QWidget*>(ui->Button12), static_cast<QWidget*>(ui->Label11),
              static_cast<QWidget*>(ui->Label23), static_cast<QWidget*>(ui->Label24),
              static_cast<QWidget*>(ui->Label25), static_cast<QWidget*>(ui->Label26), static_cast<QWidget*>(ui->Shape1),
              static_cast<QWidget*>(ui->Shape2)})
            w->show();
        SplashHidEditor = false;
    } else if (SplashHidParameters) {
        ui->Label7->show();
        ui->StringGrid2->show();
        ui->Button5->show();
        ui->Button3->show();
        SplashHidParameters = false;
    }
    if (SplashHidTerminal) {
        ui->MemoRxD->show();
        ui->MemoTxD->show();
        ui->Button13->show();
        ui->Button18->show();
        SplashHidTerminal = false;
    }
    setViewButtonsVisible(true);
    ui->Label5->show();
    ui->Position->show();
    // restoreViews can get here before the timer is due; stopping it cancels that pending run.
    titlePictureTimer.stop();
}

void TForm1::showSplash(bool on) {
    ui->Image1->setVisible(on);
    if (on)
        ui->Image1->raise();
    else
        ui->Image1->lower();
}

void TForm1::setViewButtonsVisible(bool on) {
    ui->BitBtn1->setVisible(on);
    ui->BitBtn2->setVisible(on);
    ui->BitBtn3->setVisible(on);
}

void TForm1::Beenden2Click() {
    // A write still running is asked about first; the ports stay open for it.
    if (!Closing->permitsClose()) return;
    if (!Program->mayClose()) {
        Closing->closeRefused();
        return;
    }
    // The ports go down only once both guards have agreed. close() then leads to closeEvent, which
    // asks them again, since closing_ is still false.
    Serial1->setActive(false);
    SerPort1->setActive(false);
    close();
}

// Ignoring the event keeps the window open. Once closing_ is set, neither guard is asked and the
// event is accepted.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!closing_ && !Closing->permitsClose()) {
        event->ignore();
        return;
    }
    if (!closing_ && !Program->mayClose()) {
        Closing->closeRefused();
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Runs however the window is closed: nothing is sent and nothing written.
void TForm1::FormClose() {
    if (closing_) return;
    // Set before the work starts, so that a second close event returns above instead of taking
    // everything down twice.
    closing_ = true;
    Form2->close();
    ui->MemoRxD->hide();
    ui->MemoTxD->hide();
    ui->Button13->hide();
    stopAllTimers();
    link.stopWatchdogs();
    link.BroadcastQuiet.stop();
    Poll.hold();
    // Emptied only after the timers are stopped and polling is held, so that neither puts new
    // requests in.
    link.discardQueue();
    // Ports are deactivated before anything else goes, which stops their
    // event delivery while the window still exists.
    Serial1->setActive(false);
    SerPort1->setActive(false);
    Queue.write = nullptr;
}
