/*
 * Carries out the program logic's line edits, caret queries and selections on a QTextDocument,
 * reaching the caret through the subclass's caret() and setCaret(). Line numbers are 0-based block
 * numbers. Replacing the whole text raises the updating mark meanwhile and leaves the document
 * unmodified; editing a single line does neither.
 */
#include "program/ProgramDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace program {

QString ProgramDocumentView::editorText() const {
    return document_.toPlainText();
}

void ProgramDocumentView::setEditorText(const QString& text) {
    updating_ = true;
    loadText(text);
    document_.setModified(false);
    updating_ = false;
}

void ProgramDocumentView::replaceEditorLine(int line, const QString& text) {
    const QTextBlock block = document_.findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor c(block);
    // The selection ends before the block separator, so the following line is not pulled up into
    // this one.
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
}

void ProgramDocumentView::insertEditorLine(int line, const QString& text) {
    const QTextBlock block = document_.findBlockByNumber(line);
    QTextCursor c(&document_);
    if (block.isValid()) {
        c.setPosition(block.position());
        // With lines A and B, inserting X at 1 gives A, X, B; at 2 there is no block and X is
        // appended.
        c.insertText(text + QLatin1Char('\n'));
    } else {
        c.movePosition(QTextCursor::End);
        c.insertText(QLatin1Char('\n') + text);
    }
}

int ProgramDocumentView::caretOffset() const {
    return caret().position();
}

CaretPosition ProgramDocumentView::caretLineColumn() const {
    const QTextCursor cursor = caret();
    // Blocks are the editor's lines: wrapping does not count.
    return {cursor.blockNumber(), cursor.positionInBlock()};
}

void ProgramDocumentView::selectText(int start, int length) {
    // characterCount() includes the final block separator: "abc" counts 4, so the last caret
    // position is 3.
    const int end = document_.characterCount() - 1;
    QTextCursor c = caret();
    c.setPosition(std::clamp(start, 0, end));
    c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    setCaret(c);
}

void ProgramDocumentView::loadText(const QString& text) {
    document_.setPlainText(text);
}

bool ProgramDocumentView::takeEditorModified() {
    const bool modified = document_.isModified();
    document_.setModified(false);
    return modified;
}

}
