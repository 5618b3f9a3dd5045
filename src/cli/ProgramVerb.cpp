#include "cli/ProgramVerb.h"

#include "cli/CliText.h"
#include "cli/DriveSteps.h"
#include "program/ProgramControl.h"
#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"

#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace {

// The editor of a front end without a window: the text alone.
struct TextOnlyView : program::ProgramView {
    QString text;
    QStringList refusals;

    QString editorText() const override { return text; }
    void setEditorText(const QString& t) override { text = t; }
    void replaceEditorLine(int line, const QString& t) override { text = program::withLineReplaced(text, line, t); }
    void insertEditorLine(int line, const QString& t) override { text = program::withLineInserted(text, line, t); }
    void lineRejected(int lineNumber, const QString& lineText, const QString& message) override {
        refusals << (lineNumber > 0 ? QStringLiteral("line %1: \"%2\": %3").arg(lineNumber).arg(lineText, message)
                                    : message);
    }
    // What the window shows in a box.
    QStringList errors;
    void reportProgramError(const QString& text) override { errors << text; }
    // The lamp "program matches the drive": a read took the whole listing,
    // a download had every line taken and "quit" answered.
    bool matchesDrive = false;
    void setStoredInController(bool on) override { matchesDrive = on; }
};

// Time for a transfer of `bytes` at the line's rate, with room for the drive.
int transferTimeMs(qsizetype bytes, int baud) {
    return 5000 + int(bytes * 10 * 1000 * 3 / std::max(baud, 1));
}

// The listing of the drive's program into view.text. `goingTo`: the file it
// is for, named when it did not come.
int read(CliLine& line, program::ProgramControl& control, TextOnlyView& view, const QString& goingTo) {
    const QString left = goingTo.isEmpty()
                             ? QString()
                             : QStringLiteral("; %1 was left as it was").arg(QFileInfo(goingTo).absoluteFilePath());
    view.matchesDrive = false;
    control.readProgramFromDrive();
    const CliProgress progress(
        QStringLiteral("Reading the program of drive %1").arg(QString::fromLatin1(line.S.DriveAddress)));
    const bool done = line.waitFor([&] { return !line.S.ProgramReadActive && line.link.Queue.empty(); },
                                   transferTimeMs(40000, line.Serial1.Baudrate()));
    if (!done) return CliLine::waitFailed(QStringLiteral("The program listing did not arrive complete%1.").arg(left));
    if (!view.refusals.isEmpty() || !line.Messages.isEmpty()) {
        for (const QString& m : line.Messages) CliLine::say(m);
        return ExitRefused;
    }
    // Only a listing that came whole is the drive's program; an empty one
    // (the echo followed by the acknowledgement) is one too.
    if (!view.matchesDrive) {
        for (const QString& e : view.errors) CliLine::say(englishOnly(e));
        CliLine::say(QStringLiteral("The program listing did not come%1.").arg(left));
        return ExitNoController;
    }
    return ExitDone;
}

int saveRead(const TextOnlyView& view, const QString& path) {
    if (const QString e = program::saveProgramFile(path, view.text); !e.isEmpty()) {
        CliLine::say(englishWithPath(e, path));
        return ExitFile;
    }
    CliLine::progress(QStringLiteral("%1 lines written to %2")
                          .arg(program::editorLines(view.text).size())
                          .arg(QFileInfo(path).absoluteFilePath()));
    return ExitDone;
}

// Ctrl-C during a download: the lines still waiting go, the one in flight is
// answered, and "quit" takes the drive out of program entry before drix-cli ends.
int interruptedProgramWrite(CliLine& line, program::ProgramControl& control) {
    if (control.abortDownload()) {
        CliLine::say(
            QStringLiteral("interrupted; ending program entry on the drive (this takes a few seconds at most)."));
        // Bounded: the line in flight is answered, or its time-out ends program entry.
        const int bound = line.link.programLineTimeout.interval() + transferTimeMs(200, line.Serial1.Baudrate());
        line.waitFor([&] { return !control.downloadRunning(); }, bound, CliLine::OnSignal::Continue);
        // "quit" unanswered: it goes once more, past the queue.
        if (control.downloadRunning()) line.link.clearQueue();
    }
    CliLine::say(QStringLiteral("interrupted; the program write was aborted, %1 program lines were not sent. %2")
                     .arg(control.linesNotSent())
                     .arg(control.incompleteNote()));
    return ExitInterrupted;
}

}

// The file, checked before the line is opened: a file that is damaged or
// holds a line that may not go out is refused with nothing sent. Lines the
// download rule leaves out are named; the write then ends with ExitRefused.
int checkProgramFile(const QString& path, program::ProgramFileLoad& file, bool& linesLeftOut) {
    file = program::loadProgramFile(path);
    if (!file.ok()) {
        CliLine::say(englishWithPath(file.error, path));
        return ExitFile;
    }
    const program::ProgramDownload d = program::programDownload(file.editorText, QByteArray());
    if (!d.refused.isEmpty()) {
        CliLine::say(program::refusedDownloadText(d.refused, 2));
        return ExitRefused;
    }
    linesLeftOut = d.leftOut.any();
    if (linesLeftOut) CliLine::say(program::leftOutText(d.leftOut, 2));
    return ExitDone;
}

namespace {

int writeWithControl(CliLine& line, program::ProgramControl& control, TextOnlyView& view, const QString& path,
                     const program::ProgramFileLoad& file, bool linesLeftOut) {
    view.text = file.editorText;
    control.DRIX_Programm_Speichern();
    const int queued = line.link.Queue.size();
    std::optional<CliProgress> progress;
    progress.emplace(QStringLiteral("Writing %1 to drive %2")
                         .arg(QFileInfo(path).absoluteFilePath(), QString::fromLatin1(line.S.DriveAddress)),
                     [&] { return CliProgress::percent(queued - line.link.Queue.size(), queued); });
    // Done when "quit" was answered, or the link dropped the download (line time-out).
    const bool done = line.waitFor(
        [&] { return !control.downloadRunning() || (line.link.Queue.empty() && !line.S.DialogMessageMode); },
        transferTimeMs(file.editorText.size() * 3, line.Serial1.Baudrate()));
    progress.reset();
    if (!done && CliLine::interrupted()) return interruptedProgramWrite(line, control);
    if (!done || control.downloadRunning()) {
        CliLine::say(QStringLiteral("The drive stopped answering during the download. ") + control.incompleteNote());
        line.link.clearQueue();
        return ExitNoController;
    }
    if (!view.refusals.isEmpty()) {
        for (const QString& r : view.refusals) CliLine::say(r);
        CliLine::say(control.incompleteNote());
        return ExitRefused;
    }
    // A line time-out or a watchdog lost lines: said as it happened.
    if (!line.ProgramLineTimeout.isEmpty() || !line.NotSent.isEmpty() || !view.matchesDrive) {
        for (const QString& e : view.errors) CliLine::say(englishOnly(e));
        if (view.errors.isEmpty()) CliLine::say(control.incompleteNote());
        return ExitNoController;
    }
    return linesLeftOut ? ExitRefused : ExitDone;
}

// The drive's program control on a line, with the editor of text alone.
struct ProgramOnLine {
    TextOnlyView view;
    program::ProgramControl control;
    explicit ProgramOnLine(CliLine& line) : control(line.S, line.link, line.Poll) {
        control.setView(&view);
        control.registerReplyHandlers();
        line.S.Language = 2;  // the notes in English
    }
};

}

int writeProgram(CliLine& line, const QString& path, const program::ProgramFileLoad& file, bool linesLeftOut) {
    ProgramOnLine p(line);
    return writeWithControl(line, p.control, p.view, path, file, linesLeftOut);
}

int readProgram(CliLine& line, QString& text, const QString& goingTo) {
    ProgramOnLine p(line);
    const int rc = read(line, p.control, p.view, goingTo);
    text = p.view.text;
    return rc;
}

QStringList programLinesAsListed(const QString& editorText) {
    const program::ProgramDownload d = program::programDownload(editorText, QByteArray());
    QStringList lines = program::editorLines(d.editorText).mid(0, d.programLines);
    for (QString& l : lines) l = program::rewriteIfRun(l);
    return lines;
}

int programVerb(Options& o, const std::function<int(CliLine&)>& connect) {
    const QStringList& args = o.args;
    if (args.size() != 2 || (args[0] != "read" && args[0] != "write"))
        return cliUsage(QStringLiteral("program takes read FILE.prg or write FILE.prg"));
    program::ProgramFileLoad file;
    bool linesLeftOut = false;
    if (args[0] == "write")
        if (const int rc = checkProgramFile(args[1], file, linesLeftOut); rc != ExitDone) return rc;
    CliLine line;
    if (const int rc = connect(line); rc != ExitDone) return rc;
    ProgramOnLine p(line);
    int rc = ExitDone;
    if (args[0] == "read") {
        rc = read(line, p.control, p.view, args[1]);
        if (rc == ExitDone) rc = saveRead(p.view, args[1]);
    } else {
        rc = writeWithControl(line, p.control, p.view, args[1], file, linesLeftOut);
    }
    // The program's lines saved, or those that went to the drive.
    QStringList saved = program::editorLines(p.view.text);
    while (!saved.isEmpty() && saved.last().isEmpty()) saved.removeLast();
    const int lines =
        args[0] == "read" ? int(saved.size()) : program::programDownload(file.editorText, QByteArray()).programLines;
    return jsonResult(o,
                      {{"file", QFileInfo(args[1]).absoluteFilePath()},
                       {"address", QString::fromLatin1(line.S.DriveAddress).toInt()},
                       {"lines", lines}},
                      line, rc);
}
