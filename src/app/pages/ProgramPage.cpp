// The program page of the main window: the editor, its lamps and labels,
// the program buttons and menu entries, and the program's reply handlers.
#include "app/pages/ProgramPage.h"

#include "app/WindowNotices.h"
#include "app/pages/PageSwitch.h"
#include "serial/Serial.h"
#include "session/DriveSession.h"
#include "texts/LinkTexts.h"
#include "texts/OwnTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {
QString lampStyle(bool green) {
    return QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 7px;")
        .arg(green ? QStringLiteral("#00FF00") : QStringLiteral("#FF0000"));
}

void setLamp(QWidget* lamp, bool green) {
    lamp->setStyleSheet(lampStyle(green));
    // The colour's name is kept as a property beside the style sheet, so lampColour can return it
    // without parsing the style. Both have to change together.
    lamp->setProperty("colourName", green ? QStringLiteral("lime") : QStringLiteral("red"));
}

// The answers in the window's language.
void nameButtons(QMessageBox& box, bool english) {
    // button() returns null for a button the box doesn't have, so the box must have been built
    // with both Yes and No.
    box.button(QMessageBox::Yes)->setText(english ? QStringLiteral("&Yes") : QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(english ? QStringLiteral("&No") : QStringLiteral("&Nein"));
}

// Refreshes the position on key and mouse events, and runs the change
// handler when the editor is entered, left or clicked.
class EditorEvents : public QObject {
public:
    EditorEvents(QObject* parent, program::ProgramControl& control) : QObject(parent), c_(control) {}
    // Events are only observed: the base class returns false, so the editor still handles each of
    // them. On a key release the caret has normally moved already, which is why the position is
    // refreshed then and not on the press.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: c_.Memo2Change(); break;
        case QEvent::MouseButtonRelease:
            c_.Memo2Change();  // Memo2Click
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress: c_.refreshPosition(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    program::ProgramControl& c_;
};
}

// The base class takes the editor's document, so the editor must exist before the page is built.
// wire() comes last in the body because its connections use Control and w_.
ProgramPage::ProgramPage(DriveSession& session, const Widgets& widgets, PageSwitch& pages, WindowNotices& notices,
                         Doors doors)
    : ProgramDocumentView(*widgets.editor->document()), Control(session.S, session.link, session.Poll),
      session_(session), S(session.S), w_(widgets), pages_(pages), notices_(notices), doors_(std::move(doors)) {
    Control.setView(this);
    wire();
}

QString ProgramPage::lampColour(const QWidget* lamp) {
    return lamp->property("colourName").toString();
}

void ProgramPage::N1Click() {
    // The editor view is opened before the file is chosen, so that a first opening, which reads
    // the drive's program, is started before the file dialog and not after it.
    doors_.openEditorView();
    w_.window->setProperty("helpContext", 1);
    Control.chooseProgramFile();
}

void ProgramPage::DRIXffnen1Click() {
    w_.window->setProperty("helpContext", 1);
    Control.readProgramFromDrive();
}

// Returns true when closing may go on. The caller needs the answer at once, so this question
// blocks in exec(), unlike confirmDiscard, which returns before it is answered.
bool ProgramPage::mayClose() {
    if (!Control.hasUnsavedChanges()) return true;
    const bool english = S.Language == 2;
    QMessageBox box(QMessageBox::Question, w_.window->windowTitle(),
                    english
                        ? QStringLiteral("The program in the editor has changes that are stored neither in a file "
                                         "nor in the DRIX.\nClose anyway and discard them?")
                        : QStringLiteral("Das Programm im Editor hat \u00c4nderungen, die weder in einer Datei noch "
                                         "in der DRIX gespeichert sind.\nTrotzdem schlie\u00dfen und verwerfen?"),
                    QMessageBox::Yes | QMessageBox::No, w_.window);
    box.setDefaultButton(QMessageBox::No);
    nameButtons(box, english);
    // Any result other than Yes keeps the window open and leaves the edited mark set.
    if (box.exec() != QMessageBox::Yes) return false;
    // With the mark cleared, a further close request is not asked about the same changes.
    S.ProgramEdited = false;  // asked once; closing goes on
    return true;
}

void ProgramPage::overwriteConfirmed() {
    // Undoes the lock set by askOverwrite. Both answers have to do this, or the window would stay
    // disabled.
    pages_.setWindowEnabled(true);
    Control.DRIX_Programm_Speichern();
}

void ProgramPage::overwriteCancelled() {
    pages_.setWindowEnabled(true);
    S.DialogMessageMode = false;
    // The poll held for the question runs again: nothing else would restart it.
    session_.Poll.resume();
}

// ---- The editor ------------------------------------------------------------------

QTextCursor ProgramPage::caret() const {
    return w_.editor->textCursor();
}

void ProgramPage::setCaret(const QTextCursor& cursor) {
    w_.editor->setTextCursor(cursor);
}

void ProgramPage::loadText(const QString& text) {
    w_.editor->setPlainText(text);
}

void ProgramPage::setEditorReadOnly(bool on) {
    // Must follow setReadOnly, which resets the interaction flags itself and for read-only leaves
    // selection by mouse alone. Switching read-only off restores the full editing flags, so that
    // case needs nothing more.
    w_.editor->setReadOnly(on);
    // Read-only, the caret still moves with the arrow keys.
    if (on) w_.editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool ProgramPage::editorEnabled() const {
    return w_.editor->isEnabled();
}
void ProgramPage::setEditorEnabled(bool on) {
    w_.editor->setEnabled(on);
}
void ProgramPage::focusEditor() {
    w_.editor->setFocus();
}

void ProgramPage::showPosition(int line, int column) {
    w_.caretLine->setText(QString::number(line));
    w_.caretColumn->setText(QString::number(column));
}

void ProgramPage::setStoredInFile(bool on) {
    setLamp(w_.storedInFileLamp, on);
}
void ProgramPage::setStoredInController(bool on) {
    setLamp(w_.storedInDriveLamp, on);
}
void ProgramPage::setTitle(const QString& text) {
    // The title passes through withAddressWord with the current language, so callers hand over the
    // text without adapting it.
    w_.title->setText(withAddressWord(text, S.Language));
}
void ProgramPage::setTitleVisible(bool on) {
    w_.title->setVisible(on);
}

// ---- View and notices ------------------------------------------------------------

void ProgramPage::showEditorView(bool traceButton) {
    pages_.showProgramEditorView();
    w_.traceButton->setVisible(traceButton);
}

void ProgramPage::setTraceButtonVisible(bool on) {
    w_.traceButton->setVisible(on);
}

void ProgramPage::showReading(bool on) {
    QLabel* notice = w_.readingNotice;
    if (on) {
        // When text 19 is empty the label keeps the wording it already has, so the notice never
        // appears blank through a missing text.
        notice->setText(S.text(19).isEmpty() ? notice->text() : S.text(19));
        notice->show();
        // Raised above its sibling widgets, which could otherwise cover the notice.
        notice->raise();
        pages_.startBlinking();
    } else {
        // Each start of the blinking in showReading and showWriting is matched by a stop when the
        // same method is called with false.
        pages_.stopBlinking();
        notice->hide();
    }
}

void ProgramPage::showWriting(bool on) {
    if (on) {
        w_.writingNotice->show();
        w_.writingNotice->raise();
        pages_.startBlinking();
    } else {
        pages_.stopBlinking();
        w_.writingNotice->hide();
        w_.parameterWritingNotice->hide();
    }
}

void ProgramPage::setWindowEnabled(bool on) {
    pages_.setWindowEnabled(on);
}
bool ProgramPage::windowEnabled() const {
    return pages_.windowEnabled();
}
bool ProgramPage::portOpen() const {
    return session_.Serial1.Active();
}

void ProgramPage::openPort() {
    session_.Serial1.setActive(true);
    session_.SerPort1.setActive(true);
}

// ---- Trace -----------------------------------------------------------------------

void ProgramPage::showTraceMode(bool on) {
    // Looks up a text by number and falls back to the German wording: if text 156 is empty, the
    // button reads "Trace Modus ON".
    const auto text = [this](int n, const char* fallback) {
        return S.text(n).isEmpty() ? QString::fromUtf8(fallback) : S.text(n);
    };
    // The program can't be edited while tracing; leaving the mode makes the editor writable again.
    // The step button, the current command and the note are visible only during the mode.
    setEditorReadOnly(on);
    w_.traceButton->setText(on ? text(156, "Trace Modus ON") : text(155, "Trace Modus OFF"));
    w_.traceButton->setToolTip(on ? text(157, "Der Einzelschritt (Trace) Modus wird beendet")
                                  : text(153, "Der Einzelschritt (Trace) Modus wird aktiviert"));
    for (QWidget* w : {static_cast<QWidget*>(w_.stepButton), static_cast<QWidget*>(w_.currentCommand),
                       static_cast<QWidget*>(w_.traceNote)})
        w->setVisible(on);
}

void ProgramPage::setTraceButtonEnabled(bool on) {
    w_.traceButton->setEnabled(on);
}
void ProgramPage::setStepButtonEnabled(bool on) {
    w_.stepButton->setEnabled(on);
}
void ProgramPage::showCurrentCommand(const QString& text) {
    w_.currentCommand->setText(text);
}
QString ProgramPage::positionText() const {
    return w_.position->text();
}

// ---- Questions and messages --------------------------------------------------------

void ProgramPage::askOverwrite() {
    // Returns without an answer. The window stays disabled until overwriteConfirmed or
    // overwriteCancelled is called, so whatever the door opens must lead to one of them.
    pages_.setWindowEnabled(false);
    doors_.askOverwrite();
}

// Returns before the user has answered, so a caller must put everything that depends on a Yes into
// proceed. After any other result proceed is not called and the text stays as it is.
void ProgramPage::confirmDiscard(const std::function<void()>& proceed) {
    const bool english = S.Language == 2;
    auto* box = new QMessageBox(
        QMessageBox::Question, w_.window->windowTitle(),
        english ? QStringLiteral("The program in the editor has changes that are stored neither in a file nor in "
                                 "the DRIX.\nReplace it and discard the changes?")
                : QStringLiteral("Das Programm im Editor hat \u00c4nderungen, die weder in einer Datei noch in der "
                                 "DRIX gespeichert sind.\nErsetzen und die \u00c4nderungen verwerfen?"),
        QMessageBox::Yes | QMessageBox::No, w_.window);
    box->setDefaultButton(QMessageBox::No);
    nameButtons(*box, english);
    // The box outlives this call, so it is made with new and deletes itself once it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("DiscardQuestion"));
    // Not modal in a nested loop: the serial receive path goes on meanwhile.
    QObject::connect(box, &QMessageBox::finished, w_.window, [proceed](int result) {
        if (result == QMessageBox::Yes) proceed();
    });
    // open() makes the box modal to its window and returns at once.
    box->open();
}

void ProgramPage::chooseProgramFile(bool forSaving, const std::function<void(const QString&)>& chosen) {
    // Text 75 names the filter for all files, with the German words standing in when it is empty.
    const QString all = S.text(75).isEmpty() ? QStringLiteral("Alle Dateien") : S.text(75);
    auto* dialog = new QFileDialog(
        w_.window, (forSaving ? OwnText{"Speichern", "Save"} : OwnText{"Öffnen", "Open"}).in(S.Language), QString(),
        QStringLiteral("DRIX Programm Files (*.prg);;") + all + QStringLiteral(" (*)"));
    dialog->setObjectName(forSaving ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without an ending gets one: "test" is returned as "test.prg".
    dialog->setDefaultSuffix(QStringLiteral("prg"));
    dialog->setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that doesn't exist yet, while opening insists on a file that is there.
    dialog->setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // fileSelected comes only when the dialog is accepted, so after a cancel chosen is never
    // called. It is captured by value since the dialog outlives this call.
    QObject::connect(dialog, &QFileDialog::fileSelected, w_.window, [chosen](const QString& path) { chosen(path); });
    dialog->open();
}

void ProgramPage::reportProgramError(const QString& text) {
    notices_.showError(text);
}

// ---- The page's controls -----------------------------------------------------------

void ProgramPage::wire() {
    // The lambdas below capture c by reference. It refers to the member Control and not to a local
    // object, so they remain valid after wire() returns, as long as the page itself exists.
    program::ProgramControl& c = Control;
    // The step timer and the download notice's timer are the program's own.
    c.traceStepTimer.setObjectName(QStringLiteral("Timer19"));
    c.writeNoticeTimer.setObjectName(QStringLiteral("Timer21"));

    QWidget* window = w_.window;
    // The window is the context of these connections, so they end with the window and not with the
    // page. The page must therefore live for as long as the controls can send signals.
    const auto onAction = [window](QAction* a, auto handler) {
        QObject::connect(a, &QAction::triggered, window, handler);
    };
    onAction(w_.newProgram, [&c] { c.newProgram(); });
    // Opening a file and reading from the drive go through the page's own methods, which prepare
    // the window first; the other entries call Control directly.
    onAction(w_.openFile, [this] { N1Click(); });
    onAction(w_.saveFile, [&c] { c.saveProgramAs(); });
    onAction(w_.readFromDrive, [this] { DRIXffnen1Click(); });

    const auto onClick = [window](QAbstractButton* b, auto handler) {
        QObject::connect(b, &QAbstractButton::clicked, window, handler);
    };
    onClick(w_.writeToDrive, [&c] { c.writeProgramToDrive(); });
    onClick(w_.run, [&c] { c.runProgram(); });
    onClick(w_.stop, [&c] { c.stopProgram(); });
    onClick(w_.executeLine, [&c] { c.executeCaretLine(); });
    onClick(w_.traceButton, [&c] { c.toggleTraceMode(); });
    onClick(w_.stepButton, [&c] { c.traceStep(); });
    onClick(w_.teachIn, [&c] { c.teachIn(); });

    QPlainTextEdit* memo = w_.editor;
    QObject::connect(memo, &QPlainTextEdit::textChanged, window, [this, &c] {
        // textChanged also fires when the text is set by code. Changes made while updatingText()
        // is true are skipped, so they don't run the change handler as if the user had typed.
        if (!updatingText()) c.Memo2Change();
    });
    QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, window, [&c] { c.refreshPosition(); });
    // The editor is the filter's parent and deletes it along with itself.
    auto* events = new EditorEvents(memo, c);
    memo->installEventFilter(events);
    // One filter watches two objects: a scroll area receives mouse events through its viewport,
    // while key and focus events go to the editor. With only one of them installed, part of the
    // cases in eventFilter would not be reached.
    memo->viewport()->installEventFilter(events);

    c.registerReplyHandlers();
}
