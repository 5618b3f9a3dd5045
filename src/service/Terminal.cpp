/*
 * Sends typed keys one at a time and keeps a copy of the line in typed_, which CR files in
 * history_. recall() only selects and shows an older line; the next key other than Backspace sends
 * it. Focus in the input holds the poll, and losing it resumes the poll unless PollingStopped or
 * MasterMode is set.
 */
#include "service/Terminal.h"

#include "util/SecretMask.h"

namespace {
constexpr int kHistoryLimit = 50;
}

bool terminalOutputCleared(int length, int clearAbove) {
    return length > clearAbove;
}

Terminal::Terminal(Shared& s, StatusPoll& poll, Send send, std::function<void()> release,
                   std::function<void(bool)> showReceived, TerminalView& view)
    : s_(s), poll_(poll), send_(std::move(send)), release_(std::move(release)), showReceived_(std::move(showReceived)),
      view_(view) {}

void Terminal::open() {
    view_.showTerminal();
    s_.TerminalOpen = true;
    showReceived_(true);
}

void Terminal::close() {
    view_.hideTerminal();
    s_.TerminalOpen = false;
    showReceived_(false);
}

void Terminal::togglePolling() {
    if (s_.PollingStopped) {
        poll_.resume();
        s_.PollingStopped = false;
        view_.setPollingCaption(QStringLiteral("RS232 Stop"));
    } else {
        poll_.hold();
        view_.stopWatchdog();
        // inputLeft() and MasterMode::switchOff() read this flag and leave the poll held while it
        // is set.
        s_.PollingStopped = true;
        view_.setPollingCaption(QStringLiteral("RS232 Start"));
    }
}

void Terminal::sendChar(char c) {
    // Goes out at once: the head is released without waiting for an answer.
    send_(QByteArray(1, c), rkTerminalChar);
    release_();
}

bool Terminal::typeKey(char c) {
    if (recallIndex_ >= 0) {
        if (c == '\b') {
            // Shortens only the copy: nothing of it has been sent yet, and the entry in history_
            // keeps its text.
            recalled_.chop(1);
            view_.showRecalledLine(shown(recalled_));
            return false;
        }
        // The recalled line goes out first, as if it had been typed now.
        const QString line = recalled_;
        recallIndex_ = -1;
        recalled_.clear();
        for (QChar ch : line) sendChar(char(ch.toLatin1()));
        // The key handled below then extends or ends this line, so CR files it like a typed one.
        typed_ = line;
    }
    // CR and Backspace pass even at the limit, so a full line can still be ended or shortened.
    if (c != '\b' && c != '\r' && view_.inputLength() >= kTerminalInputLimit) return false;
    sendChar(c);
    if (c == '\r') {
        if (!typed_.isEmpty() && (history_.isEmpty() || history_.last() != typed_)) history_.append(typed_);
        while (history_.size() > kHistoryLimit) history_.removeFirst();
        typed_.clear();
    } else if (c == '\b') {
        typed_.chop(1);
    } else {
        typed_.append(QChar::fromLatin1(c));
    }
    return true;
}

void Terminal::recall(int step) {
    if (history_.isEmpty() || (recallIndex_ < 0 && step > 0)) return;
    // With 3 lines kept, the first Up starts at 3 and lands on 2, the newest; Down from there
    // gives 3 and ends the recall.
    int at = recallIndex_ < 0 ? (step < 0 ? int(history_.size()) : -1) : recallIndex_;
    at += step;
    if (at < 0) at = 0;
    if (at >= history_.size()) {
        // Down past the newest line: back to an empty line.
        recallIndex_ = -1;
        recalled_.clear();
        view_.showRecalledLine(shown(typed_));
        return;
    }
    recallIndex_ = at;
    recalled_ = history_.at(at);
    view_.showRecalledLine(shown(recalled_));
}

QString Terminal::shown(const QString& line) {
    return QString::fromLatin1(maskSecret(line.toLatin1(), {}));
}

bool Terminal::typingSecret() const {
    const QString& line = recallIndex_ >= 0 ? recalled_ : typed_;
    return line.contains(QLatin1String("p1716="), Qt::CaseInsensitive);
}

void Terminal::inputFocused() {
    poll_.hold();
    view_.stopWatchdog();
    s_.TerminalTyping = true;
    view_.clearOutput();
}

void Terminal::inputLeft() {
    s_.TerminalTyping = false;
    leftWhileTyping_ = false;
    if (!s_.PollingStopped && !s_.MasterMode) poll_.resume();
}

void Terminal::windowLeft() {
    if (!s_.TerminalTyping) return;
    inputLeft();
    // Set after inputLeft(), which clears it; in the other order windowReturned() would find no
    // mark and not hold the poll again.
    leftWhileTyping_ = true;
}

void Terminal::windowReturned() {
    if (!leftWhileTyping_) return;
    leftWhileTyping_ = false;
    poll_.hold();
    view_.stopWatchdog();
    s_.TerminalTyping = true;
}

void Terminal::received(const QByteArray& piece, int clearAbove, bool onlyIfVisible) {
    // The length is tested before appending: with a limit of 200, 200 characters stay and 201 are
    // cleared.
    if (terminalOutputCleared(view_.outputLength(), clearAbove)) view_.clearOutput();
    if (onlyIfVisible && !view_.outputVisible()) return;
    view_.appendOutput(piece);
}
