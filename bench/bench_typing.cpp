// What typing in the program editor costs by the size of the program: 20
// characters typed into the first line of a 10 kB and of a 10 MB program.
// Each character goes into the editor's document at the caret, and the
// program page's handlers for a keystroke run on it as the editor runs them:
// the change handler (the modified mark, the lamps, the caret's line and
// column), then the caret's line and column for the moved caret and for the
// released key. No widget: the editor widget's own layout and painting are
// not in the figure. Prints the CPU time per character for each size and
// their ratio: near 1, a keystroke's cost does not grow with the program;
// near the size ratio (1000), every keystroke handles the whole text.
#include "BenchSupport.h"
#include "program/ProgramControl.h"
#include "program/ProgramDocument.h"
#include "program/ProgramText.h"
#include "session/DriveSession.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {
using namespace bench;

// The program page's editor without its widget: the caret is kept here.
class Editor : public program::ProgramDocumentView {
public:
    explicit Editor(QTextDocument& document) : ProgramDocumentView(document), caret_(&document) {}
    // A key typed at the caret, which moves past it.
    void type(QChar ch) { caret_.insertText(QString(ch)); }

protected:
    QTextCursor caret() const override { return caret_; }
    void setCaret(const QTextCursor& cursor) override { caret_ = cursor; }

private:
    QTextCursor caret_;
};

// A program of about `bytes` characters, of the usual kinds of line.
QString programOfSize(qsizetype bytes) {
    QStringList lines{"L1 ON"};
    qsizetype size = 0;
    for (int i = 1; size < bytes; ++i) {
        QString line;
        switch (i % 4) {
        case 0: line = QStringLiteral("W=%1 E").arg(i * 10); break;
        case 1: line = QStringLiteral("O1=1 D=0.%1").arg(i % 10); break;
        case 2: line = QStringLiteral("L%1 X=%2").arg(i % 64 + 1).arg(i); break;
        default: line = QStringLiteral("IF X=%1 GS 3").arg(i); break;
        }
        size += line.size() + 2;
        lines << line;
    }
    return program::editorText(lines);
}

// CPU seconds per character for 20 characters typed at the end of the
// first line, each followed by what the page does on a keystroke.
double typingCost(Editor& editor, program::ProgramControl& control, Shared& S, qsizetype bytes) {
    editor.setEditorText(programOfSize(bytes));
    S.ProgramEdited = false;
    const QTextDocument& document = editor.document();
    editor.selectText(document.firstBlock().length() - 1, 0);
    const double start = cpuSeconds();
    const QString typed = QStringLiteral(" X=12 Y=34 Z=56 E=78");
    for (QChar ch : typed) {
        editor.type(ch);            // the document's change reaches the change handler
        control.refreshPosition();  // the caret moved
        control.refreshPosition();  // the key released
    }
    const double perCharacter = (cpuSeconds() - start) / double(typed.size());
    if (!document.firstBlock().text().endsWith(typed))
        std::printf("typing did not reach the editor: \"%s\"\n", qPrintable(document.firstBlock().text()));
    if (!S.ProgramEdited) std::printf("the change handler did not see the typing\n");
    return perCharacter;
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DriveSession session;
    QTextDocument document;
    Editor editor(document);
    program::ProgramControl control(session.S, session.link, session.Poll);
    control.setView(&editor);
    // As the page's editor: a change the user made, not the program's own replacement.
    QObject::connect(&document, &QTextDocument::contentsChanged, [&] {
        if (!editor.updatingText()) control.Memo2Change();
    });
    const double small = typingCost(editor, control, session.S, 10 * 1000);
    const double large = typingCost(editor, control, session.S, 10 * 1000 * 1000);
    std::printf("typing into the program editor, CPU per character:\n");
    std::printf("  10 kB program  %9.3f ms\n", small * 1000);
    std::printf("  10 MB program  %9.3f ms\n", large * 1000);
    std::printf("  ratio 10 MB / 10 kB: %.1f (1 = independent of the program's size, 1000 = in proportion)\n",
                large / small);
    return 0;
}
