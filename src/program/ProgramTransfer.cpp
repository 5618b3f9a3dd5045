/*
 * Takes a received listing apart, builds the command sequence of a download, and finds the editor
 * line behind a command that was turned down. Reading goes through bodyStart(), which skips the
 * head, and then through the search for the acknowledgement line; what lies between the two is the
 * program. Writing collects commands and refusals in one pass and throws the commands away at the
 * end if a line was refused. Nothing is kept between calls, so a growing reply is judged afresh
 * from its first byte.
 */
#include "program/ProgramTransfer.h"

#include "link/ReplyRules.h"
#include "program/ProgramText.h"
#include "util/Cp1252.h"

#include <QByteArrayView>

namespace program {

namespace {

// Offset where the listing begins after its echoed head; -1 while the head
// is not complete. Only an acknowledgement (an empty program on RS-485) has
// no head.
qsizetype bodyStart(const QByteArray& rx, bool p1017Is2, bool echoExpected) {
    if (echoExpected) {
        // Before the echo nothing is the listing's: an acknowledgement there
        // belongs to an earlier command.
        const qsizetype echo = rx.indexOf("list\r");
        if (echo < 0) return -1;
        const qsizetype after = echo + 5;
        // The second CR is skipped only if it has already arrived: "list\r\rON" starts at 6,
        // "list\r" alone at 5.
        return !p1017Is2 && after < rx.size() && rx.at(after) == '\r' ? after + 1 : after;
    }
    const qsizetype firstCr = rx.indexOf('\r');
    // Tested before the head rules: with p1017Is2 a lone acknowledgement would otherwise be cut
    // off as if it were the head.
    if (firstCr >= 0 && replyrules::isAckLine(QByteArrayView(rx).first(firstCr))) return 0;
    if (p1017Is2) return firstCr < 0 ? -1 : firstCr + 1;
    // The longer form has to be tried first, because "list\r" matches the same text and would
    // leave the empty line in the listing.
    if (const qsizetype at = rx.indexOf("list\r\r"); at >= 0) return at + 6;
    if (const qsizetype at = rx.indexOf("list\r"); at >= 0) return at + 5;
    // No echo (RS-485): the empty line that opens the listing goes.
    return rx.startsWith('\r') ? 1 : 0;
}

QByteArray frame(const QByteArray& address, const QByteArray& body) {
    return "#" + address + body + "\r";
}

}

// Uses the same start and the same acknowledgement search as takeApartListing(), so both agree on
// when a listing is complete.
bool programListingComplete(const QByteArray& rxText, bool p1017Is2, bool echoExpected) {
    return replyrules::wholeAckLine(rxText, bodyStart(rxText, p1017Is2, echoExpected)) >= 0;
}

QString ProgramListing::editorText() const {
    return program::editorText(lines);
}

ProgramListing takeApartListing(const QByteArray& rxText, bool p1017Is2, bool echoExpected) {
    ProgramListing listing;
    const qsizetype start = bodyStart(rxText, p1017Is2, echoExpected);
    const qsizetype ack = replyrules::wholeAckLine(rxText, start);
    if (ack < 0) return listing;
    listing.complete = true;
    // Everything before the acknowledgement line: whole lines, each ended by CR.
    for (qsizetype at = start; at < ack;) {
        const qsizetype cr = rxText.indexOf('\r', at);
        listing.lines.append(rewriteIfRun(cp1252::decode(rxText.mid(at, cr - at))));
        at = cr + 1;
    }
    return listing;
}

QString rewriteIfRun(const QString& line) {
    const qsizetype at = line.indexOf(QLatin1String("IF RUN"));
    if (at < 0) return line;
    QString out = line;
    // at + 3 steps over "IF ", so only the three letters of "RUN" are exchanged and the line grows
    // by one character.
    out.replace(at + 3, 3, QStringLiteral("P0=1"));
    return out;
}

ProgramDownload programDownload(const QString& editorText, const QByteArray& driveAddress) {
    ProgramDownload d;
    QStringList lines = editorText.split(QLatin1Char('\n'));
    // Reading past the end gives an empty string. That lets the loop below stop after the last
    // line without a bounds check of its own.
    auto line = [&](int i) { return i < lines.size() ? lines.at(i) : QString(); };

    d.commands.append({frame(driveAddress, "S"), rkPlain});
    d.commands.append({frame(driveAddress, "new"), rkProgramLine});
    int i = 0;
    for (;;) {
        const QString asTyped = line(i);
        if (asTyped.startsWith(QLatin1Char('#'))) {
            QString text = asTyped.mid(1);
            qsizetype digits = 0;
            while (digits < text.size() && text.at(digits) >= QLatin1Char('0') && text.at(digits) <= QLatin1Char('9'))
                ++digits;
            text.remove(0, digits);
            lines[i] = text;
            d.rewrittenLines.append(i);
        }
        if (const LineCheck check = checkProgramLine(line(i)); !check.ok()) {
            // Positions as the editor shows the line, before the "#" rule.
            const int shift = int(asTyped.size() - line(i).size());
            d.refused.append({i, asTyped, {check.fault, check.position + shift}});
        }
        // A refused line is queued too and the loop goes on, so that the user gets all faulty
        // lines at once; the commands are dropped after the loop.
        d.commands.append({frame(driveAddress, cp1252::encode(line(i))), rkProgramLine});
        ++d.programLines;
        ++i;
        if (i >= kMaxDownloadLines || line(i).isEmpty() || line(i).startsWith(QLatin1Char(' '))) break;
    }
    d.commands.append({frame(driveAddress, "quit"), rkProgramEnd});
    d.editorText = lines.join(QLatin1Char('\n'));

    // Searches backwards for the last line with text, so blank lines at the end give no notice.
    // For "A\n\nB\n" the program ends at i = 1 and B is found at k = 2: first 1, last 2,
    // EmptyLine.
    for (int k = int(lines.size()) - 1; k >= i; --k) {
        if (lines.at(k).trimmed().isEmpty()) continue;
        d.leftOut.first = i;
        d.leftOut.last = k;
        // Same order of tests as the loop's stop condition; the line limit comes first, whatever
        // line i holds.
        d.leftOut.reason = i >= kMaxDownloadLines ? LeftOutLines::TooManyLines
                           : line(i).isEmpty()    ? LeftOutLines::EmptyLine
                                                  : LeftOutLines::LeadingBlank;
        break;
    }
    // One refused line voids the whole download. refused and leftOut stay filled for the messages,
    // and their indexes still fit the original text because the "#" rule never changes the number
    // of lines.
    if (!d.refused.isEmpty()) {
        d.commands.clear();
        d.editorText = editorText;
        d.rewrittenLines.clear();
        d.programLines = 0;
    }
    return d;
}

QString refusedDownloadText(const QList<RefusedLine>& refused, int language) {
    const QString head =
        language == 2
            ? QStringLiteral(
                  "The program was not written to the DRIX; nothing was sent. These lines may not go on the line:")
            : QStringLiteral(
                  "Das Programm wurde nicht in die DRIX geschrieben, nichts wurde gesendet. Diese Zeilen d\u00fcrfen "
                  "nicht auf die Leitung:");
    return head + QLatin1Char('\n') + refusedLinesText(refused, language);
}

QString leftOutText(const LeftOutLines& leftOut, int language) {
    if (!leftOut.any()) return {};
    const bool english = language == 2;
    const QString first = QString::number(leftOut.first + 1);
    const QString lines =
        leftOut.last > leftOut.first
            ? (english ? QStringLiteral("Lines %1 to %2 are") : QStringLiteral("Die Zeilen %1 bis %2 werden"))
                  .arg(first, QString::number(leftOut.last + 1))
            : (english ? QStringLiteral("Line %1 is") : QStringLiteral("Die Zeile %1 wird")).arg(first);
    QString why;
    switch (leftOut.reason) {
    case LeftOutLines::EmptyLine:
        why = english ? QStringLiteral("the program ends before line %1, which is empty").arg(first)
                      : QStringLiteral("das Programm endet vor Zeile %1, die leer ist").arg(first);
        break;
    case LeftOutLines::LeadingBlank:
        why = english ? QStringLiteral("the program ends before line %1, which begins with a blank").arg(first)
                      : QStringLiteral("das Programm endet vor Zeile %1, die mit einem Leerzeichen beginnt").arg(first);
        break;
    case LeftOutLines::TooManyLines:
        why = english ? QStringLiteral("a DRIX program holds at most %1 lines").arg(kMaxDownloadLines)
                      : QStringLiteral("ein DRIX-Programm hat h\u00f6chstens %1 Zeilen").arg(kMaxDownloadLines);
        break;
    case LeftOutLines::None: break;
    }
    return english ? QStringLiteral("%1 not written to the DRIX: %2.").arg(lines, why)
                   : QStringLiteral("%1 nicht in die DRIX geschrieben: %2.").arg(lines, why);
}

QByteArray bareCommand(const QByteArray& headText, const QByteArray& driveAddress) {
    QByteArray text = headText.endsWith('\r') ? headText.chopped(1) : headText;
    const QByteArray prefix = "#" + driveAddress;
    // The known address goes first so that digits opening the program line survive: with address
    // "5", "#510 ON" gives "10 ON", where the digit rule below would leave " ON".
    if (text.startsWith(prefix)) return text.mid(prefix.size());
    if (text.startsWith('#')) {
        qsizetype n = 1;
        while (n < text.size() && ((text.at(n) >= '0' && text.at(n) <= '9') || text.at(n) == '*')) ++n;
        return text.mid(n);
    }
    return text;
}

RejectedLine locateRejectedLine(const QByteArray& message, const QByteArray& headText, const QByteArray& driveAddress,
                                const QString& editorText, const QString& text73) {
    RejectedLine r;
    r.message = message;
    const QByteArray bare = bareCommand(headText, driveAddress);
    const QStringList lines = editorText.split(QLatin1Char('\n'));
    r.lineIndex = kRejectedLineSearch - 1;
    for (int i = 0; i < kRejectedLineSearch && i < lines.size(); ++i) {
        // Compares encoded bytes, the form in which programDownload() queues a line. Of several
        // equal lines the first is taken, which need not be the one that was sent.
        if (cp1252::encode(lines.at(i)) == bare) {
            r.lineIndex = i;
            break;
        }
    }
    r.lineText = r.lineIndex < lines.size() ? lines.at(r.lineIndex) : QString();
    if (message.contains("label")) {
        r.endsDownload = true;
        return r;
    }
    r.message += "\r\r\r" + cp1252::encode(text73) + QByteArray::number(r.lineNumber()) + "\r\"" +
                 cp1252::encode(r.lineText) + "\"";
    r.selectLine = true;
    // For an index past the end this is the end of the text, and the empty lineText makes the
    // selection length 0.
    r.selectionStart = lineStart(editorText, r.lineIndex);
    r.selectionLength = r.lineText.size();
    return r;
}

}
