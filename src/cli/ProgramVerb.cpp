#include "cli/ProgramVerb.h"

#include "program/ProgramControl.h"
#include "program/ProgramFile.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"

#include <QTextStream>

namespace {

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// The editor of a front end without a window: the text alone.
struct TextOnlyView : program::ProgramView {
    QString text;
    QStringList refusals;

    QString editorText() const override { return text; }
    void setEditorText(const QString& t) override { text = t; }
    void replaceEditorLine(int line, const QString& t) override {
        QStringList lines = text.split('\n');
        if (line >= 0 && line < lines.size()) lines[line] = t;
        text = lines.join('\n');
    }
    void insertEditorLine(int line, const QString& t) override {
        QStringList lines = text.split('\n');
        lines.insert(std::clamp(line, 0, int(lines.size())), t);
        text = lines.join('\n');
    }
    void lineRejected(int lineNumber, const QString& lineText, const QString& message) override {
        refusals << (lineNumber > 0 ? QStringLiteral("line %1: \"%2\": %3").arg(lineNumber).arg(lineText, message)
                                    : message);
    }
};

// Time for a transfer of `bytes` at the line's rate, with room for the drive.
int transferTimeMs(qsizetype bytes, int baud) { return 5000 + int(bytes * 10 * 1000 * 3 / std::max(baud, 1)); }

int read(CliLine& line, program::ProgramControl& control, TextOnlyView& view, const QString& path) {
    CliLine::progress(QStringLiteral("Reading the program of drive %1").arg(QString::fromLatin1(line.S.DriveAddress)));
    control.DRIXffnen1Click();
    const bool done = line.waitFor([&] { return !line.S.ProgramReadActive && line.link.Queue.empty(); },
                                   transferTimeMs(40000, line.Serial1.Baudrate()));
    if (!done) {
        err() << "The program listing did not arrive complete.\n";
        return ExitNoController;
    }
    if (!view.refusals.isEmpty() || !line.Messages.isEmpty()) {
        for (const QString& m : line.Messages) err() << m << '\n';
        return ExitRefused;
    }
    if (const QString e = program::saveProgramFile(path, view.text); !e.isEmpty()) {
        err() << e << '\n';
        return ExitFile;
    }
    CliLine::progress(QStringLiteral("%1 lines written to %2").arg(program::editorLines(view.text).size()).arg(path));
    return ExitDone;
}

// The file, checked before the line is opened: a file that is damaged or
// holds a line that may not go out is refused with nothing sent. Lines the
// download rule leaves out are named; the write then ends with ExitRefused.
int checkProgramFile(const QString& path, program::ProgramFileLoad& file, bool& linesLeftOut) {
    file = program::loadProgramFile(path);
    if (!file.ok()) {
        err() << file.error << '\n';
        return ExitFile;
    }
    const program::ProgramDownload d = program::programDownload(file.editorText, QByteArray());
    if (!d.refused.isEmpty()) {
        err() << "drix-cli: " << program::refusedDownloadText(d.refused, 2) << '\n';
        return ExitRefused;
    }
    linesLeftOut = d.leftOut.any();
    if (linesLeftOut) err() << "drix-cli: " << program::leftOutText(d.leftOut, 2) << '\n';
    return ExitDone;
}

int write(CliLine& line, program::ProgramControl& control, TextOnlyView& view, const QString& path,
          const program::ProgramFileLoad& file, bool linesLeftOut) {
    view.text = file.editorText;
    CliLine::progress(QStringLiteral("Writing %1 to drive %2").arg(path, QString::fromLatin1(line.S.DriveAddress)));
    control.DRIX_Programm_Speichern();
    // Done when "quit" was answered, or the link dropped the download (line time-out).
    const bool done = line.waitFor(
        [&] { return !control.downloadRunning() || (line.link.Queue.empty() && !line.S.DialogMessageMode); },
        transferTimeMs(file.editorText.size() * 3, line.Serial1.Baudrate()));
    if (!done || control.downloadRunning()) {
        err() << "The drive stopped answering during the download.\n" << control.incompleteNote() << '\n';
        return ExitNoController;
    }
    if (!view.refusals.isEmpty()) {
        for (const QString& r : view.refusals) err() << r << '\n';
        err() << control.incompleteNote() << '\n';
        return ExitRefused;
    }
    return linesLeftOut ? ExitRefused : ExitDone;
}
}

int programVerb(const QStringList& args, const std::function<int(CliLine&)>& connect) {
    if (args.size() != 2 || (args[0] != "read" && args[0] != "write")) {
        err() << "drix-cli: program takes read FILE.prg or write FILE.prg\nTry `drix-cli --help`.\n";
        return ExitUsage;
    }
    program::ProgramFileLoad file;
    bool linesLeftOut = false;
    if (args[0] == "write")
        if (const int rc = checkProgramFile(args[1], file, linesLeftOut); rc != ExitDone) return rc;
    CliLine line;
    if (const int rc = connect(line); rc != ExitDone) return rc;
    program::ProgramControl control(line.S, line.link, line.Poll);
    TextOnlyView view;
    control.setView(&view);
    control.registerReplyHandlers();
    line.S.Language = 2;   // the notes in English
    return args[0] == "read" ? read(line, control, view, args[1])
                             : write(line, control, view, args[1], file, linesLeftOut);
}
