#pragma once
// What a page of the main window may ask of the window around it: to show
// another page, and the window-wide states no one page owns. Pages reach
// each other only through this, never through the window class itself.
class PageSwitch {
public:
    virtual ~PageSwitch() = default;
    // The program editor page, without reading the program.
    virtual void showProgramEditorView() = 0;
    virtual void closeTerminal() = 0;
    // A page changed its size or what it shows: the window follows.
    virtual void fitWindowToControls() = 0;
    virtual void placePositionDisplay() = 0;
    // The blinking "please wait" notices, while a long operation runs.
    virtual void startBlinking() = 0;
    virtual void stopBlinking() = 0;
    // The menus and the master-mode entry while an operation holds the line.
    virtual void setMenusEnabled(bool on, bool includeMaster) = 0;
    virtual void setMasterEnabled(bool on) = 0;
    // The trace is stopped on the drive before a page takes the line over.
    virtual void traceStopSequence() = 0;
    // The whole window taken out of use while an operation must not be
    // interrupted, and given back.
    virtual void setWindowEnabled(bool on) = 0;
    virtual bool windowEnabled() const = 0;
};
