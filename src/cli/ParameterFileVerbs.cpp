// drix-cli params save|write|diff FILE.par: parameter files against a drive,
// on the same file format and transfer rules as the window.
#include "cli/CliVerbs.h"
#include "parameters/ParameterAliases.h"
#include "parameters/ParameterViews.h"
#include "parameters/files/ParameterFile.h"
#include "parameters/files/ParameterTransfer.h"
#include "texts/LinkTexts.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace {

// A file loaded the way the window loads it, into a list of its own.
struct LoadedFile {
    std::unique_ptr<Shared> s = std::make_unique<Shared>();
    ParamGrid grid;
    int rows = 0;
    bool linesLeft = false;  // lines beyond the 200 rows a list holds
};

int loadFile(const QString& path, LoadedFile& file) {
    const params::ParameterFileLoad load = params::loadParameterFile(path, file.grid, *file.s);
    if (load.status == params::ParameterFileLoad::Unreadable) {
        cliErr() << load.error << '\n';
        return ExitFile;
    }
    if (load.status == params::ParameterFileLoad::NotParameterFile) {
        cliErr() << path << " is not a DRIX parameter file (its first line is not \"DRIX-Parameter\").\n";
        return ExitFile;
    }
    file.rows = load.rows;
    if (!load.notice.isEmpty()) cliErr() << "drix-cli: " << load.notice << '\n';
    file.linesLeft = !load.notice.isEmpty();
    return ExitDone;
}

int save(Options& o, const QString& path) {
    CliLine line;
    ParameterList list(line.S, line.link, line.Poll);
    if (const int rc = readDriveList(o, line, list); rc != ExitDone) return rc;
    // The full list, as the window saves it.
    params::Alle_Parameter_Anzeigen(list.Grid, line.S);
    if (const QString error = params::saveParameterFile(path, list.Grid, line.S.ParamRowCount); !error.isEmpty()) {
        CliLine::say(error);
        return ExitFile;
    }
    return reportControllerMessages(line);
}

// Ctrl-C during a write: no further row goes out, the one in flight is
// answered, and the rows left out are named.
int interruptedWrite(CliLine& line, const QSet<QByteArray>& rows, int baud) {
    QStringList left;
    line.link.Queue.dropWaiting([&](const Command& r) {
        if (!rows.contains(r.text)) return false;
        left << commandBody(r.text).section('=', 0, 0);
        return true;
    });
    if (!line.waitIdle(lineTime(60, baud), CliLine::OnSignal::Continue)) line.link.clearQueue();
    CliLine::say(left.isEmpty() ? QStringLiteral("interrupted; every row had been written.")
                                : QStringLiteral("interrupted; %1 rows were not written: %2")
                                      .arg(left.size())
                                      .arg(left.join(QStringLiteral(", "))));
    for (const QString& m : line.Messages) cliErr() << m << '\n';
    return ExitInterrupted;
}

int write(Options& o, const QString& path) {
    LoadedFile file;
    if (const int rc = loadFile(path, file); rc != ExitDone) return rc;
    CliLine line;
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    const params::ParameterTransfer t = params::parameterTransferCommands(file.grid, file.s->ParamRowCount, o.address);
    if (!t.refused.isEmpty()) cliErr() << params::refusedRowsMessage(t.refused, 2) << '\n';
    if (t.leftOut.any()) cliErr() << "drix-cli: " << params::leftOutRowsMessage(t.leftOut, 2) << '\n';
    // A traced program is stopped before the line is used, as in the window.
    line.link.send("#" + o.address + "TROFF\r");
    QSet<QByteArray> rows;
    for (const Command& c : t.commands) {
        line.link.send(c.text, c.kind);
        rows.insert(c.text);
    }
    CliLine::progress(
        QStringLiteral("Writing %1 parameters to drive %2").arg(t.commands.size()).arg(QString::fromLatin1(o.address)));
    if (!line.waitIdle(lineTime(40 * int(t.commands.size() + 1), o.baud))) {
        if (CliLine::interrupted()) return interruptedWrite(line, rows, o.baud);
        CliLine::say(QStringLiteral("The drive stopped answering during the transfer."));
        // The rows still queued are named as not written.
        line.link.clearQueue();
        return ExitNoController;
    }
    const int rc = reportControllerMessages(line);
    return rc == ExitDone && (!t.refused.isEmpty() || t.leftOut.any() || file.linesLeft) ? ExitRefused : rc;
}

// Values that read as the same number are the same ("1" and "1.0").
bool sameValue(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    if (x == y) return true;
    bool okX = false, okY = false;
    const double dx = x.toDouble(&okX), dy = y.toDouble(&okY);
    return okX && okY && dx == dy;
}

int diff(Options& o, const QString& path) {
    LoadedFile file;
    if (const int rc = loadFile(path, file); rc != ExitDone) return rc;
    CliLine line;
    ParameterList list(line.S, line.link, line.Poll);
    if (const int rc = readDriveList(o, line, list); rc != ExitDone) return rc;
    params::Alle_Parameter_Anzeigen(list.Grid, line.S);

    QHash<QString, QString> drive;
    for (int r = 1; r < line.S.ParamRowCount && r < ParamGrid::kRows; ++r) {
        const QString name = params::inverseAlias(list.Grid.cell(ParamGrid::colName, r));
        if (!name.isEmpty() && !drive.contains(name)) drive.insert(name, list.Grid.cell(ParamGrid::colValue, r));
    }
    // Only the rows a transfer writes: status values, read-only words, the
    // address and the outputs differ from drive to drive and are no settings.
    QList<QStringList> rows;
    const params::TransferRows selected = params::transferRows(file.grid, file.s->ParamRowCount);
    if (!selected.refused.isEmpty()) cliErr() << params::refusedRowsMessage(selected.refused, 2) << '\n';
    if (selected.leftOut.any()) cliErr() << "drix-cli: " << params::leftOutRowsMessage(selected.leftOut, 2) << '\n';
    for (const params::TransferRow& row : selected.rows) {
        const auto it = drive.constFind(row.name);
        if (it == drive.constEnd())
            rows << QStringList{row.shown, row.value, QStringLiteral("(not in the drive's list)")};
        else if (!sameValue(row.value, *it))
            rows << QStringList{row.shown, row.value, *it};
    }
    if (const int rc = reportControllerMessages(line); rc != ExitDone) return ExitNoController;
    if (rows.isEmpty()) {
        cliOut() << "The drive's parameters agree with " << path << ".\n";
        return ExitDone;
    }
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

int parameterFileVerb(Options& o) {
    if (o.args.size() != 2) return cliUsage("params takes save, write or diff and a file, e.g. params save axis-x.par");
    const QString sub = o.args[0];
    const QString path = o.args[1];
    if (sub == "save") return save(o, path);
    if (sub == "write") return write(o, path);
    if (sub == "diff") return diff(o, path);
    return cliUsage("params takes save, write or diff, not " + sub);
}
