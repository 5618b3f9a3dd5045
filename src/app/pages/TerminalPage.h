#pragma once
// The terminal page: the input and output memos and their two buttons,
// beside the current view.
#include "service/Terminal.h"

#include <QObject>
#include <functional>

class DriveSession;
class PageSwitch;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TerminalPage : public QObject, public TerminalView {
public:
    struct Controls {
        QPushButton* closeButton;
        QPushButton* pollingButton;
        QPlainTextEdit* input;
        QPlainTextEdit* output;
    };
    // `window` holds the page and grows to show it; `leftEdge` tells where
    // the page stands beside the view shown.
    TerminalPage(QWidget& window, DriveSession& session, Controls controls, std::function<int()> leftEdge,
                 PageSwitch& pages);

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
    // Keys, focus in and focus out of the input.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> controls() const;
    QWidget& window_;
    DriveSession& session_;
    Controls c_;
    std::function<int()> leftEdge_;
    PageSwitch& pages_;
};
