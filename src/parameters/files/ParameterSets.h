#pragma once
// The commands that act on the parameter list as a whole: store it in the
// controller's EEPROM, reset it, save it to a parameter file, load one, and
// write every row of the grid to the controller. What they show goes
// through ParameterSetsView, which the main window implements.
#include "core/Shared.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "parameters/ParamGrid.h"
#include "parameters/files/ParameterTransfer.h"

#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>

class ParameterSetsView {
public:
    virtual ~ParameterSetsView() = default;
    virtual bool portOpen() const = 0;
    // The two reset questions: Yes/No, then OK/Cancel. True: go on.
    virtual bool confirmReset(const QString& question) = 0;
    virtual bool confirmResetWarning(const QString& warning) = 0;
    // The file dialogs; an empty path means cancelled.
    virtual QString chooseSaveFile(const QString& filter) = 0;
    virtual QString chooseOpenFile(const QString& filter) = 0;
    virtual void showFullView() = 0;                      // ffnen1Click
    virtual void showFileName(const QString& label) = 0;  // Label7
    // The parameter page for a loaded file; Button8 only with the port open.
    virtual void showLoadedPage(const QString& label, bool transferButton) = 0;
    // Sprachauswahl(Language, 0): the loaded rows shown in the file's language.
    virtual void applyLanguage() = 0;
    virtual void reloadList() = 0;  // neulesen1Click
    virtual void showError(const QString& text) = 0;
    virtual void showNotice(const QString& text) = 0;
    // The trace stop sequence, Label9 and Label10 hidden.
    virtual void stopTrace() = 0;
    // Label8 shown and the window disabled while the rows are written.
    virtual void transferStarted() = 0;
    // Timer2 stopped, Label4 and Label8 hidden, the window enabled.
    virtual void transferEnded() = 0;
};

class ParameterSets {
public:
    ParameterSets(Shared& s, Link& link, StatusPoll& poll, ParamGrid& grid, ParameterSetsView& view);

    void storeInEeprom();  // store in EEPROM
    void resetToDefaults();
    void saveToFile();    // save to a file
    void loadFromFile();  // load a file
    void writeAllRows();  // write all rows
    // Writes the given rows (the last one rkParameterTransfer) as Button8
    // writes all of them: the poll held, the trace stopped, the window held
    // until the last is answered, then the list read back. False when the
    // port is shut or a transfer runs.
    bool writeRows(const QList<Command>& commands);

    // Save and load without the dialogs. Return true when done.
    bool saveTo(const QString& path);
    bool loadFrom(const QString& path);

    // Ends a running transfer early (the window closes): the rows still
    // waiting go, and the transfer ends as failed. False when none runs.
    bool abortTransfer();

    // The reply handler for rkParameterTransfer.
    ReplyUse transferReply(const Reply& reply);
    bool TransferActive = false;

    // The transfer holds the poll and the connection watchdog off, so it
    // watches itself: when no command has been answered for this long (and
    // no controller message waits for the user), the link is taken as lost
    // and the window is given back.
    QTimer TransferWatchdog;
    void TransferWatchdogTimer();

private:
    void startTransfer(const QList<Command>& commands, const std::function<void()>& notices);
    void endTransfer();
    void transferFailed();
    QSet<QByteArray> rowsQueued_;
    QString refusedNotice(const QList<params::RefusedRow>& refused) const;

    Shared& s_;
    Link& link_;
    StatusPoll& poll_;
    ParamGrid& grid_;
    ParameterSetsView& view_;
    bool lastRejected_ = false;
    quint64 sentAtLastTick_ = 0;
};
