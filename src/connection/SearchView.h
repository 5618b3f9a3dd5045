#pragma once
// What the device search shows or asks of its window. The main window
// implements it (src/app/SearchDisplay.cpp, SettingsDisplay.cpp); a front end
// without a window may leave any of it at its default (nothing shown,
// nothing asked). The controls named are those of the main window's layout.
#include <QString>

class SearchView {
public:
    virtual ~SearchView() = default;

    // The window around the search.
    // The splash picture Image1 covers the window (on) or goes (off).
    virtual void showSplash(bool /*on*/) {}
    // The view buttons BitBtn1, BitBtn2, BitBtn3 shown or hidden.
    virtual void setViewButtonsVisible(bool /*on*/) {}
    // The menu items Datei1, Sprache1, Parameter1, Manuell1, Achse1, Terminal1,
    // Beenden2, Info1 (and Master1 with includeMaster) and the three view
    // buttons enabled or disabled.
    virtual void setSearchControlsEnabled(bool /*on*/, bool /*includeMaster*/) {}
    // Master1 alone (it needs a drive at address 200).
    virtual void setMasterEnabled(bool /*on*/) {}
    // No drive answered: only what needs no connection stays usable
    // (language, interface settings, info, exit).
    virtual void setOfflineMenus() {}
    // No drive values to show: the parameter, program and terminal pages hidden.
    virtual void hideDrivePages() {}
    // The window takes input again (the cancel button during a search, the
    // menus after it).
    virtual void enableWindow() {}
    // The window's part of every initialisation: the terminal
    // (MemoRxD, MemoTxD, Button13, Button18) hidden.
    virtual void connectionInitialising() {}
    // Fenster_Justieren.
    virtual void adjustWindow() {}
    // After a find: width := right edge of Image6 + 50, automatic sizing, top
    // 20, the parameter grid's columns fitted to the width.
    virtual void fitWindowAfterSearch() {}
    // The end of the direct connection's wait (directConnectWait): the splash goes and
    // the views come back as the title picture's timer does (Timer6Timer).
    virtual void restoreViews() {}
    // The main window's start-up again (FormCreate; it ends in a new
    // DRIX_Daten_Initialisieren): Button11, the retry after a failed load.
    virtual void restartStartUp() {}
    // The data initialisation (init_daten), before a search from the menu.
    virtual void resetData() {}

    // Labels and buttons of the search.
    // ListBox1 emptied (a new initialisation offers no address yet).
    virtual void clearAddressList() {}
    // Label22 at left position 500 with `text` ("DRIX werden gesucht"); hidden.
    virtual void showSearching(const QString& /*text*/) {}
    virtual void hideSearching() {}
    // Button17 ("cancel") shown during the search, hidden otherwise.
    virtual void setCancelVisible(bool /*on*/) {}
    // Button11 ("DRIX suchen") for a manual retry after a failed load.
    virtual void setRetryVisible(bool /*on*/) {}
    // Label2: the interface text; its colour ("" the window colour, "red").
    virtual void showInterface(const QString& /*text*/) {}
    virtual void setInterfaceColour(const QString& /*colour*/) {}
    // Label6: the current drive address; empty clears it.
    virtual void showDriveAddress(const QString& /*address*/) {}
    // Image2, the sign that a drive answers.
    virtual void setLinkImageVisible(bool /*on*/) {}
    // The position display (Position, Label5) hidden.
    virtual void hidePosition() {}
    // The parameter load began: Label17 "0%", ProgressBar1 at 0, both shown; Timer2 stopped.
    virtual void loadStarted() {}
    // The load ended without the list: Timer2 stopped; Label3, ProgressBar1 and Label17 hidden.
    virtual void loadAbandoned() {}

    // The address choice and the manual window's address box.
    // Adds an address to ComboBox1 and ListBox1; the list grows as it fills.
    virtual void addAddressChoice(const QString& /*address*/) {}
    // One drive found: both boxes get its address, their first item selected.
    virtual void offerSingleAddress(const QString& /*address*/) {}
    // ComboBox1 shows the current drive address.
    virtual void showAddressChoice(const QString& /*address*/) {}
    // The manual window's address box shows the address.
    virtual void showManualAddress(const QString& /*address*/) {}
    // The manual window's address box and its label shown (more than one drive).
    virtual void showManualAddressBox() {}

    // Messages and language.
    // An error message box with an OK button.
    virtual void reportError(const QString& /*text*/) {}
    // A passing notice (the port could not be opened).
    virtual void reportNotice(const QString& /*text*/) {}
    // The window's and the application's help file by language.
    virtual void applyHelpFile() {}

    // The parameter list and the program, through the window for now.
    // NameCount, ListRow and CatalogueIndex back to 1.
    virtual void resetListCursors() {}
    // The whole list in one request, a moment after the connect commands.
    virtual void requestWholeList() {}
    // The list in twelve chunks of 20 parameters.
    virtual void requestListChunks() {}
    // neulesen1Click: the parameters read again from the controller.
    virtual void reloadParameters() {}
    // The program read from the controller a moment later (Timer20).
    virtual void scheduleProgramRead() {}
};
