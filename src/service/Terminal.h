#pragma once
// The terminal: every key typed goes to the controller at once, and what the
// controller sends is shown. Beside the typed characters it keeps the lines
// typed, so that Up and Down recall one and Enter sends it as if typed.
#include "core/ReplyKind.h"
#include "core/Shared.h"
#include "link/StatusPoll.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TerminalView {
public:
    virtual ~TerminalView() = default;
    // MemoTxD, MemoRxD, Button13 and Button18 beside the current view, shown.
    virtual void showTerminal() = 0;
    virtual void hideTerminal() = 0;
    virtual bool outputVisible() const = 0;
    virtual int outputLength() const = 0;
    virtual void clearOutput() = 0;
    // Appends to the text as it stands: a piece may end inside a line.
    virtual void appendOutput(const QByteArray& piece) = 0;
    // Characters the input memo holds.
    virtual int inputLength() const = 0;
    // Shows a recalled line in place of the line being typed.
    virtual void showRecalledLine(const QString& line) = 0;
    virtual void setPollingCaption(const QString& caption) = 0;
    // The link's connection watchdog.
    virtual void stopWatchdog() = 0;
};

// Most characters the input memo takes.
inline constexpr int kTerminalInputLimit = 300;

// The output is emptied before a piece is appended when it holds more than
// `clearAbove` characters: 200 while a command awaits its answer, 500 when the
// queue is empty, 200 in master mode.
bool terminalOutputCleared(int length, int clearAbove);

class Terminal {
public:
    using Send = std::function<void(const QByteArray&, ReplyKind)>;
    // `showReceived` tells the link whether received text is to be shown
    // here (Link::setTerminalShown).
    Terminal(Shared& s, StatusPoll& poll, Send send, std::function<void()> release,
             std::function<void(bool)> showReceived, TerminalView& view);

    void open();
    void close();
    void togglePolling();
    // A key character typed into MemoTxD (CR for Enter, 8 for Backspace).
    // False when the memo is full and the key is not taken.
    bool typeKey(char c);
    void inputFocused();
    void inputLeft();
    // The window was left (another window activated) while the input had
    // the focus: the poll runs meanwhile. Coming back holds it again and
    // keeps what the output shows.
    void windowLeft();
    void windowReturned();
    // The next character typed is part of the access value ("p1716=" was
    // typed on this line): the input shows it as a star.
    bool typingSecret() const;
    // Up (-1) and Down (+1) through the lines typed; the line recalled is
    // shown and goes out, character by character, with the next key.
    void recall(int step);
    // A received piece (LFs removed), as the link hands it on.
    void received(const QByteArray& piece, int clearAbove, bool onlyIfVisible);

    const QStringList& history() const { return history_; }
    const QString& recalledLine() const { return recalled_; }
    bool recalling() const { return recallIndex_ >= 0; }

private:
    void sendChar(char c);
    // A line as the input shows it: the access value masked.
    static QString shown(const QString& line);
    bool leftWhileTyping_ = false;
    Shared& s_;
    StatusPoll& poll_;
    Send send_;
    std::function<void()> release_;
    std::function<void(bool)> showReceived_;
    TerminalView& view_;
    QStringList history_;
    QString typed_;         // the line typed so far
    QString recalled_;      // the line recalled and not yet sent
    int recallIndex_ = -1;  // index into history_, -1: none recalled
};
