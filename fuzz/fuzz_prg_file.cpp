// Program files and the controller's program listing. The first byte picks
// the reader and the line mode.
#include "FuzzTarget.h"
#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const QByteArray text = in.rest();
    if (mode & 1) {
        const QStringList lines = program::programFileLines(text);
        FUZZ_CHECK(lines.size() <= text.size());
        // A file written from what was read reads back as the same lines.
        const QString editor = program::editorText(lines);
        const QByteArray saved = program::programFileBytes(editor);
        FUZZ_CHECK(saved.size() <= 2 * text.size() + 2);
        FUZZ_CHECK(program::programFileLines(saved) == program::editorLines(editor));
    } else {
        const bool p1017Is2 = mode & 2;
        const bool complete = program::programListingComplete(text, p1017Is2);
        const program::ProgramListing l = program::takeApartListing(text, p1017Is2);
        FUZZ_CHECK(l.complete == complete);
        FUZZ_CHECK(complete || l.lines.isEmpty());
        qsizetype total = 0;
        for (const QString& line : l.lines) total += line.size();
        // "IF RUN" may be rewritten a little longer; nothing else adds text.
        FUZZ_CHECK(total <= 2 * text.size());
    }
    return 0;
}
