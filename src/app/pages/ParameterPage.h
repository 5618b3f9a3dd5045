#pragma once
// The main window's side of the parameter list: what a load shows, and the
// full or the basic view in StringGrid2.
#include "parameters/ParameterList.h"

#include <functional>

class TForm1;

class ParameterPage : public ParameterListView {
public:
    explicit ParameterPage(TForm1& form);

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
    // Copies the grid model into StringGrid2.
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

private:
    TForm1& f;
    // The load is over, whatever came: wait notice off, window and menus on.
    void endWait();
};
