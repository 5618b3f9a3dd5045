/*
 * Steers the parameter page through a load of the list and switches its grid between the full and
 * the basic view. A load runs from listingRequested, which locks the window, over listingStarted
 * and listingProgress to listingFinished or listingFailed, and both of these go through endWait to
 * unlock it. The views first rewrite the shared grid model and then call showGrid, which copies it
 * to the table and refits the width. S.BasicViewSelected carries the chosen view from one load to
 * the next.
 */
#include "app/pages/ParameterPage.h"

#include "app/WindowNotices.h"
#include "app/pages/PageSwitch.h"
#include "parameters/ParameterViews.h"
#include "session/DriveSession.h"
#include "texts/OwnTexts.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableWidget>

ParameterPage::ParameterPage(DriveSession& session, QTimer& loadWatchdog, QWidget& window, Widgets widgets,
                             PageSwitch& pages, WindowNotices& notices, WindowSteps steps)
    : List(session.S, session.link, session.Poll), S(session.S), window_(window), w_(std::move(widgets)), pages_(pages),
      notices_(notices), steps_(std::move(steps)) {
    List.setView(this);
    List.setLoadWatchdog(&loadWatchdog);
}

void ParameterPage::neulesen1Click() {
    steps_.textsForReading();
    DRIX_Parameter_Neu_Lesen();
}

void ParameterPage::listingRequested() {
    // The window stays disabled until endWait, so each way a load can end has to pass through
    // there.
    pages_.setWindowEnabled(false);
    for (QWidget* w : w_.programControls) w->hide();
    for (QWidget* w : w_.programFrames) w->hide();
    w_.close->hide();
    w_.transfer->hide();
    w_.title->show();
    w_.grid->show();
    pages_.traceStopSequence();
}

void ParameterPage::listingStarted() {
    w_.percent->setText("0%");
    w_.percent->show();
    w_.close->show();
    w_.storeInDrive->show();
    w_.progress->setValue(0);
    w_.progress->show();
    steps_.placeWaitMessages();
    // The wait message stands in the title's place until the list is here.
    w_.title->hide();
    w_.loadNotice->show();
    pages_.stopBlinking();
    for (QWidget* w : w_.traceButtons) w->hide();
    for (QWidget* w : w_.traceNotes) w->hide();
    w_.title->setText(
        withAddressWord("DRIX-EEProm Parameter - address " + QString::fromLatin1(S.DriveAddress), S.Language));
}

void ParameterPage::listingProgress(int percent) {
    w_.percent->setText(QString::number(percent) + "%");
    // Only the bar is capped: a report of 104 shows "104%" beside a bar set to 100.
    w_.progress->setValue(std::min(percent, 100));
}

void ParameterPage::listingFinished(bool truncated) {
    // endWait comes first because it writes the title anew; showValuesLive then works on that text
    // and gives the values their normal colour.
    endWait();
    showValuesLive(true);

    if (truncated)
        notices_.reportNotice(
            OwnText{"Die Parameterliste ist länger als 200 Zeilen; nur die ersten 200 werden angezeigt.",
                    "The parameter list has more than 200 rows; only the first 200 are shown."}
                .in(S.Language));
    if (S.BasicViewSelected)
        Grundparameter_Anzeigen();
    else
        Alle_Parameter_Anzeigen();

    if (!FirstListingDone) {
        FirstListingDone = true;
        window_.resize(window_.width(), window_.height() + 22);
    }
    steps_.adjustWindow();
    // Told last, when grid and window have their final state. The check is needed because calling
    // an empty std::function throws.
    if (listingEnded) listingEnded(true);
}

void ParameterPage::listingFailed(const ListingFault& fault) {
    endWait();
    // The grid is copied from the model here as well, so the table matches whatever rows the model
    // holds after the failure.
    showGrid();
    notices_.showError(
        listingFaultText(fault, S.Language) + QStringLiteral("\n\n") +
        OwnText{"Bitte die Parameter erneut aus der DRIX lesen.", "Please read the parameters from the DRIX again."}.in(
            S.Language));
    if (listingEnded) listingEnded(false);
}

void ParameterPage::endWait() {
    w_.loadNotice->hide();
    // The title returns only with its grid. isHidden asks for the grid's own hidden state, so a
    // parent window that is not visible doesn't count.
    if (!w_.grid->isHidden()) w_.title->show();
    w_.progress->setValue(100);
    w_.percent->setText("100%");
    pages_.startBlinking();
    for (QWidget* w : w_.positionDisplay) w->show();
    pages_.setWindowEnabled(true);

    pages_.setMenusEnabled(true, false);
    pages_.setMasterEnabled(true);
    for (QWidget* w : w_.viewButtons) w->setEnabled(true);
    w_.searchButton->hide();
    w_.title->setText(
        withAddressWord("DRIX-EEProm Parameter - address " + QString::fromLatin1(S.DriveAddress), S.Language));
    ListAddress = S.DriveAddress;
}

void ParameterPage::ffnen1Click() {
    S.BasicViewSelected = false;
    Alle_Parameter_Anzeigen();
}

void ParameterPage::nachFunktionSortieren1Click() {
    S.BasicViewSelected = true;
    // The full view goes first for its side effects: it hides the program page, shows title, grid
    // and buttons, and moves the terminal. Grundparameter_Anzeigen does none of that and then only
    // replaces the rows.
    Alle_Parameter_Anzeigen();
    Grundparameter_Anzeigen();
}

void ParameterPage::hideProgramPage() {
    w_.programText->hide();
    for (QWidget* w : w_.programControls) w->hide();
    for (QWidget* w : w_.programFrames) w->hide();
    for (QWidget* w : w_.traceButtons) w->hide();
    for (QWidget* w : w_.traceNotes) w->hide();
}

void ParameterPage::Alle_Parameter_Anzeigen() {
    hideProgramPage();
    w_.transfer->hide();
    // The casts give the braced list one element type; without them the loop's type can't be
    // deduced from QLabel, QTableWidget and QWidget pointers.
    for (QWidget* w : {static_cast<QWidget*>(w_.title), static_cast<QWidget*>(w_.grid), w_.close, w_.storeInDrive})
        w->show();
    params::Alle_Parameter_Anzeigen(Grid, S);
    showGrid();
    // Read after showGrid, which may change the grid's width. A grid at x 10 that is 500 wide puts
    // the terminal at 512.
    const int left = w_.grid->x() + w_.grid->width() + 2;
    for (QWidget* w : w_.terminal) w->move(left, w->y());
}

void ParameterPage::Grundparameter_Anzeigen() {
    for (QWidget* w : w_.programFrames) w->hide();
    w_.transfer->hide();
    params::showBasicParameters(Grid, S);
    showGrid();
}

// Sets up the controls and the title only; the grid's rows are not touched here.
void ParameterPage::showLoadedFile(const QString& label, bool transferButton) {
    hideProgramPage();
    for (QWidget* w : {static_cast<QWidget*>(w_.grid), w_.close, w_.storeInDrive, static_cast<QWidget*>(w_.title)})
        w->show();
    w_.transfer->setVisible(transferButton);
    w_.title->setText(label);
}

void ParameterPage::setTitle(const QString& text) {
    w_.title->setText(text);
}

void ParameterPage::relabelDescriptions(int language) {
    setHeaderTexts();
    // The grouped view's rows are not the list's rows: it is built again,
    // its headings in the new language too.
    if (!S.FullViewShown && S.BasicViewSelected) {
        params::showBasicParameters(Grid, S);
        showGrid();
        return;
    }
    // Language 2 reads plane 2, and any other value falls back to plane 1.
    const int plane = language == 2 ? 2 : 1;
    for (int r = 1; r <= 200; ++r)
        Grid.setCell(ParamGrid::colDescription, r, S.ParameterDescriptions[plane][r].Description);
    showGrid();
}

void ParameterPage::setHeaderTexts() {
    auto* g = w_.grid;
    g->setColumnCount(ParamGrid::kColumns);
    QStringList headers;
    // Four texts, 64 to 67, supply the captions, so kColumns can't exceed 4 without more of them:
    // headers.at(c) needs an entry for each column.
    for (int n = 64; n <= 67; ++n) headers << S.text(n);
    g->setHorizontalHeaderLabels(headers);
    // The captions also go into model row 0, the row that showGrid leaves out of the table body.
    for (int c = 0; c < ParamGrid::kColumns; ++c) Grid.setCell(c, 0, headers.at(c));
}

void ParameterPage::adjustGridToWindow() {
    auto* g = w_.grid;
    QFont font = g->font();
    // A window 701 wide gets a 350 wide first column and 8 point type; at 700 it is 270 and 9
    // point.
    if (window_.width() > 700) {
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
    auto* g = w_.grid;
    int sum = 0;
    for (int c = 0; c < g->columnCount(); ++c) sum += g->columnWidth(c);
    // The scroll bar's size hint is used, so its room is kept even while it isn't shown. Columns
    // adding up to 560, a bar of 16 and a frame of 1 give 578.
    g->resize(sum + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth(), g->height());
    // The live position at its layout place, or clear of a wider grid.
    pages_.placePositionDisplay();
}

void ParameterPage::showValuesLive(bool live) {
    auto* grid = w_.grid;
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, live ? window_.palette().color(QPalette::Text) : QColor(0x90, 0x90, 0x90));
    grid->setPalette(p);
    const QString note = QStringLiteral("  ") + kNotLiveNote.in(S.Language);
    QString label = w_.title->text();
    // The note is removed in both languages before one is added, so repeated calls don't pile it
    // up and a language switch leaves no old one behind.
    for (int language : {1, 2}) label.remove(QStringLiteral("  ") + kNotLiveNote.in(language));
    w_.title->setText(live ? label : label + note);
    // As wide as the room up to the close button, so that the title and its
    // note take two lines at most and stay above the grid.
    QLabel* title = w_.title;
    // The label can grow but not shrink: at x 10 with the close button at 500 it gets 486, unless
    // it is already wider.
    const int room = std::max(title->width(), w_.close->x() - 4 - title->x());
    // heightForWidth gives -1 for a label without word wrap; the maximum then keeps the present
    // height.
    title->resize(room, std::max(title->height(), title->heightForWidth(room)));
}
