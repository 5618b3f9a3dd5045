// The main window's working views, the wait-message blinking and the
// adjustment of the layout to the window width.
#include "app/Unit1.h"

#include "app/MainLayout.h"
#include "app/pages/ParameterPage.h"
#include "app/ScreenPlacement.h"
#include "app/ShowWidgets.h"
#include "app/pages/ProgramPage.h"
#include "ui_Unit1.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {
// The width a control needs for its text, at least `least`.
int neededWidth(const QAbstractButton* b, const QString& text, int least) {
    return std::max(least, b->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 12);
}
int neededWidth(const QAbstractButton* b, int least) {
    return neededWidth(b, b->text(), least);
}
int neededWidth(const QLabel* l, int least) {
    return std::max(least, l->fontMetrics().horizontalAdvance(l->text()) + 4);
}

// The layout's own widths, the least each control keeps.
constexpr int kCloseWidth = 56;
constexpr int kStoreWidth = 150;
constexpr int kProgramButtonWidth = 160;
constexpr int kTerminalCloseWidth = 106;
constexpr int kCaretCaptionWidth = 40;
constexpr int kProgressWidth = 150;
constexpr int kPositionLeft = 519;
}

void TForm1::BitBtn1Click() {
    showProgramEditorView();
    if (!EditorOpenedOnce) {
        EditorOpenedOnce = true;
        if (onReadProgram) onReadProgram();
    }
}

void TForm1::showProgramEditorView() {
    setShown({ui->StringGrid2, ui->Button8, ui->Label7, ui->Button3}, false);
    setShown({ui->Memo2, ui->Button5, ui->Button16, ui->Liste_Speichern, ui->Button4, ui->Button1, ui->Button2,
              ui->Label11, ui->Shape1, ui->Shape2, ui->Label23, ui->Label24, ui->Label25, ui->Label26},
             true);
    const int left = ui->Button4->x() + ui->Button4->width() + 2;
    for (QWidget* w : {static_cast<QWidget*>(ui->MemoTxD), static_cast<QWidget*>(ui->MemoRxD),
                       static_cast<QWidget*>(ui->Button13), static_cast<QWidget*>(ui->Button18)})
        w->move(left, w->y());
    placePositionDisplay();
}

void TForm1::BitBtn2Click() {
    if (!KeepParameterView && ui->Memo2->isHidden()) {
        if (S.BasicViewSelected) {
            Params->ffnen1Click();
        } else {
            Params->nachFunktionSortieren1Click();
        }
    }
    setShown({ui->Memo2, ui->Button5, ui->Liste_Speichern, ui->Button4, ui->Button1, ui->Button2, ui->Button16,
              ui->Button8, ui->Label11, ui->Shape1, ui->Shape2, ui->Button12, ui->Button14, ui->Label9, ui->Label10,
              ui->Label23, ui->Label24, ui->Label25, ui->Label26},
             false);
    setShown({ui->Label7, ui->StringGrid2, ui->Button5, ui->Button3}, true);
    if (ui->Label7->text() == "Label7") Params->neulesen1Click();
    const int left = ui->StringGrid2->x() + ui->StringGrid2->width() + 2;
    for (QWidget* w : {static_cast<QWidget*>(ui->MemoTxD), static_cast<QWidget*>(ui->MemoRxD),
                       static_cast<QWidget*>(ui->Button13), static_cast<QWidget*>(ui->Button18)})
        w->move(left, w->y());
    placePositionDisplay();
    fitWindowToControls();
}

void TForm1::BitBtn3Click() {
    if (!ui->Memo2->isHidden()) {
        if (!ui->BitBtn1->isHidden()) ui->BitBtn1->setFocus();
        if (onReadProgram) onReadProgram();
        Program->setStoredInController(true);
    } else {
        if (!ui->BitBtn2->isHidden()) ui->BitBtn2->setFocus();
        Params->neulesen1Click();
    }
}

void TForm1::Button5Click() {
    setProperty("helpContext", 1);
    if (!ui->Memo2->isHidden()) {
        setShown({ui->Memo2, ui->Liste_Speichern, ui->Button16, ui->Button4, ui->Button5, ui->Button1, ui->Button2,
                  ui->Button12, ui->Button14, ui->Label9, ui->Label10, ui->Label11, ui->Label12, ui->Label13,
                  ui->Label23, ui->Label24, ui->Label25, ui->Label26},
                 false);
        traceStopSequence();
    } else if (!ui->StringGrid2->isHidden()) {
        ui->StringGrid2->hide();
    }
    setShown({ui->Button5, ui->Button3, ui->Button16, ui->Button8, ui->Label7, ui->GroupBox1, ui->RadioGroup1}, false);
}

void TForm1::traceStopSequence() {
    Program->Control.traceStopSequence();
}

// The window width decides column width and font sizes of the parameter area.
void TForm1::Fenster_Justieren() {
    ui->Label1->setText(" ");
    const int w = width();
    const QList<QWidget*> editorWidgets = {
        ui->RadioGroup1, ui->RadioGroup2, ui->RadioGroup3, ui->RadioGroup4,  ui->RadioGroup5,
        ui->RadioGroup7, ui->RadioGroup8, ui->RadioGroup9, ui->RadioGroup10, ui->CheckBox1,
        ui->CheckBox2,   ui->CheckBox3,   ui->CheckBox4,   ui->CheckBox5,    ui->CheckBox6,
        ui->CheckBox7,   ui->CheckBox8,   ui->CheckBox10,  ui->CheckBox11,   ui->CheckBox12,
        ui->CheckBox13,  ui->CheckBox14,  ui->CheckBox15,  ui->CheckBox16,   ui->CheckBox17};
    const auto setPointSize = [](QWidget* widget, int size) {
        QFont f = widget->font();
        f.setPointSize(size);
        widget->setFont(f);
    };
    if (w > 800) {
        ui->StringGrid2->setColumnWidth(0, 350);
        SmallGroupHeight = w > 900 ? 60 : 45;
        setPointSize(ui->StringGrid2, 8);
        for (QWidget* x : editorWidgets) setPointSize(x, 8);
        setPointSize(ui->GroupBox1, w > 900 ? 8 : 9);
    } else {
        ui->StringGrid2->setColumnWidth(0, 270);
        SmallGroupHeight = 45;
        setPointSize(ui->StringGrid2, 9);
    }
    Params->fitGridWidth();
}

void TForm1::fitWindowToControls() {
    // Automatic sizing: the window grows to show every visible control.
    int right = 0, bottom = 0;
    for (QWidget* w : ui->centralwidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isHidden() || w == ui->Image1) continue;
        right = std::max(right, w->x() + w->width());
        bottom = std::max(bottom, w->y() + w->height());
    }
    // Menu and status bar, from their size hints: the central widget's own
    // height is only laid out once the window is shown.
    const int extra = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    const QSize needed(std::max(width(), right + 8), std::max(height(), bottom + extra + 8));
    if (needed == size()) return;
    resize(needed);
    // Grown to the right or down, it stays on the screen.
    keepInsideScreen(this, pos());
}

void TForm1::Timer2Timer() {
    if (!ui->ProgressBar1->isHidden()) {
        ui->ProgressBar1->hide();
        ui->ProgressBar1->setValue(0);
        ui->Label17->hide();
        KeepParameterView = true;
        BitBtn2Click();
        KeepParameterView = false;
        return;
    }
    for (QLabel* label : {ui->Label3, ui->Label4, ui->Label19}) {
        if (label->isHidden()) continue;
        const QString colour = label->property("colourName").toString();
        const QString other = label == ui->Label19 ? QStringLiteral("menu") : QStringLiteral("blue");
        if (colour == "aqua")
            setLabelColour(label, other);
        else if (colour == other)
            setLabelColour(label, "aqua");
        break;
    }
}

void TForm1::Timer20Timer() {
    programReadDelay.stop();
    if (onReadProgram) onReadProgram();
}

// Menus are switched as widgets: a menu's own action would be switched back
// on whenever the window is enabled again.
void TForm1::setMenusEnabled(bool on, bool includeMaster) {
    for (QMenu* m : {ui->Datei1, ui->Sprache1, ui->Parameter1, ui->Info1}) m->setEnabled(on);
    for (QAction* a : {ui->Manuell1, ui->Achse1, ui->Terminal1, ui->Beenden2}) a->setEnabled(on);
    if (includeMaster) setMasterEnabled(on);
    // Entries that the offline state switched off come back with their menu.
    if (on) connectedEntriesEnabled(true);
}

void TForm1::connectedEntriesEnabled(bool on) {
    ui->DRIX1->setEnabled(on);
    for (QAction* a : {ui->nachFunktionSortieren1, ui->ffnen1, ui->Parameterffnen1, ui->ParameterSpeichern1})
        a->setEnabled(on);
}

void TForm1::setOfflineMenus() {
    setMenusEnabled(false, true);
    for (QMenu* m : {ui->Sprache1, ui->Parameter1, ui->Info1}) m->setEnabled(true);
    ui->Beenden2->setEnabled(true);
    connectedEntriesEnabled(false);
}

void TForm1::hideDrivePages() {
    const std::initializer_list<QWidget*> pages = {
        ui->StringGrid2, ui->Label7,          ui->Button3,  ui->Button8, ui->Button5, ui->Memo2,    ui->Label11,
        ui->Button16,    ui->Liste_Speichern, ui->Button4,  ui->Button1, ui->Button2, ui->Button12, ui->Button14,
        ui->Label23,     ui->Label24,         ui->Label25,  ui->Label26, ui->Shape1,  ui->Shape2,   ui->MemoRxD,
        ui->MemoTxD,     ui->Button13,        ui->Button18, ui->Label5,  ui->Position};
    for (QWidget* w : pages) w->hide();
}

void TForm1::closeTerminal() {
    Button13Click();
    S.TerminalTyping = false;
}

// The load message fills the line above the grid up to the close button, in
// a smaller font when its text would not fit; the progress bar, its
// percentage and "program running" stand in the top line, between the view
// buttons and the port text.
void TForm1::placeWaitMessages() {
    fitLabel(ui->Label3, ui->Button5->x() - 4 - ui->Label3->x(), 15);
    const int percent = std::max(ui->Label17->width(), neededWidth(ui->Label17, 0));
    const int running = ui->Label20->fontMetrics().horizontalAdvance(ui->Label20->text()) + 8;
    // Above the close button's top edge.
    const mainlayout::TopLine line =
        mainlayout::topLine(ui->BitBtn2->x() + ui->BitBtn2->width(), ui->Label2->x(), std::min(17, ui->Button5->y()),
                            kProgressWidth, percent, running);
    ui->ProgressBar1->setGeometry(line.progress);
    ui->Label17->setGeometry(line.percent);
    ui->Label20->setGeometry(line.running);
}

void TForm1::fitControlsToTexts() {
    // The close and the store button side by side, as the layout has them.
    const QList<QRect> closeAndStore =
        mainlayout::row(ui->Button5->x(), ui->Button5->y(), ui->Button5->height(),
                        {neededWidth(ui->Button5, kCloseWidth), neededWidth(ui->Button3, kStoreWidth)}, 3);
    ui->Button5->setGeometry(closeAndStore[0]);
    ui->Button3->setGeometry(closeAndStore[1]);
    // The program buttons' column as wide as its widest text; the trace
    // button's both texts, so that switching it leaves the column alone.
    const QList<QPushButton*> column = {ui->Liste_Speichern, ui->Button4,  ui->Button1,
                                        ui->Button2,         ui->Button16, ui->Button12};
    int columnWidth = kProgramButtonWidth;
    for (QPushButton* b : column) columnWidth = neededWidth(b, columnWidth);
    for (int text : {155, 156}) columnWidth = neededWidth(ui->Button12, S.text(text), columnWidth);
    for (QPushButton* b : column) b->resize(columnWidth, b->height());
    ui->Button13->resize(neededWidth(ui->Button13, kTerminalCloseWidth), ui->Button13->height());
    // The caret's line and column captions, their values after them.
    const int captions =
        std::max(neededWidth(ui->Label24, kCaretCaptionWidth), neededWidth(ui->Label25, kCaretCaptionWidth));
    for (QLabel* caption : {ui->Label24, ui->Label25}) caption->resize(captions, caption->height());
    ui->Label23->move(ui->Label24->x() + captions + 3, ui->Label23->y());
    ui->Label26->move(ui->Label25->x() + captions + 3, ui->Label26->y());
    placeWaitMessages();
    placePositionDisplay();
}

void TForm1::placePositionDisplay() {
    // The caption as wide as its text in the font shown, the value after it.
    QLabel* caption = ui->Position;
    caption->resize(neededWidth(caption, caption->width()), caption->height());
    const int terminalRight =
        ui->MemoRxD->isHidden() ? 0 : std::max(ui->MemoRxD->geometry().right(), ui->Button13->geometry().right());
    const int left = mainlayout::positionLeft(kPositionLeft, ui->StringGrid2->geometry().right(), terminalRight);
    caption->move(left, caption->y());
    ui->Label5->move(left + caption->width() + 1, ui->Label5->y());
    const int pictures = mainlayout::picturesLeft(picturesOwnLeft_, terminalRight);
    for (QWidget* w : {ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6}) w->move(pictures, w->y());
}

void TForm1::placeInterfaceStatus() {
    // The interface text, then the drive address after it, then the drive
    // pictures: measured with the fonts in use, so that the longest port and
    // rate text and a three-digit address overlap nothing.
    const int textWidth =
        ui->Label2->fontMetrics().horizontalAdvance(QStringLiteral("COM88:230400 Baud - address")) + 6;
    // Clear of the top edge of the buttons below it.
    ui->Label2->setGeometry(ui->Label2->x(), ui->Label2->y(), textWidth,
                            std::min(ui->Label2->height(), ui->Button3->y() - ui->Label2->y()));
    const int addressWidth = ui->Label6->fontMetrics().horizontalAdvance(QStringLiteral("200")) + 8;
    ui->Label6->setGeometry(ui->Label2->x() + textWidth, ui->Label6->y(), addressWidth, ui->Label6->height());
    picturesOwnLeft_ = std::max(ui->Image2->x(), ui->Label6->x() + addressWidth + 4);
    for (QWidget* w : {ui->Image2, ui->Image3, ui->Image4, ui->Image5, ui->Image6}) w->move(picturesOwnLeft_, w->y());
}
