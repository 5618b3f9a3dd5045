#pragma once
// The parameter page of the main window: what a load shows, and the full
// or the basic view of the list in its grid.
#include "parameters/ParameterList.h"

#include <QList>
#include <functional>

class DriveSession;
class PageSwitch;
class WindowNotices;
class QLabel;
class QProgressBar;
class QTableWidget;
class QTimer;
class QWidget;

class ParameterPage : public ParameterListView {
public:
    // The controls the page shows, hides or fills.
    struct Widgets {
        QTableWidget* grid = nullptr;
        // Above the grid: the drive the list is from, and the "not live" note.
        QLabel* title = nullptr;
        // Closes the page; the title's room ends at it.
        QWidget* close = nullptr;
        QWidget* storeInDrive = nullptr;
        // A loaded file's rows to the drive.
        QWidget* transfer = nullptr;
        // A load's progress: the wait notice, the percentage and the bar.
        QLabel* loadNotice = nullptr;
        QLabel* percent = nullptr;
        QProgressBar* progress = nullptr;
        // The program editor page's controls, hidden while this page shows.
        QList<QWidget*> programFrames;
        QWidget* programText = nullptr;
        QList<QWidget*> programControls;
        QList<QWidget*> traceButtons;
        QList<QWidget*> traceNotes;
        // Shown or enabled again when a load ends.
        QList<QWidget*> positionDisplay;
        QList<QWidget*> viewButtons;
        // Hidden when a load ends.
        QWidget* searchButton = nullptr;
        // The terminal's controls stand beside the grid.
        QList<QWidget*> terminal;
    };
    // What the page asks of the window around it beyond PageSwitch.
    struct WindowSteps {
        // The texts in the drive's language before the list is read again.
        std::function<void()> textsForReading;
        std::function<void()> placeWaitMessages;
        std::function<void()> adjustWindow;
    };
    // `loadWatchdog` restarts with each piece of a load; `window` is the
    // window the page lies in (its width picks the grid's font).
    ParameterPage(DriveSession& session, QTimer& loadWatchdog, QWidget& window, Widgets widgets, PageSwitch& pages,
                  WindowNotices& notices, WindowSteps steps);

    ParameterList List;
    ParamGrid& Grid = List.Grid;
    ParameterListReader& Reader = List.Reader;
    // After the first completed listing since start the window grows once.
    bool FirstListingDone = false;
    // The drive the shown list was read from; empty before the first list.
    QByteArray ListAddress;
    // Whether the shown values are live: greyed with a note while the link is down.
    void showValuesLive(bool live);

    void neulesen1Click();
    void DRIX_Parameter_Neu_Lesen() { List.readParameterList(); }

    void ffnen1Click();
    void nachFunktionSortieren1Click();
    void Alle_Parameter_Anzeigen();
    void Grundparameter_Anzeigen();

    void resetCursors() { List.resetCursors(); }
    void queueChunkRequests() { List.queueChunkRequests(); }
    // Column 0 of the grid after a language switch without reload.
    void relabelDescriptions(int language);
    void setHeaderTexts();
    // Column 0 width and font by window width, then the grid's width.
    void adjustGridToWindow();
    void fitGridWidth();
    // Copies the grid model into the grid.
    void showGrid();

    void listingRequested() override;
    void listingStarted() override;
    void listingProgress(int percent) override;
    void listingRowsParsed() override { showGrid(); }
    void listingFinished(bool truncated) override;
    void listingFailed(const ListingFault& fault) override;
    // Told after every load that ended, true when the list was taken (the
    // compare view waits on it).
    std::function<void(bool)> listingEnded;

    // A parameter file shown instead of the drive's list, under `label`;
    // `transferButton`: its rows may go to the drive.
    void showLoadedFile(const QString& label, bool transferButton);
    void setTitle(const QString& text);

private:
    Shared& S;
    QWidget& window_;
    Widgets w_;
    PageSwitch& pages_;
    WindowNotices& notices_;
    WindowSteps steps_;
    // The program page's controls, hidden while a list or a file is shown.
    void hideProgramPage();
    // The load is over, whatever came: wait notice off, window and menus on.
    void endWait();
};
