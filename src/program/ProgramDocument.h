#pragma once
// The program editor's text as the program logic edits and reads it: a
// QTextDocument and the caret in it, with no widget. The editor page keeps
// the caret in its widget; a keystroke's bookkeeping (the caret's line and
// column, the modified mark) asks the document, never a copy of the text.
#include "program/ProgramView.h"

class QTextCursor;
class QTextDocument;

namespace program {

class ProgramDocumentView : public ProgramView {
public:
    explicit ProgramDocumentView(QTextDocument& document) : document_(document) {}

    QTextDocument& document() const { return document_; }
    // True while the program itself replaces the text, so that the change
    // handler does not take it for the user's edit.
    bool updatingText() const { return updating_; }

    QString editorText() const override;
    void setEditorText(const QString& text) override;
    void replaceEditorLine(int line, const QString& text) override;
    void insertEditorLine(int line, const QString& text) override;
    int caretOffset() const override;
    CaretPosition caretLineColumn() const override;
    void selectText(int start, int length) override;
    bool takeEditorModified() override;

protected:
    // The caret, and a new caret or selection.
    virtual QTextCursor caret() const = 0;
    virtual void setCaret(const QTextCursor& cursor) = 0;
    // The whole text replaced; an editor widget does it through itself, so
    // that its caret and undo history start afresh.
    virtual void loadText(const QString& text);

private:
    QTextDocument& document_;
    bool updating_ = false;
};

}
