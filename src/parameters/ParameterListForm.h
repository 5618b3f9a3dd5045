#pragma once
// The main window's side of the parameter list: requesting the listing,
// taking its replies apart through ParameterListReader, and showing the full
// or the basic view in StringGrid2.
#include "core/Shared.h"
#include "link/Reply.h"
#include "parameters/ParamGrid.h"
#include "parameters/ParameterListReader.h"

class TForm1;

class ParameterListForm {
public:
    explicit ParameterListForm(TForm1& form);

    ParamGrid Grid;
    ParameterListReader Reader;
    // After the first completed listing since start the window grows once.
    bool FirstListingDone = false;

    void neulesen1Click();
    void DRIX_Parameter_Neu_Lesen();
    void Timer15Timer();
    // A receive event while a listing request is the head of the queue.
    ReplyUse listReply(ReplyKind kind);

    void ffnen1Click();
    void nachFunktionSortieren1Click();
    void Alle_Parameter_Anzeigen();
    void Grundparameter_Anzeigen();

    void resetCursors() { Reader.resetCursors(); }
    // The twelve chunk requests of 20 parameters each (entries 1 to 240).
    void queueChunkRequests();
    // Column 0 of the grid after a language switch without reload.
    void relabelDescriptions(int language);
    void setHeaderTexts();
    // Column 0 width and font by window width, then the grid's width.
    void adjustGridToWindow();
    void fitGridWidth();
    // Copies the grid model into StringGrid2.
    void showGrid();

private:
    TForm1& f;
    void showProgress(int percent);
    void finish();
};
