// The sequence program in the main window: the editor, its lamps and
// labels, the program buttons, and the reply handlers of the program.
#include "app/pages/ProgramPage.h"

#include "app/Unit1.h"
#include "app/Unit3.h"
#include "serial/Serial.h"
#include "texts/LinkTexts.h"
#include "texts/OwnTexts.h"
#include "ui_Unit1.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {
QString lampStyle(bool green) {
    return QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 7px;")
        .arg(green ? QStringLiteral("#00FF00") : QStringLiteral("#FF0000"));
}

void setLamp(QWidget* lamp, bool green) {
    lamp->setStyleSheet(lampStyle(green));
    lamp->setProperty("colourName", green ? QStringLiteral("lime") : QStringLiteral("red"));
}

// The answers in the window's language.
void nameButtons(QMessageBox& box, bool english) {
    box.button(QMessageBox::Yes)->setText(english ? QStringLiteral("&Yes") : QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(english ? QStringLiteral("&No") : QStringLiteral("&Nein"));
}

// Refreshes the position on key and mouse events, and runs the change
// handler when the editor is entered, left or clicked.
class EditorEvents : public QObject {
public:
    EditorEvents(QObject* parent, program::ProgramControl& control) : QObject(parent), c_(control) {}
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

ProgramDisplay::ProgramDisplay(TForm1& form) : Control(form.S, form.link, form.Poll), f(form) {
    Control.setView(this);
}

QString ProgramDisplay::lampColour(const QWidget* lamp) {
    return lamp->property("colourName").toString();
}

void ProgramDisplay::N1Click() {
    // The first opening of the editor view reads the controller's program.
    if (!f.EditorOpenedOnce) f.BitBtn1Click();
    f.setProperty("helpContext", 1);
    Control.chooseProgramFile();
}

void ProgramDisplay::DRIXffnen1Click() {
    f.setProperty("helpContext", 1);
    Control.readProgramFromDrive();
}

bool ProgramDisplay::mayClose() {
    if (!Control.hasUnsavedChanges()) return true;
    const bool english = f.S.Language == 2;
    QMessageBox box(QMessageBox::Question, f.windowTitle(),
                    english
                        ? QStringLiteral("The program in the editor has changes that are stored neither in a file "
                                         "nor in the DRIX.\nClose anyway and discard them?")
                        : QStringLiteral("Das Programm im Editor hat \u00c4nderungen, die weder in einer Datei noch "
                                         "in der DRIX gespeichert sind.\nTrotzdem schlie\u00dfen und verwerfen?"),
                    QMessageBox::Yes | QMessageBox::No, &f);
    box.setDefaultButton(QMessageBox::No);
    nameButtons(box, english);
    if (box.exec() != QMessageBox::Yes) return false;
    f.S.ProgramEdited = false;  // asked once; closing goes on
    return true;
}

void ProgramDisplay::overwriteConfirmed() {
    f.setEnabled(true);
    Control.DRIX_Programm_Speichern();
}

void ProgramDisplay::overwriteCancelled() {
    f.setEnabled(true);
    f.S.DialogMessageMode = false;
    // The poll held for the question runs again: nothing else would restart it.
    f.Poll.resume();
}

// ---- The editor ------------------------------------------------------------------

QString ProgramDisplay::editorText() const {
    return f.ui->Memo2->toPlainText();
}

void ProgramDisplay::setEditorText(const QString& text) {
    updating_ = true;
    f.ui->Memo2->setPlainText(text);
    f.ui->Memo2->document()->setModified(false);
    updating_ = false;
}

void ProgramDisplay::replaceEditorLine(int line, const QString& text) {
    const QTextBlock block = f.ui->Memo2->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
}

void ProgramDisplay::insertEditorLine(int line, const QString& text) {
    QTextDocument* doc = f.ui->Memo2->document();
    const QTextBlock block = doc->findBlockByNumber(line);
    QTextCursor c(doc);
    if (block.isValid()) {
        c.setPosition(block.position());
        c.insertText(text + QLatin1Char('\n'));
    } else {
        c.movePosition(QTextCursor::End);
        c.insertText(QLatin1Char('\n') + text);
    }
}

int ProgramDisplay::caretOffset() const {
    return f.ui->Memo2->textCursor().position();
}

program::CaretPosition ProgramDisplay::caretLineColumn() const {
    const QTextCursor cursor = f.ui->Memo2->textCursor();
    // Blocks are the editor's lines: wrapping does not count.
    return {cursor.blockNumber(), cursor.positionInBlock()};
}

void ProgramDisplay::selectText(int start, int length) {
    QPlainTextEdit* memo = f.ui->Memo2;
    const int end = memo->document()->characterCount() - 1;
    QTextCursor c = memo->textCursor();
    c.setPosition(std::clamp(start, 0, end));
    c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
}

bool ProgramDisplay::takeEditorModified() {
    QTextDocument* doc = f.ui->Memo2->document();
    const bool modified = doc->isModified();
    doc->setModified(false);
    return modified;
}

void ProgramDisplay::setEditorReadOnly(bool on) {
    f.ui->Memo2->setReadOnly(on);
    // Read-only, the caret still moves with the arrow keys.
    if (on) f.ui->Memo2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool ProgramDisplay::editorEnabled() const {
    return f.ui->Memo2->isEnabled();
}
void ProgramDisplay::setEditorEnabled(bool on) {
    f.ui->Memo2->setEnabled(on);
}
void ProgramDisplay::focusEditor() {
    f.ui->Memo2->setFocus();
}

void ProgramDisplay::showPosition(int line, int column) {
    f.ui->Label23->setText(QString::number(line));
    f.ui->Label26->setText(QString::number(column));
}

void ProgramDisplay::setStoredInFile(bool on) {
    setLamp(f.ui->Shape2, on);
}
void ProgramDisplay::setStoredInController(bool on) {
    setLamp(f.ui->Shape1, on);
}
void ProgramDisplay::setTitle(const QString& text) {
    f.ui->Label11->setText(withAddressWord(text, f.S.Language));
}
void ProgramDisplay::setTitleVisible(bool on) {
    f.ui->Label11->setVisible(on);
}

// ---- View and notices ------------------------------------------------------------

void ProgramDisplay::showEditorView(bool traceButton) {
    f.showProgramEditorView();
    f.ui->Button12->setVisible(traceButton);
}

void ProgramDisplay::setTraceButtonVisible(bool on) {
    f.ui->Button12->setVisible(on);
}

void ProgramDisplay::showReading(bool on) {
    if (on) {
        f.ui->Label3->setText(f.S.text(19).isEmpty() ? f.ui->Label3->text() : f.S.text(19));
        f.ui->Label3->show();
        f.ui->Label3->raise();
        f.startBlinking();
    } else {
        f.stopBlinking();
        f.ui->Label3->hide();
    }
}

void ProgramDisplay::showWriting(bool on) {
    if (on) {
        f.ui->Label4->show();
        f.ui->Label4->raise();
        f.startBlinking();
    } else {
        f.stopBlinking();
        f.ui->Label4->hide();
        f.ui->Label8->hide();
    }
}

void ProgramDisplay::setWindowEnabled(bool on) {
    f.setEnabled(on);
}
bool ProgramDisplay::windowEnabled() const {
    return f.isEnabled();
}
bool ProgramDisplay::portOpen() const {
    return f.Serial1->Active();
}

void ProgramDisplay::openPort() {
    f.Serial1->setActive(true);
    f.SerPort1->setActive(true);
}

// ---- Trace -----------------------------------------------------------------------

void ProgramDisplay::showTraceMode(bool on) {
    const auto text = [this](int n, const char* fallback) {
        return f.S.text(n).isEmpty() ? QString::fromUtf8(fallback) : f.S.text(n);
    };
    setEditorReadOnly(on);
    f.ui->Button12->setText(on ? text(156, "Trace Modus ON") : text(155, "Trace Modus OFF"));
    f.ui->Button12->setToolTip(on ? text(157, "Der Einzelschritt (Trace) Modus wird beendet")
                                  : text(153, "Der Einzelschritt (Trace) Modus wird aktiviert"));
    for (QWidget* w : {static_cast<QWidget*>(f.ui->Button14), static_cast<QWidget*>(f.ui->Label12),
                       static_cast<QWidget*>(f.ui->Label13)})
        w->setVisible(on);
}

void ProgramDisplay::setTraceButtonEnabled(bool on) {
    f.ui->Button12->setEnabled(on);
}
void ProgramDisplay::setStepButtonEnabled(bool on) {
    f.ui->Button14->setEnabled(on);
}
void ProgramDisplay::showCurrentCommand(const QString& text) {
    f.ui->Label12->setText(text);
}
QString ProgramDisplay::positionText() const {
    return f.ui->Label5->text();
}

// ---- Questions and messages --------------------------------------------------------

void ProgramDisplay::askOverwrite() {
    f.setEnabled(false);
    f.OKBottomDlg->showQuestion();
}

void ProgramDisplay::confirmDiscard(const std::function<void()>& proceed) {
    const bool english = f.S.Language == 2;
    auto* box = new QMessageBox(
        QMessageBox::Question, f.windowTitle(),
        english ? QStringLiteral("The program in the editor has changes that are stored neither in a file nor in "
                                 "the DRIX.\nReplace it and discard the changes?")
                : QStringLiteral("Das Programm im Editor hat \u00c4nderungen, die weder in einer Datei noch in der "
                                 "DRIX gespeichert sind.\nErsetzen und die \u00c4nderungen verwerfen?"),
        QMessageBox::Yes | QMessageBox::No, &f);
    box->setDefaultButton(QMessageBox::No);
    nameButtons(*box, english);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("DiscardQuestion"));
    // Not modal in a nested loop: the serial receive path goes on meanwhile.
    QObject::connect(box, &QMessageBox::finished, &f, [proceed](int result) {
        if (result == QMessageBox::Yes) proceed();
    });
    box->open();
}

void ProgramDisplay::chooseProgramFile(bool forSaving, const std::function<void(const QString&)>& chosen) {
    const QString all = f.S.text(75).isEmpty() ? QStringLiteral("Alle Dateien") : f.S.text(75);
    auto* dialog =
        new QFileDialog(&f, (forSaving ? OwnText{"Speichern", "Save"} : OwnText{"Öffnen", "Open"}).in(f.S.Language),
                        QString(), QStringLiteral("DRIX Programm Files (*.prg);;") + all + QStringLiteral(" (*)"));
    dialog->setObjectName(forSaving ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDefaultSuffix(QStringLiteral("prg"));
    dialog->setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, &f, [chosen](const QString& path) { chosen(path); });
    dialog->open();
}

void ProgramDisplay::reportProgramError(const QString& text) {
    f.showError(text);
}

// ---- The window's doors and wiring -------------------------------------------------

void TForm1::programLineTimedOut() {
    Program->Control.lineTimedOut(programLineTimedOutText(S.Language));
}

void TForm1::wireProgramDisplay() {
    Program = std::make_unique<ProgramDisplay>(*this);
    ProgramDisplay& p = *Program;
    program::ProgramControl& c = p.Control;

    // The step timer and the download notice's timer are the program's own.
    c.traceStepTimer.setObjectName(QStringLiteral("Timer19"));
    c.writeNoticeTimer.setObjectName(QStringLiteral("Timer21"));
    onReadProgram = [&p] { p.DRIXffnen1Click(); };

    const auto onAction = [this](QAction* a, auto handler) { QObject::connect(a, &QAction::triggered, this, handler); };
    onAction(ui->Fileffnen1, [&c] { c.newProgram(); });
    onAction(ui->N1, [&p] { p.N1Click(); });
    onAction(ui->FileSpeichern1, [&c] { c.saveProgramAs(); });
    onAction(ui->DRIXffnen1, [&p] { p.DRIXffnen1Click(); });

    const auto onClick = [this](QAbstractButton* b, auto handler) {
        QObject::connect(b, &QAbstractButton::clicked, this, handler);
    };
    onClick(ui->Liste_Speichern, [&c] { c.writeProgramToDrive(); });
    onClick(ui->Button1, [&c] { c.runProgram(); });
    onClick(ui->Button2, [&c] { c.stopProgram(); });
    onClick(ui->Button4, [&c] { c.executeCaretLine(); });
    onClick(ui->Button12, [&c] { c.toggleTraceMode(); });
    onClick(ui->Button14, [&c] { c.traceStep(); });
    onClick(ui->Button16, [&c] { c.teachIn(); });

    QPlainTextEdit* memo = ui->Memo2;
    QObject::connect(memo, &QPlainTextEdit::textChanged, this, [&p, &c] {
        if (!p.updatingText()) c.Memo2Change();
    });
    QObject::connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [&c] { c.refreshPosition(); });
    auto* events = new EditorEvents(memo, c);
    memo->installEventFilter(events);
    memo->viewport()->installEventFilter(events);

    c.registerReplyHandlers();
}
