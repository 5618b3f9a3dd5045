#pragma once
// The main window's side of the terminal: MemoTxD, MemoRxD, Button13 and
// Button18 beside the current view.
#include "service/Terminal.h"

#include <QObject>

class TForm1;

class TerminalDisplay : public QObject, public TerminalView {
public:
    explicit TerminalDisplay(TForm1& form);

    Terminal Logic;

    void showTerminal() override;
    void hideTerminal() override;
    bool outputVisible() const override;
    int outputLength() const override;
    void clearOutput() override;
    void appendOutput(const QByteArray& piece) override;
    int inputLength() const override;
    void showRecalledLine(const QString& line) override;
    void setPollingCaption(const QString& caption) override;
    void stopWatchdog() override;

protected:
    // Keys, focus in and focus out of MemoTxD.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& f;
};
