#pragma once
// What the sequence program shows. The main window implements it over its
// editor (Memo2), lamps, labels and buttons; drix-cli keeps only the text.
// Offsets and lines are editor offsets and caret lines (ProgramText.h).
#include "program/ProgramText.h"

#include <QString>
#include <functional>

namespace program {

class ProgramView {
public:
    virtual ~ProgramView() = default;

    // ---- The editor (Memo2) ----
    virtual QString editorText() const = 0;
    // Replaces the whole text; the result counts as unmodified.
    virtual void setEditorText(const QString& text) = 0;
    // Replaces caret line `line` (0-based) with `text`.
    virtual void replaceEditorLine(int line, const QString& text) = 0;
    // Inserts `text` as a new line before caret line `line`; that line and
    // all after it move down.
    virtual void insertEditorLine(int line, const QString& text) = 0;
    virtual int caretOffset() const { return 0; }
    // Caret line and column (0-based) of caretOffset(). The window answers
    // from its cursor, so that a keystroke in a long program costs no copy of
    // the whole text.
    virtual CaretPosition caretLineColumn() const { return caretPosition(editorText(), caretOffset()); }
    // Selection start (where the caret goes) and length.
    virtual void selectText(int /*start*/, int /*length*/) {}
    // True when the user changed the text since the last call; clears the mark.
    virtual bool takeEditorModified() { return false; }
    virtual void setEditorReadOnly(bool) {}
    virtual bool editorEnabled() const { return true; }
    virtual void setEditorEnabled(bool) {}
    virtual void focusEditor() {}
    // Label23, Label26: caret line and column, both 1-based.
    virtual void showPosition(int /*line*/, int /*column*/) {}

    // ---- Lamps and title ----
    virtual void setStoredInFile(bool) {}        // Shape2 green / red
    virtual void setStoredInController(bool) {}  // Shape1 green / red
    virtual void setTitle(const QString&) {}     // Label11
    virtual void setTitleVisible(bool) {}

    // ---- The view and the waiting notices ----
    // The program editor view, with the trace button Button12 shown or hidden;
    // the parameter grid, Button8 and Label7 hidden.
    virtual void showEditorView(bool /*traceButton*/) {}
    virtual void setTraceButtonVisible(bool) {}
    // Label3 blinking by Timer2 while a program is read.
    virtual void showReading(bool) {}
    // Label4 blinking by Timer2 while a download is queued; off also hides Label8.
    virtual void showWriting(bool) {}
    virtual void setWindowEnabled(bool) {}
    virtual bool windowEnabled() const { return true; }

    // ---- Serial1 ----
    virtual bool portOpen() const { return true; }
    // Opens Serial1 and SerPort1 when they are closed.
    virtual void openPort() {}

    // ---- Run control and trace ----
    // Trace mode on or off: Button12's caption and hint, Button14, Label12 and
    // Label13 shown (on) or hidden (off), the editor read-only while on.
    virtual void showTraceMode(bool /*on*/) {}
    virtual void setTraceButtonEnabled(bool) {}
    virtual void setStepButtonEnabled(bool) {}
    virtual void showCurrentCommand(const QString&) {}   // Label12
    virtual QString positionText() const { return {}; }  // Label5

    // ---- Questions and messages ----
    // TOKBottomDlg in question mode; the window is disabled meanwhile. Its OK
    // runs ProgramControl::DRIX_Programm_Speichern, its cancel nothing.
    virtual void askOverwrite() {}
    // The editor holds changes stored nowhere: `proceed` runs only when the
    // user agrees to replace them.
    virtual void confirmDiscard(const std::function<void()>& proceed) { proceed(); }
    // A file to open or to save as; `chosen` is not called on cancel.
    virtual void chooseProgramFile(bool /*forSaving*/, const std::function<void(const QString&)>& /*chosen*/) {}
    virtual void reportProgramError(const QString& /*text*/) {}
    // Something the user should know that is no error (lines left out of a download).
    virtual void showProgramNotice(const QString& text) { reportProgramError(text); }
    // A program line the controller refused (lineNumber 1-based).
    virtual void lineRejected(int /*lineNumber*/, const QString& /*lineText*/, const QString& /*message*/) {}
};

}
