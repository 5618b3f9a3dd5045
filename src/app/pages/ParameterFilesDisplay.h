#pragma once
// The main window's side of the whole-list commands: EEPROM store, reset,
// parameter files and the transfer of every row.
#include "parameters/files/ParameterSets.h"

#include <QObject>

class TForm1;

class ParameterFilesDisplay : public QObject, public ParameterSetsView {
public:
    explicit ParameterFilesDisplay(TForm1& form);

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
    TForm1& f;
};
