#pragma once
// The parameter page's whole-list commands: EEPROM store, reset, parameter
// files and the transfer of every row.
#include "parameters/files/ParameterSets.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class DriveSession;
class PageSwitch;
class ParameterPage;
class WindowNotices;
class QAction;
class QWidget;

class ParameterFilesDisplay : public QObject, public ParameterSetsView {
public:
    struct Widgets {
        // The menu entries whose captions title the file dialogs.
        QAction* saveEntry = nullptr;
        QAction* openEntry = nullptr;
        // The "please wait" notices of a transfer (and of a program
        // download, which a transfer's end also clears).
        QWidget* transferNotice = nullptr;
        QWidget* programWriteNotice = nullptr;
        QList<QWidget*> traceNotes;
    };
    // `window` parents the dialogs and boxes; every message shown joins
    // `shownMessages`; `applyTexts` puts the window's texts in the language
    // a file brought.
    ParameterFilesDisplay(QWidget& window, DriveSession& session, ParameterPage& page, Widgets widgets,
                          PageSwitch& pages, WindowNotices& notices, QStringList& shownMessages,
                          std::function<void()> applyTexts);

    ParameterSets Sets;

    bool portOpen() const override;
    bool confirmReset(const QString& question) override;
    bool confirmResetWarning(const QString& warning) override;
    QString chooseSaveFile(const QString& filter) override;
    QString chooseOpenFile(const QString& filter) override;
    void showFullView() override;
    void showFileName(const QString& label) override;
    void showLoadedPage(const QString& label, bool transferButton) override;
    void applyLanguage() override;
    void reloadList() override;
    void showError(const QString& text) override;
    void showNotice(const QString& text) override;
    void stopTrace() override;
    void transferStarted() override;
    void transferEnded() override;

private:
    QWidget& window_;
    DriveSession& session_;
    ParameterPage& page_;
    Widgets w_;
    PageSwitch& pages_;
    WindowNotices& notices_;
    QStringList& shownMessages_;
    std::function<void()> applyTexts_;
};
