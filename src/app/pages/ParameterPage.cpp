#include "app/pages/ParameterPage.h"

#include "app/Unit1.h"
#include "connection/DeviceSearch.h"
#include "parameters/ParameterViews.h"
#include "app/LanguageSwitch.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QHeaderView>
#include <QScrollBar>

ParameterPage::ParameterPage(TForm1& form) : List(form.S, form.link, form.Poll), f(form) {
    List.setView(this);
    List.setLoadWatchdog(&f.Search->listLoadWatchdog);
}

void ParameterPage::neulesen1Click() {
    f.Texts->Sprachauswahl(f.S.Language, 1);
    DRIX_Parameter_Neu_Lesen();
}

void ParameterPage::listingRequested() {
    f.setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(f.ui->StringGrid1), static_cast<QWidget*>(f.ui->Shape1),
                       static_cast<QWidget*>(f.ui->Shape2), static_cast<QWidget*>(f.ui->Button5),
                       static_cast<QWidget*>(f.ui->Liste_Speichern), static_cast<QWidget*>(f.ui->Button4),
                       static_cast<QWidget*>(f.ui->Button1), static_cast<QWidget*>(f.ui->Button2),
                       static_cast<QWidget*>(f.ui->Button16), static_cast<QWidget*>(f.ui->Button8),
                       static_cast<QWidget*>(f.ui->Label11)})
        w->hide();
    f.ui->Label7->show();
    f.ui->StringGrid2->show();
    f.traceStopSequence();
}

void ParameterPage::listingStarted() {
    f.ui->Label17->setText("0%");
    f.ui->Label17->show();
    f.ui->Button5->show();
    f.ui->Button3->show();
    f.ui->ProgressBar1->setValue(0);
    f.ui->ProgressBar1->show();
    f.placeWaitMessages();
    // The wait message stands in the view label's place until the list is here.
    f.ui->Label7->hide();
    f.ui->Label3->show();
    f.stopBlinking();
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Button12), static_cast<QWidget*>(f.ui->Button14),
                       static_cast<QWidget*>(f.ui->Label9), static_cast<QWidget*>(f.ui->Label10)})
        w->hide();
    f.ui->Label7->setText(
        withAddressWord("DRIX-EEProm Parameter - address " + QString::fromLatin1(f.S.DriveAddress), f.S.Language));
}

void ParameterPage::listingProgress(int percent) {
    f.ui->Label17->setText(QString::number(percent) + "%");
    f.ui->ProgressBar1->setValue(std::min(percent, 100));
}

void ParameterPage::listingFinished(bool truncated) {
    Shared& s = f.S;
    endWait();
    showValuesLive(true);

    if (truncated)
        f.reportNotice(OwnText{"Die Parameterliste ist länger als 200 Zeilen; nur die ersten 200 werden angezeigt.",
                               "The parameter list has more than 200 rows; only the first 200 are shown."}
                           .in(s.Language));
    if (s.BasicViewSelected)
        Grundparameter_Anzeigen();
    else
        Alle_Parameter_Anzeigen();

    if (!FirstListingDone) {
        FirstListingDone = true;
        f.resize(f.width(), f.height() + 22);
    }
    f.Fenster_Justieren();
    if (listingEnded) listingEnded(true);
}

void ParameterPage::listingFailed(const ListingFault& fault) {
    endWait();
    showGrid();
    f.showError(
        listingFaultText(fault, f.S.Language) + QStringLiteral("\n\n") +
        OwnText{"Bitte die Parameter erneut aus der DRIX lesen.", "Please read the parameters from the DRIX again."}.in(
            f.S.Language));
    if (listingEnded) listingEnded(false);
}

void ParameterPage::endWait() {
    Shared& s = f.S;
    f.ui->Label3->hide();
    if (!f.ui->StringGrid2->isHidden()) f.ui->Label7->show();
    f.ui->ProgressBar1->setValue(100);
    f.ui->Label17->setText("100%");
    f.startBlinking();
    f.ui->Position->show();
    f.ui->Label5->show();
    f.setEnabled(true);

    f.setMenusEnabled(true, false);
    f.setMasterEnabled(true);
    f.ui->BitBtn1->setEnabled(true);
    f.ui->BitBtn2->setEnabled(true);
    f.ui->BitBtn3->setEnabled(true);
    f.ui->Button11->hide();
    f.ui->Label7->setText(
        withAddressWord("DRIX-EEProm Parameter - address " + QString::fromLatin1(s.DriveAddress), s.Language));
    ListAddress = s.DriveAddress;
}

void ParameterPage::ffnen1Click() {
    f.S.BasicViewSelected = false;
    Alle_Parameter_Anzeigen();
}

void ParameterPage::nachFunktionSortieren1Click() {
    f.S.BasicViewSelected = true;
    Alle_Parameter_Anzeigen();
    Grundparameter_Anzeigen();
}

void ParameterPage::Alle_Parameter_Anzeigen() {
    auto* ui = f.ui;
    for (QWidget* w :
         {static_cast<QWidget*>(ui->Memo2), static_cast<QWidget*>(ui->StringGrid1), static_cast<QWidget*>(ui->Shape1),
          static_cast<QWidget*>(ui->Shape2), static_cast<QWidget*>(ui->Liste_Speichern),
          static_cast<QWidget*>(ui->Button4), static_cast<QWidget*>(ui->Button1), static_cast<QWidget*>(ui->Button2),
          static_cast<QWidget*>(ui->Button16), static_cast<QWidget*>(ui->Button8), static_cast<QWidget*>(ui->Label11),
          static_cast<QWidget*>(ui->Button12), static_cast<QWidget*>(ui->Button14), static_cast<QWidget*>(ui->Label9),
          static_cast<QWidget*>(ui->Label10)})
        w->hide();
    for (QWidget* w : {static_cast<QWidget*>(ui->Label7), static_cast<QWidget*>(ui->StringGrid2),
                       static_cast<QWidget*>(ui->Button5), static_cast<QWidget*>(ui->Button3)})
        w->show();
    params::Alle_Parameter_Anzeigen(Grid, f.S);
    showGrid();
    const int left = ui->StringGrid2->x() + ui->StringGrid2->width() + 2;
    for (QWidget* w : {static_cast<QWidget*>(ui->MemoTxD), static_cast<QWidget*>(ui->MemoRxD),
                       static_cast<QWidget*>(ui->Button13), static_cast<QWidget*>(ui->Button18)})
        w->move(left, w->y());
}

void ParameterPage::Grundparameter_Anzeigen() {
    f.ui->Shape1->hide();
    f.ui->Shape2->hide();
    f.ui->Button8->hide();
    params::showBasicParameters(Grid, f.S);
    showGrid();
}

void ParameterPage::relabelDescriptions(int language) {
    setHeaderTexts();
    // The grouped view's rows are not the list's rows: it is built again,
    // its headings in the new language too.
    if (!f.S.FullViewShown && f.S.BasicViewSelected) {
        params::showBasicParameters(Grid, f.S);
        showGrid();
        return;
    }
    const int plane = language == 2 ? 2 : 1;
    for (int r = 1; r <= 200; ++r)
        Grid.setCell(ParamGrid::colDescription, r, f.S.ParameterDescriptions[plane][r].Description);
    showGrid();
}

void ParameterPage::setHeaderTexts() {
    auto* g = f.ui->StringGrid2;
    g->setColumnCount(ParamGrid::kColumns);
    QStringList headers;
    for (int n = 64; n <= 67; ++n) headers << f.S.text(n);
    g->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < ParamGrid::kColumns; ++c) Grid.setCell(c, 0, headers.at(c));
}

void ParameterPage::adjustGridToWindow() {
    auto* g = f.ui->StringGrid2;
    QFont font = g->font();
    if (f.width() > 700) {
        g->setColumnWidth(0, 350);
        font.setPointSize(8);
    } else {
        g->setColumnWidth(0, 270);
        font.setPointSize(9);
    }
    g->setFont(font);
    fitGridWidth();
}

// The grid is as wide as its columns and its scroll bar, so that no blank
// strip is left beside the values.
void ParameterPage::fitGridWidth() {
    auto* g = f.ui->StringGrid2;
    int sum = 0;
    for (int c = 0; c < g->columnCount(); ++c) sum += g->columnWidth(c);
    g->resize(sum + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth(), g->height());
    // The live position at its layout place, or clear of a wider grid.
    f.placePositionDisplay();
}

void ParameterPage::showValuesLive(bool live) {
    auto* grid = f.ui->StringGrid2;
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, live ? f.palette().color(QPalette::Text) : QColor(0x90, 0x90, 0x90));
    grid->setPalette(p);
    const QString note = QStringLiteral("  ") + kNotLiveNote.in(f.S.Language);
    QString label = f.ui->Label7->text();
    for (int language : {1, 2}) label.remove(QStringLiteral("  ") + kNotLiveNote.in(language));
    f.ui->Label7->setText(live ? label : label + note);
    // As wide as the room up to the close button, so that the title and its
    // note take two lines at most and stay above the grid.
    QLabel* title = f.ui->Label7;
    const int room = std::max(title->width(), f.ui->Button5->x() - 4 - title->x());
    title->resize(room, std::max(title->height(), title->heightForWidth(room)));
}
