// drix-cli params save|write|diff FILE.par: parameter files against a drive,
// on the same file format and transfer rules as the window.
#include "cli/CliJson.h"
#include "cli/CliText.h"
#include "cli/CliVerbs.h"
#include "cli/DriveSteps.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterViews.h"
#include "parameters/files/ParameterFile.h"
#include "parameters/files/ParameterTransfer.h"
#include "texts/LinkTexts.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <memory>

// Fills `file` in place: the loader writes into its grid and its own Shared, so no drive's list is
// touched. Both failing statuses return before `rows` and `linesLeft` are set, which leaves them
// at 0 and false. A notice does not fail the load; it is said and kept as `linesLeft`, which later
// turns an otherwise complete write into ExitRefused.
int loadParameterFile(const QString& path, LoadedParameterFile& file) {
    const params::ParameterFileLoad load = params::loadParameterFile(path, file.grid, *file.s);
    if (load.status == params::ParameterFileLoad::Unreadable) {
        CliLine::say(englishWithPath(load.error, path));
        return ExitFile;
    }
    if (load.status == params::ParameterFileLoad::NotParameterFile) {
        CliLine::say(QStringLiteral("%1 is not a DRIX parameter file (its first line is not \"DRIX-Parameter\").")
                         .arg(QFileInfo(path).absoluteFilePath()));
        return ExitFile;
    }
    file.rows = load.rows;
    if (!load.notice.isEmpty()) CliLine::say(englishWithPath(load.notice, path));
    file.linesLeft = !load.notice.isEmpty();
    return ExitDone;
}

namespace {

// Reads the drive first and writes the file last, so a failed read returns before
// saveParameterFile is called and an existing file at `path` is left as it was.
int save(Options& o, const QString& path) {
    CliLine line;
    // The list is built on the line's own state, link and poll, so `line` has to be declared
    // before it and outlive it.
    ParameterList list(line.S, line.link, line.Poll);
    if (const int rc = readDriveList(o, line, list); rc != ExitDone) return rc;
    // The full list, as the window saves it.
    params::Alle_Parameter_Anzeigen(list.Grid, line.S);
    if (const QString error = params::saveParameterFile(path, list.Grid, line.S.ParamRowCount); !error.isEmpty()) {
        CliLine::say(englishWithPath(error, path));
        return ExitFile;
    }
    return jsonResult(o, {{"file", QFileInfo(path).absoluteFilePath()}, {"address", o.address.toInt()}}, line,
                      reportControllerMessages(line));
}

// Ctrl-C during a write: no further row goes out, the one in flight is
// answered, and the rows left out are named.
int interruptedParameterWrite(CliLine& line, const QSet<QByteArray>& rows, int baud) {
    QStringList left;
    // Returning true drops the command. Only texts in `rows` match, so a TROFF that is still
    // waiting stays queued. The name kept for the message is the part of the command body before
    // the first '='.
    line.link.Queue.dropWaiting([&](const Command& r) {
        if (!rows.contains(r.text)) return false;
        left << commandBody(r.text).section('=', 0, 0);
        return true;
    });
    // The Ctrl-C that led here must not end this wait as well, hence Continue: the row in flight
    // still gets its answer. If the line does not become idle in time, what remains is cleared.
    if (!line.waitIdle(lineTime(60, baud), CliLine::OnSignal::Continue)) line.link.clearQueue();
    CliLine::say(left.isEmpty() ? QStringLiteral("interrupted; every row had been written.")
                                : QStringLiteral("interrupted; %1 rows were not written: %2")
                                      .arg(left.size())
                                      .arg(left.join(QStringLiteral(", "))));
    for (const QString& m : line.Messages) CliLine::say(m);
    return ExitInterrupted;
}

// The file is loaded before the drive is opened, so a bad file costs no traffic on the line.
int writeParameterFile(Options& o, const QString& path) {
    LoadedParameterFile file;
    if (const int rc = loadParameterFile(path, file); rc != ExitDone) return rc;
    CliLine line;
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    int written = 0;
    const int rc = writeParameterRows(line, file, o.address, o.baud, &written);
    // ExitRefused still yields a result, because the other rows went out and their count is worth
    // reporting. Any other failure ends here without one; writeParameterRows has already said what
    // happened.
    if (rc != ExitDone && rc != ExitRefused) return rc;
    return jsonResult(
        o, {{"file", QFileInfo(path).absoluteFilePath()}, {"address", o.address.toInt()}, {"written", written}}, line,
        rc);
}

}

// Queues TROFF and then every row, waits until the line is idle, and only then looks at the
// controller messages for refusals. Rows the transfer rules hold back are named before anything is
// sent.
int writeParameterRows(CliLine& line, const LoadedParameterFile& file, const QByteArray& address, int baud,
                       int* written) {
    const params::ParameterTransfer t = params::parameterTransferCommands(file.grid, file.s->ParamRowCount, address);
    if (!t.refused.isEmpty()) CliLine::say(params::refusedRowsMessage(t.refused, 2));
    if (t.leftOut.any()) CliLine::say(params::leftOutRowsMessage(t.leftOut, 2));
    // A traced program is stopped before the line is used, as in the window.
    line.link.send("#" + address + "TROFF\r");
    // Remembers exactly which texts are parameter rows, so that an interrupted write can tell them
    // from other commands in the queue.
    QSet<QByteArray> rows;
    for (const Command& c : t.commands) {
        line.link.send(c.text, c.kind);
        rows.insert(c.text);
    }
    // Set before the wait, so it counts the rows handed to the link, including any the drive goes
    // on to refuse.
    if (written) *written = int(t.commands.size());
    const int queued = line.link.Queue.size();
    const CliProgress progress(
        QStringLiteral("Writing %1 parameters to drive %2").arg(t.commands.size()).arg(QString::fromLatin1(address)),
        [&] { return CliProgress::percent(queued - line.link.Queue.size(), queued); });
    // The time allowed grows with the number of commands, the one extra being TROFF: 24 rows give
    // 40 * 25 = 1000 as the amount passed to lineTime. A false return means either Ctrl-C or a
    // silent drive, so interrupted() is asked first.
    if (!line.waitIdle(lineTime(40 * int(t.commands.size() + 1), baud))) {
        if (CliLine::interrupted()) return interruptedParameterWrite(line, rows, baud);
        CliLine::say(QStringLiteral("The drive stopped answering during the transfer."));
        // The rows still queued are named as not written.
        line.link.clearQueue();
        return ExitNoController;
    }
    int rc = reportControllerMessages(line);
    // A code from the drive takes precedence. If the drive accepted everything but one row of the
    // file was refused, left out or beyond the list, the result is still ExitRefused.
    if (rc == ExitDone && (!t.refused.isEmpty() || t.leftOut.any() || file.linesLeft)) rc = ExitRefused;
    return rc;
}

// Text is compared first, so equal words match without being numbers. Otherwise both sides must
// parse in full: "1e3" equals "1000", but an empty value does not equal "0", since empty text is
// no number.
bool sameValue(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    if (x == y) return true;
    bool okX = false, okY = false;
    const double dx = x.toDouble(&okX), dy = y.toDouble(&okY);
    return okX && okY && dx == dy;
}

// Indexes the drive's rows by name, then looks up each row a transfer would send. Rows that only
// the drive has are not reported.
QList<DifferingValue> differingRows(const ParamGrid& driveGrid, int driveRowCount, const LoadedParameterFile& file) {
    QHash<QString, QString> drive;
    for (int r = 1; r < driveRowCount && r < ParamGrid::kRows; ++r) {
        // Names pass through inverseAlias so that they can be matched with the names transferRows
        // gives. If a name occurs twice in the drive's list, the first row counts.
        const QString name = params::inverseAlias(driveGrid.cell(ParamGrid::colName, r));
        if (!name.isEmpty() && !drive.contains(name)) drive.insert(name, driveGrid.cell(ParamGrid::colValue, r));
    }
    // Only the rows a transfer writes: status values, read-only words, the
    // address and the outputs differ from drive to drive and are no settings.
    QList<DifferingValue> rows;
    const params::TransferRows selected = params::transferRows(file.grid, file.s->ParamRowCount);
    if (!selected.refused.isEmpty()) CliLine::say(params::refusedRowsMessage(selected.refused, 2));
    if (selected.leftOut.any()) CliLine::say(params::leftOutRowsMessage(selected.leftOut, 2));
    for (const params::TransferRow& row : selected.rows) {
        // The lookup uses `name`, while the report carries `shown`, the form meant for the reader.
        const auto it = drive.constFind(row.name);
        if (it == drive.constEnd())
            rows << DifferingValue{row.shown, row.value, {}, true};
        else if (!sameValue(row.value, *it))
            rows << DifferingValue{row.shown, row.value, *it, false};
    }
    return rows;
}

namespace {

int diff(Options& o, const QString& path) {
    LoadedParameterFile file;
    if (const int rc = loadParameterFile(path, file); rc != ExitDone) return rc;
    CliLine line;
    ParameterList list(line.S, line.link, line.Poll);
    if (const int rc = readDriveList(o, line, list); rc != ExitDone) return rc;
    params::Alle_Parameter_Anzeigen(list.Grid, line.S);
    const QString notInDrive = QStringLiteral("(not in the drive's list)");
    QList<QStringList> rows;
    for (const DifferingValue& d : differingRows(list.Grid, line.S.ParamRowCount, file))
        rows << QStringList{d.row, d.expected, d.missing ? notInDrive : d.found};
    // Every failure becomes ExitNoController here, because ExitRefused is this verb's answer for
    // "the values differ" and a script must be able to tell the two apart.
    if (const int rc = reportControllerMessages(line); rc != ExitDone) return ExitNoController;
    if (o.format == OutputFormat::Json) {
        QJsonArray differ;
        for (const QStringList& r : rows)
            differ.append(QJsonObject{{"parameter", r[0]},
                                      {"file", typedValue(r[1])},
                                      {"drive", r[2] == notInDrive ? QJsonValue() : typedValue(r[2])}});
        cliOut() << jsonLine({{"file", QFileInfo(path).absoluteFilePath()},
                              {"address", o.address.toInt()},
                              {"agree", rows.isEmpty()},
                              {"rows", differ}});
        return rows.isEmpty() ? ExitDone : ExitRefused;
    }
    if (rows.isEmpty()) {
        cliOut() << "The drive's parameters agree with " << QFileInfo(path).absoluteFilePath() << ".\n";
        return ExitDone;
    }
    // The column titles go in only after the empty check, as they would make `rows` non-empty, and
    // before the widths are measured, so they count too: with names shorter than "parameter" (9)
    // the first column is 9 + 2 = 11 wide.
    rows.prepend({QStringLiteral("parameter"), QStringLiteral("file"), QStringLiteral("drive")});
    int w0 = 0, w1 = 0;
    for (const QStringList& r : rows) {
        w0 = std::max(w0, int(r[0].size()));
        w1 = std::max(w1, int(r[1].size()));
    }
    for (const QStringList& r : rows)
        cliOut() << r[0].leftJustified(w0 + 2) << r[1].leftJustified(w1 + 2) << r[2] << '\n';
    return ExitRefused;
}

}

// Format, argument count and subcommand are checked here, before a file is read or a line opened.
int parameterFileVerb(Options& o) {
    if (o.format == OutputFormat::Csv) return cliUsage("--format csv is for the parameter list, not a file");
    if (o.args.size() != 2) return cliUsage("params takes save, write or diff and a file, e.g. params save axis-x.par");
    const QString sub = o.args[0];
    const QString path = o.args[1];
    if (sub == "save") return save(o, path);
    if (sub == "write") return writeParameterFile(o, path);
    if (sub == "diff") return diff(o, path);
    return cliUsage("params takes save, write or diff, not " + sub);
}
