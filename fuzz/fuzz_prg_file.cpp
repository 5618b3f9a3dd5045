// Program files and the controller's program listing, read and then written
// to a drive the way the window and drix-cli do it: checked by the download
// rule, queued by the program control, and answered by a drive that takes
// every line. What reaches the line is checked byte for byte. The first byte
// picks the reader, the line, the drive address and whether the editor
// holds the file's lines although the file check refused them (typed or
// pasted text gets no file check).
#include "FuzzTarget.h"
#include "core/Shared.h"
#include "link/Link.h"
#include "link/StatusPoll.h"
#include "program/ProgramControl.h"
#include "program/ProgramFile.h"
#include "program/ProgramLineRule.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"
#include "util/Cp1252.h"

#include <memory>

namespace {

// The port of a drive that takes every command: each write is answered
// after it, never inside it, as a line would.
struct DrivePort : LinkPort {
    Link* link = nullptr;
    bool rs485 = false;
    QList<QByteArray> written;
    QList<QByteArray> replies;  // still to come, in order
    qint64 write(const QByteArray& b) override {
        written.append(b);
        const Command* head = link->Queue.head();
        const bool programLine = head && head->text == b && head->kind == rkProgramLine;
        // A line echoes its command; a bus does not.
        replies.append((rs485 ? QByteArray() : b) + (programLine ? "pgm\r" : "ok\r"));
        return b.size();
    }
    QByteArray read() override { return {}; }
    void reopenIfVanished() override {}
};

struct EditorView : program::ProgramView {
    QString text;
    QStringList errors;
    QStringList notices;
    QString editorText() const override { return text; }
    void setEditorText(const QString& t) override { text = t; }
    void replaceEditorLine(int line, const QString& t) override { text = program::withLineReplaced(text, line, t); }
    void insertEditorLine(int line, const QString& t) override { text = program::withLineInserted(text, line, t); }
    void reportProgramError(const QString& t) override { errors << t; }
    void showProgramNotice(const QString& t) override { notices << t; }
};

// One command: "#" + address, a body that may stand on the line, one CR at
// its end. Returns the body.
QByteArray checkedBody(const QByteArray& command, const QByteArray& address) {
    const QByteArray body = fuzz::framedBody(command, address);
    for (const char c : body) {
        const auto u = static_cast<unsigned char>(c);
        FUZZ_CHECK(u >= 0x20 && u != 0x7F);
        // Another drive's (or every drive's) command would start here.
        FUZZ_CHECK(c != '#');
    }
    // Nor the C1 controls that Windows-1252's undefined bytes stand for.
    for (const QChar ch : cp1252::decode(body)) FUZZ_CHECK(ch.unicode() < 0x80 || ch.unicode() >= 0xA0);
    return body;
}

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

// The download rule's verdict on an editor text, as both front ends ask it.
program::ProgramDownload checkedDownload(const QString& editorText, const QByteArray& address) {
    const program::ProgramDownload d = program::programDownload(editorText, address);
    const QStringList lines = editorText.split('\n');
    if (!d.refused.isEmpty()) {
        // Nothing at all goes, and every refused line is named with what is wrong in it.
        FUZZ_CHECK(d.commands.isEmpty() && d.programLines == 0);
        FUZZ_CHECK(d.editorText == editorText);
        int previous = -1;
        for (const program::RefusedLine& r : d.refused) {
            FUZZ_CHECK(r.index > previous && r.index < program::kMaxDownloadLines);
            previous = r.index;
            FUZZ_CHECK(r.index < lines.size() ? r.text == lines.at(r.index) : r.text.isEmpty());
            FUZZ_CHECK(r.check.position >= 0 && r.check.position < r.text.size());
            const char16_t u = r.text.at(r.check.position).unicode();
            switch (r.check.fault) {
            case program::LineCheck::Hash: FUZZ_CHECK(u == '#'); break;
            case program::LineCheck::ControlCharacter: FUZZ_CHECK(u < 0x20 || (u >= 0x7F && u < 0xA0)); break;
            case program::LineCheck::NotWindows1252:
                FUZZ_CHECK(cp1252::firstUnencodable(r.text.mid(r.check.position)) == 0);
                break;
            case program::LineCheck::EndsProgramEntry:
                FUZZ_CHECK(r.text.mid(r.check.position, 4).compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0);
                break;
            case program::LineCheck::JoinsAddress: FUZZ_CHECK(r.check.position == 0 && u >= '0' && u <= '9'); break;
            case program::LineCheck::None: FUZZ_CHECK(false); break;
            }
        }
        for (const int language : {1, 2}) {
            const QString told = program::refusedDownloadText(d.refused, language);
            FUZZ_CHECK(told.contains(QString::number(d.refused.first().index + 1)));
        }
        return d;
    }
    // "S", "new", the lines, "quit"; never more lines than a drive holds.
    FUZZ_CHECK(d.programLines >= 1 && d.programLines <= program::kMaxDownloadLines);
    FUZZ_CHECK(d.commands.size() == d.programLines + 3);
    FUZZ_CHECK(d.commands.at(0).text == "#" + address + "S\r");
    FUZZ_CHECK(d.commands.at(1).text == "#" + address + "new\r");
    FUZZ_CHECK(d.commands.last().text == "#" + address + "quit\r");
    // Each line goes as the editor shows it after the "#" rule, as one command.
    const QStringList shown = d.editorText.split('\n');
    FUZZ_CHECK(shown.size() == lines.size());
    for (int k = 0; k < d.programLines; ++k) {
        const QByteArray body = checkedBody(d.commands.at(k + 2).text, address);
        FUZZ_CHECK(cp1252::decode(body) == (k < shown.size() ? shown.at(k) : QString()));
        FUZZ_CHECK(program::checkProgramLine(cp1252::decode(body)).ok());
        // Not the word that ends program entry: what followed would run as commands.
        FUZZ_CHECK(body.trimmed().toLower() != "quit");
        FUZZ_CHECK(d.rewrittenLines.contains(k) == lines.value(k).startsWith('#'));
    }
    for (int k = d.programLines; k < shown.size(); ++k) FUZZ_CHECK(shown.at(k) == lines.at(k));
    // Every line with text is sent or named as left out.
    const program::LeftOutLines& left = d.leftOut;
    for (int k = d.programLines; k < lines.size(); ++k) {
        if (isBlank(lines.at(k))) continue;
        FUZZ_CHECK(left.any() && left.first == d.programLines && k >= left.first && k <= left.last);
    }
    if (left.any()) {
        FUZZ_CHECK(left.last < lines.size() && !isBlank(lines.at(left.last)));
        FUZZ_CHECK((left.reason == program::LeftOutLines::TooManyLines) ==
                   (d.programLines == program::kMaxDownloadLines));
        for (const int language : {1, 2})
            FUZZ_CHECK(program::leftOutText(left, language).contains(QString::number(left.first + 1)));
    }
    return d;
}

// The window's write (and drix-cli's, which runs the same control) against
// a drive that takes every line; what reached the line is what the rule said.
void downloadThroughTheLink(const QString& editorText, const QByteArray& address, bool rs485,
                            const program::ProgramDownload& expected) {
    auto s = std::make_unique<Shared>();
    s->Connected = true;
    s->DriveAddress = s->SavedDriveAddress = address;
    s->RS485Mode = rs485;
    s->ConfirmOverwrite = false;
    s->Language = 2;
    StatusPoll poll(*s);
    Link link(*s, poll);
    DrivePort port;
    port.link = &link;
    port.rs485 = rs485;
    link.setPort(&port);
    program::ProgramControl control(*s, link, poll);
    EditorView view;
    view.text = editorText;
    control.setView(&view);
    control.registerReplyHandlers();

    control.writeProgramToDrive();
    const int bound = 4 * int(expected.commands.size()) + 16;
    for (int n = 0; !port.replies.isEmpty(); ++n) {
        FUZZ_CHECK(n < bound);
        link.handlePiece(port.replies.takeFirst());
    }

    for (const QByteArray& w : port.written) checkedBody(w, address);
    const QByteArray entry = "#" + address + "new\r";
    if (!expected.refused.isEmpty()) {
        // Refused: said, and no program entry on the line at all.
        FUZZ_CHECK(!view.errors.isEmpty());
        FUZZ_CHECK(!port.written.contains(entry));
        FUZZ_CHECK(view.text == editorText);
        return;
    }
    // Program entry, the lines as the rule made them and its end, nothing else after it.
    const qsizetype opened = port.written.indexOf(entry);
    FUZZ_CHECK(opened >= 1 && port.written.at(opened - 1) == "#" + address + "S\r");
    FUZZ_CHECK(port.written.size() - opened == expected.commands.size() - 1);
    for (qsizetype k = opened; k < port.written.size(); ++k)
        FUZZ_CHECK(port.written.at(k) == expected.commands.at(k - opened + 1).text);
    FUZZ_CHECK(view.errors.isEmpty());
    // Every line taken, "quit" answered, the editor shows what was sent.
    FUZZ_CHECK(!control.downloadRunning() && control.downloadComplete());
    FUZZ_CHECK(view.text == expected.editorText);
    FUZZ_CHECK(view.notices.isEmpty() != expected.leftOut.any());
}

void download(const QString& editorText, const QByteArray& address, bool rs485) {
    // drix-cli checks the file before it opens the line, with no address yet.
    const program::ProgramDownload checked = checkedDownload(editorText, QByteArray());
    const program::ProgramDownload d = checkedDownload(editorText, address);
    FUZZ_CHECK(checked.refused == d.refused && checked.leftOut == d.leftOut);
    FUZZ_CHECK(checked.programLines == d.programLines);
    downloadThroughTheLink(editorText, address, rs485, d);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.byte();
    const QByteArray text = in.rest();
    const bool rs485 = mode & 4;
    const QByteArray address = (mode & 8) ? "12" : "1";
    if (mode & 1) {
        const QStringList lines = program::programFileLines(text);
        FUZZ_CHECK(lines.size() <= text.size());
        // A file written from what was read reads back as the same lines.
        const QString editor = program::editorText(lines);
        const QByteArray saved = program::programFileBytes(editor);
        FUZZ_CHECK(saved.size() <= 2 * text.size() + 2);
        FUZZ_CHECK(program::programFileLines(saved) == program::editorLines(editor));

        const program::ProgramFileLoad file = program::readProgramFile(text, QStringLiteral("x.prg"));
        if (file.ok()) {
            FUZZ_CHECK(file.editorText == editor);
            // Lines past the most a drive holds are named when the file is opened.
            bool beyond = false;
            for (qsizetype k = program::kMaxDownloadLines; k < lines.size(); ++k) beyond |= !isBlank(lines.at(k));
            FUZZ_CHECK(beyond != file.notice.isEmpty());
            download(file.editorText, address, rs485);
        } else {
            FUZZ_CHECK(file.editorText.isEmpty());
            if (mode & 2) download(editor, address, rs485);
        }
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
        // A program read from one drive may be written to another.
        if (complete && (mode & 16)) download(l.editorText(), address, rs485);
    }
    return 0;
}
