#include "app/pages/TerminalPage.h"

#include "app/pages/PageSwitch.h"
#include "session/DriveSession.h"
#include "util/Cp1252.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace {
// The character a key press sends: CR for Enter, 8 for Backspace, the
// printable Latin-1 characters as typed; 0 for keys that send nothing.
char keyCharacter(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return '\r';
    if (e->key() == Qt::Key_Backspace) return '\b';
    if (e->key() == Qt::Key_Tab) return '\t';
    const QString text = e->text();
    if (text.size() != 1) return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() > 0xff) return 0;
    return char(c.toLatin1());
}
}

TerminalPage::TerminalPage(QWidget& window, DriveSession& session, Controls controls, std::function<int()> leftEdge,
                           PageSwitch& pages)
    : QObject(&window),
      Logic(
          session.S, session.Poll, [&session](const QByteArray& t, ReplyKind k) { session.link.send(t, k); },
          [&session] { session.link.advanceQueue(); }, [&session](bool on) { session.link.setTerminalShown(on); },
          *this),
      window_(window), session_(session), c_(controls), leftEdge_(std::move(leftEdge)), pages_(pages) {
    c_.input->installEventFilter(this);
    c_.input->setAcceptDrops(false);
    c_.input->setContextMenuPolicy(Qt::NoContextMenu);
}

QList<QWidget*> TerminalPage::controls() const {
    return {c_.closeButton, c_.pollingButton, c_.input, c_.output};
}

void TerminalPage::showTerminal() {
    const int left = leftEdge_();
    for (QWidget* w : controls()) {
        w->move(left, w->y());
        w->show();
    }
    // The position display steps right of the terminal; the window grows to show it.
    pages_.placePositionDisplay();
    pages_.fitWindowToControls();
    if (window_.width() > 900) {
        for (QWidget* w : {static_cast<QWidget*>(c_.input), static_cast<QWidget*>(c_.output)}) {
            QFont font = w->font();
            font.setPointSize(9);
            w->setFont(font);
        }
    }
}

void TerminalPage::hideTerminal() {
    for (QWidget* w : controls()) w->hide();
    pages_.placePositionDisplay();
}

bool TerminalPage::outputVisible() const {
    return !c_.output->isHidden();
}

int TerminalPage::outputLength() const {
    return int(c_.output->toPlainText().size());
}

void TerminalPage::clearOutput() {
    c_.output->clear();
}

void TerminalPage::appendOutput(const QByteArray& piece) {
    QString text = cp1252::decode(piece);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* memo = c_.output;
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    memo->setTextCursor(c);
    memo->ensureCursorVisible();
}

int TerminalPage::inputLength() const {
    return int(c_.input->toPlainText().size());
}

void TerminalPage::showRecalledLine(const QString& line) {
    auto* memo = c_.input;
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
    memo->setTextCursor(c);
}

void TerminalPage::setPollingCaption(const QString& caption) {
    c_.pollingButton->setText(caption);
}

void TerminalPage::stopWatchdog() {
    session_.link.connectionWatchdog.stop();
}

bool TerminalPage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
            Logic.recall(e->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
        // Pasted text would be shown without having been sent.
        if (e->matches(QKeySequence::Paste)) return true;
        const char c = keyCharacter(e);
        if (!c) break;
        // Typed at the end, where the line being sent stands.
        c_.input->moveCursor(QTextCursor::End);
        const bool secret = Logic.typingSecret();
        if (!Logic.typeKey(c)) return true;
        // The access value goes out as typed but never stands in the input.
        if (secret && c != '\r' && c != '\b') {
            c_.input->insertPlainText(QStringLiteral("*"));
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason) break;
        // Another window (the manual window, a message) is no typing into
        // the terminal: the poll runs meanwhile, and coming back holds it
        // again without emptying the output.
        if (reason == Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusIn)
                Logic.windowReturned();
            else
                Logic.windowLeft();
            break;
        }
        if (event->type() == QEvent::FocusIn)
            Logic.inputFocused();
        else
            Logic.inputLeft();
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
