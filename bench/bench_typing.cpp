// What typing in the program editor costs by the size of the program: 20
// characters typed into the first line of a 10 kB and of a 10 MB program, as
// key presses and releases through the window's own handlers (the change
// handler, the caret's line and column). Prints the CPU time per character
// for each and their ratio: near 1, a keystroke's cost does not grow with
// the program; near the size ratio (1000), every keystroke handles the
// whole text.
#include "BenchSupport.h"
#include "app/LanguageSwitch.h"
#include "app/pages/ProgramPage.h"
#include "app/Unit1.h"
#include "program/ProgramText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using namespace bench;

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
// first line, each press and release handled as the event loop does.
double typingCost(TForm1& f, QPlainTextEdit* memo, qsizetype bytes) {
    f.Program->setEditorText(programOfSize(bytes));
    QTextCursor c = memo->textCursor();
    c.setPosition(0);
    c.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(c);
    memo->setFocus();
    QCoreApplication::processEvents();
    const double start = cpuSeconds();
    const QString typed = QStringLiteral(" X=12 Y=34 Z=56 E=78");
    for (QChar ch : typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(memo, &press);
        QApplication::sendEvent(memo, &release);
        QCoreApplication::processEvents();
    }
    const double perCharacter = (cpuSeconds() - start) / double(typed.size());
    if (!memo->document()->firstBlock().text().endsWith(typed))
        std::printf("typing did not reach the editor: \"%s\"\n", qPrintable(memo->document()->firstBlock().text()));
    return perCharacter;
}
}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRIX_ACCESS_VALUE", "12345678");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    for (const char* name : {"DRIX-Texte.ini", "Par-dt.ini", "Par-engl.ini"})
        QFile::copy(QStringLiteral(DRIX_DATA_DIR "/") + name, QDir(dir.path()).filePath(name));
    TForm1 f(nullptr, false);
    f.Texts->init_Texte();
    f.setEnabled(true);
    f.show();
    f.showProgramEditorView();
    auto* memo = f.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    const double small = typingCost(f, memo, 10 * 1000);
    const double large = typingCost(f, memo, 10 * 1000 * 1000);
    std::printf("typing into the program editor, CPU per character:\n");
    std::printf("  10 kB program  %9.3f ms\n", small * 1000);
    std::printf("  10 MB program  %9.3f ms\n", large * 1000);
    std::printf("  ratio 10 MB / 10 kB: %.1f (1 = independent of the program's size, 1000 = in proportion)\n",
                large / small);
    return 0;
}
