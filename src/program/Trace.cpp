/*
 * Builds the commands for running, stopping and tracing, and follows a traced program through the
 * editor text. TraceLocator works in a cycle: start() clears the state, step() examines the
 * current command and notes a jump, a return or a motion, and listed() takes the reply naming the
 * next command and places the caret. The notes travel through s_, while label, return positions
 * and search column stay in the locator, so step() must come before the listed() that uses its
 * notes.
 */
#include "program/Trace.h"

#include "program/ProgramText.h"
#include "util/Cp1252.h"

#include <QLocale>

#include <algorithm>

#include <climits>
#include <cmath>

namespace program {

namespace {

Command framed(const QByteArray& address, const QByteArray& body, ReplyKind kind = rkPlain) {
    return {"#" + address + body + "\r", kind};
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (text.contains(QLatin1String(p))) return true;
    return false;
}

// The word after the first of the keywords found in text ("GT 5" -> "5").
QString targetAfter(const QString& text, std::initializer_list<const char*> keywords) {
    // The order of the list decides, not the position in the text: the first keyword that occurs
    // at all is used.
    for (const char* k : keywords) {
        const qsizetype at = text.indexOf(QLatin1String(k));
        if (at < 0) continue;
        const QString rest = text.mid(at + qstrlen(k)).trimmed();
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        return blank < 0 ? rest : rest.left(blank);
    }
    return {};
}

// Index of command in line at or after from: a whole word first, else any
// occurrence; -1 when there is none.
qsizetype findCommand(const QString& line, const QString& command, qsizetype from) {
    if (command.isEmpty()) return -1;
    qsizetype first = -1;
    for (qsizetype at = line.indexOf(command, from, Qt::CaseInsensitive); at >= 0;
         at = line.indexOf(command, at + 1, Qt::CaseInsensitive)) {
        // Remembers the first hit as a fallback while the search goes on for a whole word: "ON" in
        // "CONT ON" hits at 1 inside a word, then returns 5.
        if (first < 0) first = at;
        const qsizetype end = at + command.size();
        const bool startsWord = at == 0 || line.at(at - 1) == QLatin1Char(' ');
        const bool endsWord = end == line.size() || line.at(end) == QLatin1Char(' ');
        if (startsWord && endsWord) return at;
    }
    return first;
}

// Offset of the first command after a label at the start of a line, or -1.
int labelTarget(const QString& editorText, const QString& label) {
    const QStringList lines = editorText.split(QLatin1Char('\n'));
    int start = 0;
    for (const QString& line : lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        if (!label.isEmpty() && word.compare(label, Qt::CaseInsensitive) == 0) {
            qsizetype at = word.size();
            while (at < line.size() && line.at(at) == QLatin1Char(' ')) ++at;
            if (at < line.size()) return start + int(at);
            // The label stands alone in its line. The 1 steps over the line break, and the cap
            // covers a label in the last line, which has no break after it.
            return std::min(start + int(line.size()) + 1, int(editorText.size()));  // the next line
        }
        start += int(line.size()) + 1;
    }
    return -1;
}

}

Command runCommand(const QByteArray& driveAddress) {
    return framed(driveAddress, "run");
}
Command stopCommand(const QByteArray& driveAddress) {
    return framed(driveAddress, "s");
}

// Recognises a stop with or without "#" and an address of digits or "*". The whole rest is
// compared, CR included, so "#1s\r" counts and "#1save\r" does not.
bool stopsMotion(const Command& c) {
    qsizetype n = c.text.startsWith('#') ? 1 : 0;
    while (n < c.text.size() && ((c.text.at(n) >= '0' && c.text.at(n) <= '9') || c.text.at(n) == '*')) ++n;
    const QByteArray body = c.text.mid(n);
    return body == "s\r" || body == "S\r";
}

QList<Command> traceOnCommands(const QByteArray& driveAddress) {
    return {framed(driveAddress, "TRON"), framed(driveAddress, "RUN"), framed(driveAddress, "List.", rkTraceList)};
}

QList<Command> traceOffCommands(const QByteArray& driveAddress) {
    return {framed(driveAddress, "S"), framed(driveAddress, "TROFF")};
}

QList<Command> traceStopCommands(const QByteArray& driveAddress, bool traceMode) {
    QList<Command> commands{framed(driveAddress, "TROFF")};
    if (traceMode) commands.append(framed(driveAddress, "s"));
    return commands;
}

Command executeLineCommand(const QString& line) {
    const QByteArray bytes = cp1252::encode(line);
    // A line that already begins with "#" goes out as typed; otherwise only "#" is put before it,
    // without a drive address.
    return {(bytes.startsWith('#') ? bytes : "#" + bytes) + "\r", rkPlain};
}

std::optional<int> traceDelay(const QString& current) {
    if (!current.contains(QLatin1String("D="))) return std::nullopt;
    bool ok = false;
    // Skips exactly two characters, so only a command that begins with "D=" yields a number:
    // "D=1.5" gives 150. The C locale keeps "." the decimal point on every system.
    const double v = QLocale::c().toDouble(current.mid(2), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double d = std::round(v * 100.0);
    // The range is checked while the value is still a double, because converting one that does not
    // fit into int is undefined.
    if (d < 0.0 || d > double(INT_MAX)) return std::nullopt;
    return int(d);
}

// The stored label and return positions need no clearing: they are read only when a flag reset
// here has been set again.
void TraceLocator::start() {
    traceColumn_ = 0;
    s_.TraceCaret = 0;
    s_.JumpPending = false;
    s_.ReturnPending = false;
    s_.ReturnStackUsed.fill(false);
}

TraceStep TraceLocator::step(const QString& current, const QString& editorText, const QByteArray& driveAddress) {
    TraceStep st;
    st.delayMs = traceDelay(current);
    st.commands = {framed(driveAddress, "TR"), framed(driveAddress, "List.", rkTraceList)};

    // Guards the return branch: its downward search for a used level has no lower bound and relies
    // on at least one being set.
    const bool anyLevelUsed =
        std::find(s_.ReturnStackUsed.begin(), s_.ReturnStackUsed.end(), true) != s_.ReturnStackUsed.end();
    if (containsAny(current, {"GT", "gt", "GOTO", "goto"})) {
        st.jump = true;
        s_.JumpPending = true;
        jumpLabel_ = QLatin1Char('L') + targetAfter(current, {"GT", "gt", "GOTO", "goto"});
    } else if (containsAny(current, {"GS", "gs", "GOSUB", "gosub"})) {
        st.jump = st.call = true;
        s_.JumpPending = true;
        jumpLabel_ = QLatin1Char('L') + targetAfter(current, {"GS", "gs", "GOSUB", "gosub"});
        // Levels are taken from 0 upwards and released from the highest used one, so the latest
        // call returns first. A call "GS 5" at offset 10 stores 14, and the return then sets the
        // caret to 15.
        for (int level = 0; level < 4; ++level) {
            if (s_.ReturnStackUsed[level]) continue;
            s_.ReturnStackUsed[level] = true;
            returnPositions_[level] = s_.TraceCaret + int(current.size());  // right behind the call
            break;
        }
    } else if (current.contains(QLatin1String("RT")) && anyLevelUsed) {
        int level = 3;
        while (!s_.ReturnStackUsed[level]) --level;
        s_.ReturnStackUsed[level] = false;
        // The text may be shorter now than it was at the call, so the stored offset is brought
        // back into range.
        const int p = std::clamp(returnPositions_[level], 0, int(editorText.size()));
        // Mid-line the blank after the call is skipped, at a line's end the
        // line break: one character either way in the editor's text.
        s_.TraceCaret = std::min(p + 1, int(editorText.size()));
        s_.ReturnPending = true;
        st.returned = true;
    } else if ((current.contains(QLatin1Char('E')) || current.contains(QLatin1Char('H'))) &&
               !containsAny(current, {"PE", "RETURN", "SAVE", "NEG", "\""})) {
        // RETURN or SAVE contain an "E" as well, and a quoted text may hold either letter, hence
        // the exclusions above. The flag stays false until inPosition() sets it again.
        s_.MotionDone = false;
        st.motion = true;
    }
    return st;
}

QString TraceLocator::listedCommand(const QByteArray& rxText, bool* programEnd) {
    QByteArray rest;
    if (const qsizetype at = rxText.indexOf("List."); at >= 0) {
        // Whatever came before the echo is dropped: "List.\r\rON\rok\r" leaves "ON" as the
        // command.
        rest = rxText.mid(at + 5);
        // The echo's CR and the empty line before the command.
        for (int n = 0; n < 2 && rest.startsWith('\r'); ++n) rest.remove(0, 1);
    } else {
        // No echo (RS-485): only the empty line.
        rest = rxText.startsWith('\r') ? rxText.mid(1) : rxText;
    }
    const qsizetype cr = rest.indexOf('\r');
    const QByteArray command = cr < 0 ? rest : rest.left(cr);
    // An acknowledgement where the command should stand means there is no further command; so does
    // an empty line.
    const bool end = rest.startsWith("ok") || command.isEmpty();
    if (programEnd) *programEnd = end;
    return end ? QString() : cp1252::decode(command);
}

TraceHighlight TraceLocator::listed(const QByteArray& rxText, const QString& editorText) {
    TraceHighlight h;
    h.command = listedCommand(rxText, &h.programEnd);
    if (h.programEnd) {
        s_.TraceCaret = 0;
        s_.TraceEnded = true;
        return h;
    }
    const QString& k = h.command;
    h.selectionLength = int(k.size());

    if (s_.JumpPending) {
        // Cleared before the label is looked up, so a label that is not found falls back to the
        // search in order and does not affect later steps.
        s_.JumpPending = false;
        const int target = labelTarget(editorText, jumpLabel_);
        if (target >= 0) {
            s_.TraceCaret = h.selectionStart = target;
            // One past the command's start, so that the next search in this line cannot find the
            // same place again.
            traceColumn_ = caretPosition(editorText, target).column + 1;
            return h;
        }
        traceColumn_ = 0;
        return inOrder(k, editorText);
    }
    if (s_.ReturnPending) {
        s_.ReturnPending = false;
        // step() has already moved the caret behind the call; here it is only reported and the
        // search column set to match.
        h.selectionStart = s_.TraceCaret;
        traceColumn_ = caretPosition(editorText, s_.TraceCaret).column + 1;
        return h;
    }
    return inOrder(k, editorText);
}

TraceHighlight TraceLocator::inOrder(const QString& command, const QString& editorText) {
    TraceHighlight h;
    h.command = command;
    h.selectionLength = int(command.size());
    int line = caretPosition(editorText, s_.TraceCaret).line;
    qsizetype at = findCommand(lineAt(editorText, line), command, traceColumn_);
    if (at < 0) {
        ++line;
        traceColumn_ = 0;
        at = findCommand(lineAt(editorText, line), command, 0);
    }
    if (at < 0) {
        // In neither line: one character before the start of the next line.
        traceColumn_ = 0;
        h.selectionStart = std::max(lineStart(editorText, line) - 1, 0);
    } else {
        traceColumn_ = int(at) + 1;
        h.selectionStart = lineStart(editorText, line) + int(at);
    }
    s_.TraceCaret = h.selectionStart;
    return h;
}

// Returns true once for each motion noted by step(); repeated calls give false until the next one.
bool TraceLocator::inPosition() {
    if (s_.MotionDone) return false;
    s_.MotionDone = true;
    return true;
}

}
