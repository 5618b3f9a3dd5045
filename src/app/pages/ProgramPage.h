#pragma once
// The main window's side of the sequence program: the editor Memo2, the
// lamps, the program buttons and the question dialog, shown for ProgramControl.
#include "program/ProgramControl.h"

class QWidget;
class TForm1;

class ProgramDisplay : public program::ProgramView {
public:
    explicit ProgramDisplay(TForm1& form);

    program::ProgramControl Control;

    // Menu doors that need the window first.
    void N1Click();
    void DRIXffnen1Click();
    // Closing the window: asks first while the editor holds unsaved changes.
    bool mayClose();
    // The question dialog's answer.
    void overwriteConfirmed();
    void overwriteCancelled();

    // Lamp colour names as shown ("lime" or "red").
    static QString lampColour(const QWidget* lamp);
    bool updatingText() const { return updating_; }

    QString editorText() const override;
    void setEditorText(const QString& text) override;
    void replaceEditorLine(int line, const QString& text) override;
    void insertEditorLine(int line, const QString& text) override;
    int caretOffset() const override;
    program::CaretPosition caretLineColumn() const override;
    void selectText(int start, int length) override;
    bool takeEditorModified() override;
    void setEditorReadOnly(bool on) override;
    bool editorEnabled() const override;
    void setEditorEnabled(bool on) override;
    void focusEditor() override;
    void showPosition(int line, int column) override;
    void setStoredInFile(bool on) override;
    void setStoredInController(bool on) override;
    void setTitle(const QString& text) override;
    void setTitleVisible(bool on) override;
    void showEditorView(bool traceButton) override;
    void setTraceButtonVisible(bool on) override;
    void showReading(bool on) override;
    void showWriting(bool on) override;
    void setWindowEnabled(bool on) override;
    bool windowEnabled() const override;
    bool portOpen() const override;
    void openPort() override;
    void showTraceMode(bool on) override;
    void setTraceButtonEnabled(bool on) override;
    void setStepButtonEnabled(bool on) override;
    void showCurrentCommand(const QString& text) override;
    QString positionText() const override;
    void askOverwrite() override;
    void confirmDiscard(const std::function<void()>& proceed) override;
    void chooseProgramFile(bool forSaving, const std::function<void(const QString&)>& chosen) override;
    void reportProgramError(const QString& text) override;

private:
    TForm1& f;
    bool updating_ = false;  // the program itself changes the editor text
};
