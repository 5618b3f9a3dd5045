#include "app/TerminalDisplay.h"

#include "app/Unit1.h"
#include "ui_Unit1.h"
#include "util/Cp1252.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace {
QList<QWidget*> terminalControls(Ui::TForm1* ui) {
    return {ui->Button13, ui->Button18, ui->MemoTxD, ui->MemoRxD};
}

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

TerminalDisplay::TerminalDisplay(TForm1& form)
    : QObject(&form),
      Logic(
          form.S, form.Poll, [&form](const QByteArray& t, ReplyKind k) { form.link.send(t, k); },
          [&form] { form.link.advanceQueue(); }, [&form](bool on) { form.link.setTerminalShown(on); }, *this),
      f(form) {}

// Beside the parameter grid, or beside the program editor's buttons when the
// editor is shown.
void TerminalDisplay::showTerminal() {
    auto* ui = f.ui;
    int left = ui->StringGrid2->x() + ui->StringGrid2->width();
    if (!ui->Memo2->isHidden()) left = ui->Button4->x() + ui->Button4->width() + 2;
    for (QWidget* w : terminalControls(ui)) {
        w->move(left, w->y());
        w->show();
    }
    // The position display steps right of the terminal; the window grows to show it.
    f.placePositionDisplay();
    f.fitWindowToControls();
    if (f.width() > 900) {
        for (QWidget* w : {static_cast<QWidget*>(ui->MemoTxD), static_cast<QWidget*>(ui->MemoRxD)}) {
            QFont font = w->font();
            font.setPointSize(9);
            w->setFont(font);
        }
    }
}

void TerminalDisplay::hideTerminal() {
    for (QWidget* w : terminalControls(f.ui)) w->hide();
    f.placePositionDisplay();
}

bool TerminalDisplay::outputVisible() const {
    return !f.ui->MemoRxD->isHidden();
}

int TerminalDisplay::outputLength() const {
    return int(f.ui->MemoRxD->toPlainText().size());
}

void TerminalDisplay::clearOutput() {
    f.ui->MemoRxD->clear();
}

void TerminalDisplay::appendOutput(const QByteArray& piece) {
    QString text = cp1252::decode(piece);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* memo = f.ui->MemoRxD;
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    memo->setTextCursor(c);
    memo->ensureCursorVisible();
}

int TerminalDisplay::inputLength() const {
    return int(f.ui->MemoTxD->toPlainText().size());
}

void TerminalDisplay::showRecalledLine(const QString& line) {
    auto* memo = f.ui->MemoTxD;
    QTextCursor c(memo->document());
    c.movePosition(QTextCursor::End);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(line);
    memo->setTextCursor(c);
}

void TerminalDisplay::setPollingCaption(const QString& caption) {
    f.ui->Button18->setText(caption);
}

void TerminalDisplay::stopWatchdog() {
    f.link.connectionWatchdog.stop();
}

bool TerminalDisplay::eventFilter(QObject* watched, QEvent* event) {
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
        f.ui->MemoTxD->moveCursor(QTextCursor::End);
        const bool secret = Logic.typingSecret();
        if (!Logic.typeKey(c)) return true;
        // The access value goes out as typed but never stands in the input.
        if (secret && c != '\r' && c != '\b') {
            f.ui->MemoTxD->insertPlainText(QStringLiteral("*"));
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

void TForm1::Terminal1Click() {
    Term->Logic.open();
}
void TForm1::Button13Click() {
    Term->Logic.close();
}
void TForm1::Button18Click() {
    Term->Logic.togglePolling();
}

void TForm1::wireTerminal() {
    auto* d = new TerminalDisplay(*this);
    Term = d;
    QObject::connect(ui->Terminal1, &QAction::triggered, d, [this] { Terminal1Click(); });
    QObject::connect(ui->Button13, &QAbstractButton::clicked, d, [this] { Button13Click(); });
    QObject::connect(ui->Button18, &QAbstractButton::clicked, d, [this] { Button18Click(); });
    ui->MemoTxD->installEventFilter(d);
    ui->MemoTxD->setAcceptDrops(false);
    ui->MemoTxD->setContextMenuPolicy(Qt::NoContextMenu);
}
