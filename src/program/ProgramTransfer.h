#pragma once
// Program transfer, the widget-free part: taking the reply to
// "list" apart, the commands of a download, and locating a program line that
// the controller rejected. Received text is bytes, one byte a character, with
// the line feeds already removed by the reply dispatcher; editor
// text is as described in ProgramText.h.
//
// Wiring (the handlers registered with the link for these kinds):
//   rkProgramList, Reply::Answer: l := takeApartListing(reply.text, S.P1017Is2, !S.RS485Mode);
//       if (!l.complete) return Wait; Memo2 := l.editorText(); finishing steps 4, 5; Done.
//   rkProgramList, Reply::Acknowledged (the echo directly followed by "ok", or
//       a bare "ok" on RS-485, taken by the link's general rule): an empty
//       program; the same finishing steps with an empty editor.
//   DRIX_Programm_Speichern: ProgramWriteActive, trace stop sequence, then
//       const ProgramDownload d = programDownload(Memo2->toPlainText(), S.DriveAddress);
//       rewrite the lines d.rewrittenLines of Memo2 from d.editorText; queue
//       d.commands in order (between "S" and "new": clear ConfirmOverwrite,
//       stop the poll and the connection watchdog, LinkState := 0).
//   rkProgramLine / rkParameterTransfer, Reply::Message (text: the message
//       without its CR; command: the command in flight):
//       const RejectedLine r = locateRejectedLine(reply.text, reply.command, S.DriveAddress,
//                                                 Memo2->toPlainText(), S.text(73));
//       RxText := r.message;
//       if (r.selectLine) { select r.selectionStart/Length; TraceCaret := r.selectionStart; start traceStepTimer }
#include "core/ReplyKind.h"
#include "program/ProgramLineRule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace program {

// ---- Reading: the reply to "list" ------------------------------------------
//
// Decisions:
//  - The listing is complete only once its final acknowledgement has come: a
//    line that is exactly "ok" or "ok0" to "ok4", ended by CR. No program line
//    can be such a line (the controller does not take "ok" as a command), so a
//    program line that merely contains "ok" never ends the listing early, and
//    everything before the acknowledgement line is program. Text after it is
//    ignored. Taking a listing apart is one pass over the text: nothing loops.
//  - The echoed head: with P1017Is2 everything through the first CR; otherwise
//    through "list" CR CR (echo and the listing's empty line), or, when the
//    echo is directly followed by the rest, through "list" CR. A reply without
//    an echo (RS-485) loses only the empty line that opens the listing.
//  - An empty program: the echo directly followed by the acknowledgement, or
//    on RS-485 just the acknowledgement (with or without the empty line),
//    is complete and gives no lines.
//  - echoExpected (a line that echoes, RS-232): the listing begins only after
//    the echo, so an acknowledgement that arrives before it (a late one of an
//    earlier command) is never taken for an empty program.

// True when rxText holds the complete listing: its final acknowledgement line.
bool programListingComplete(const QByteArray& rxText, bool p1017Is2, bool echoExpected = false);

struct ProgramListing {
    bool complete = false;  // false: the acknowledgement has not come yet
    QStringList lines;      // the program lines, "IF RUN" rewritten
    QString editorText() const;
};

// Takes the listing apart; an incomplete one gives complete == false and no lines.
ProgramListing takeApartListing(const QByteArray& rxText, bool p1017Is2, bool echoExpected = false);

// The "RUN" of a line's first "IF RUN" becomes "P0=1": "IF RUN GT1" -> "IF P0=1 GT1".
QString rewriteIfRun(const QString& line);

// ---- Writing: the download's commands ---------------------------------------

inline constexpr int kMaxDownloadLines = 999;

// Lines with text that the download rule leaves out.
struct LeftOutLines {
    enum Reason { None, EmptyLine, LeadingBlank, TooManyLines };
    Reason reason = None;
    int first = 0;  // 0-based caret line where the program ends (the empty one, the one beginning
                    // with a blank, or line 999)
    int last = 0;   // the last caret line with text
    bool any() const { return reason != None; }
    bool operator==(const LeftOutLines&) const = default;
};

struct ProgramDownload {
    // "S" (rkPlain), "new" (rkProgramLine), the program lines (rkProgramLine),
    // "quit" (rkProgramEnd), each "#" + address + body + CR. Empty when a
    // line is refused: then nothing at all is sent.
    QList<Command> commands;
    // The editor text after the "#" rule: a line beginning with "#" loses the
    // "#" and the digits after it ("#12 ON" -> " ON"). Unchanged when refused.
    QString editorText;
    QList<int> rewrittenLines;  // caret lines (0-based) the "#" rule changed
    int programLines = 0;       // program lines among the commands
    // Lines to be sent that may not go (checkProgramLine after the "#" rule).
    QList<RefusedLine> refused;
    // Lines after the program's end that hold text (not only blanks).
    LeftOutLines leftOut;
};

// The line loop of DRIX_Programm_Speichern: line 0 is always sent (a missing
// line reads as empty); the loop stops before a line that is empty or begins
// with a blank, and after line 998. Every line to be sent is checked first.
ProgramDownload programDownload(const QString& editorText, const QByteArray& driveAddress);

// The refusal for the user (2 English, else German): nothing was sent, and why.
QString refusedDownloadText(const QList<RefusedLine>& refused, int language);
// The notice for the user (2 English, else German): which lines are not
// written, and why; empty when none.
QString leftOutText(const LeftOutLines& leftOut, int language);

// ---- A rejected line ---------------------------------------------------------

inline constexpr int kRejectedLineSearch = 300;  // lines searched; no match reports line 300

// The command as it stood in the editor: the head's text without its CR and
// without "#" + address. (Removing the address actually sent, not a fixed
// count of characters, fits every address length.
// A head that does not begin so loses "#" and the digits after it, or nothing.)
QByteArray bareCommand(const QByteArray& headText, const QByteArray& driveAddress);

struct RejectedLine {
    bool endsDownload = false;  // the message contains "label": no line information
    int lineIndex = 0;          // 0-based; the first line equal to the command, else 299
    int lineNumber() const { return lineIndex + 1; }
    QString lineText;         // text of that editor line (empty past the end)
    QByteArray message;       // the message for the dialog, line information appended
    bool selectLine = false;  // select the line, TraceCaret := selectionStart, start traceStepTimer
    int selectionStart = 0;   // the line's start (end of text past the end)
    int selectionLength = 0;  // the line's length
};

// message: the controller message ("**" ... without its CR); headText: the
// command in flight as queued; text73: TextCatalogue entry 73.
// Appended unless "label": CR CR CR, text 73, line number, CR, '"', line, '"'.
RejectedLine locateRejectedLine(const QByteArray& message, const QByteArray& headText, const QByteArray& driveAddress,
                                const QString& editorText, const QString& text73);

}
