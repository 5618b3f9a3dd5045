/*
 * Runs a JSON plan that sets up drives on one or more serial lines and reports the outcome. The
 * plan is checked whole before anything is sent. The parent then starts this same program once for
 * each line that has drives left to do, with --plan-line; such a child works through its drives in
 * turn and prints one JSON object per drive on stdout. A drive's steps run in a fixed order, and
 * the first failure ends that drive. The parent merges the children's results with those kept from
 * an earlier report, prints them, saves the report and derives the exit code.
 */
#include "cli/CommissionVerb.h"

#include "cli/CliJson.h"
#include "cli/CliOptions.h"
#include "cli/CliSignals.h"
#include "cli/DriveSteps.h"
#include "parameters/ParameterList.h"
#include "parameters/ParameterViews.h"
#include "parameters/files/ParameterTransfer.h"
#include "program/ProgramText.h"
#include "program/ProgramTransfer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One entry of "expect": the key "P1010" or "1010" gives number 1010. The value is kept as text
// even when the plan gives a number, because it is compared with the text the drive answers.
struct ExpectedValue {
    int number = 0;
    QString value;
};

// One drive of a line, as readDrive leaves it. A field the plan gives wrongly keeps its default
// here; the problem noted beside it is what keeps such a drive from being run.
struct PlanDrive {
    int address = 0;
    QString parameters, program;  // absolute paths; empty: none
    bool store = false;
    QList<ExpectedValue> expect;
    QString fingerprint;  // of the drive's entry and its files: a report's "done" holds only for the same
};

// One serial line with its drives in the plan's order. The port keeps the plan's spelling for
// messages and the report; comparisons go through portIdentity instead.
struct PlanLine {
    QString port;  // as --port takes it
    int baud = 19200;
    bool rs485 = false;
    QList<PlanDrive> drives;
};

struct Plan {
    QString path;
    QList<PlanLine> lines;
};

// Problems of the plan, each with where it is.
struct PlanProblems {
    QString file;
    QStringList list;
    int exitCode = ExitDone;
    void add(const QString& where, const QString& what, int rc = ExitUsage) {
        list << QStringLiteral("%1: %2%3").arg(file, where.isEmpty() ? QString() : where + ": ", what);
        // A file error outranks the other codes: after a usage problem, a later ExitFile replaces
        // the code. Otherwise the first code noted stays.
        if (exitCode == ExitDone || rc == ExitFile) exitCode = rc;
    }
};

const QStringList kLineKeys{"port", "baud", "rs485", "drives"};
const QStringList kDriveKeys{"address", "parameters", "program", "store", "expect"};

// A misspelt field would otherwise have no effect and go unnoticed: "stored" for "store" would
// leave the parameters unstored without a word. As a problem it stops the whole plan.
bool unknownKeys(const QJsonObject& object, const QStringList& known, const QString& where, PlanProblems& p) {
    bool any = false;
    for (const QString& key : object.keys())
        if (!known.contains(key)) {
            p.add(where, QStringLiteral("unknown field \"%1\" (the fields are %2)").arg(key, known.join(", ")));
            any = true;
        }
    return any;
}

// A whole number from the plan, within [low, high].
std::optional<int> wholeNumber(const QJsonValue& v, int low, int high) {
    // JSON numbers arrive as doubles, so 3 and 3.0 both pass, while 2.5 and the string "3" do not.
    // The range is checked before the cast, so the value fits an int.
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < low || d > high) return std::nullopt;
    return int(d);
}

// Feeds the fingerprint only. Reads at most the first 4 MiB, and gives no bytes for an empty path.
QByteArray fileBytes(const QString& path) {
    if (path.isEmpty()) return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4 * 1024 * 1024) : QByteArray();
}

// A parameter file a drive of the plan names: it must load, and every row of
// it must be one the transfer writes. What is wrong with the file itself is
// said as it is found; the plan's problem says where the file is named.
void checkParameterFile(const QString& path, const QString& where, PlanProblems& p) {
    LoadedParameterFile file;
    const int rc = loadParameterFile(path, file);
    // The loader's own code goes into the plan's exit code. Without a loaded file there are no
    // rows to look at, so the check ends here.
    if (rc != ExitDone) {
        p.add(where, QStringLiteral("the parameter file cannot be used"), rc);
        return;
    }
    if (file.linesLeft) p.add(where, QStringLiteral("the parameter file has more rows than a list holds"));
    // Runs the row selection of the transfer without sending anything, so rows that would be
    // refused or left out show up now and not halfway through a machine.
    const params::TransferRows rows = params::transferRows(file.grid, file.s->ParamRowCount);
    if (!rows.refused.isEmpty())
        p.add(where, QStringLiteral("the parameter file has rows that are never written:\n") +
                         params::refusedRowsMessage(rows.refused, 2));
    if (rows.leftOut.any()) p.add(where, params::leftOutRowsMessage(rows.leftOut, 2));
}

// A program file: it must load, and every line of it go out.
void checkProgram(const QString& path, const QString& where, PlanProblems& p) {
    program::ProgramFileLoad file;
    bool linesLeftOut = false;
    // Only a file error keeps its own code; any other failure counts as a usage problem of the
    // plan that names the file.
    const int rc = checkProgramFile(path, file, linesLeftOut);
    if (rc != ExitDone)
        p.add(where, QStringLiteral("the program file cannot be written"), rc == ExitFile ? ExitFile : ExitUsage);
    else if (linesLeftOut)
        p.add(where, QStringLiteral("the program file has lines after the program's end"));
}

// The port as one name, to find two lines on the same port.
QString portIdentity(const QString& port) {
    // Parsed into scratch options, for the comparison only. A device path is resolved through its
    // links, so a by-id link and the /dev/ttyUSB0 it points to give one name. A path that does not
    // resolve stands for itself, and so does text that is no port.
    Options o;
    if (!parsePort(port, o)) return port;
    if (!o.portPath.isEmpty()) {
        const QString device = QFileInfo(o.portPath).canonicalFilePath();
        return device.isEmpty() ? o.portPath : device;
    }
    return QStringLiteral("COM%1").arg(o.port);
}

// Notes every problem it meets and goes on, so that one run of the command shows them all. The
// drive is returned even when parts of it are wrong; readPlan then returns an error code and it
// goes no further.
PlanDrive readDrive(const QJsonObject& d, const QDir& folder, const QString& where, PlanProblems& p) {
    PlanDrive drive;
    unknownKeys(d, kDriveKeys, where, p);
    if (const auto a = wholeNumber(d.value("address"), 0, 255))
        drive.address = *a;
    else
        p.add(where, QStringLiteral("\"address\" takes a drive address from 0 to 255"));
    // An absent field is fine and leaves the path empty. A relative name is taken from the plan's
    // folder, not from the current directory, so a plan works from wherever it is started.
    const auto file = [&](const char* key, QString& into) {
        const QJsonValue v = d.value(QLatin1String(key));
        if (v.isUndefined()) return;
        if (!v.isString() || v.toString().isEmpty()) {
            p.add(where, QStringLiteral("\"%1\" takes a file name").arg(QLatin1String(key)));
            return;
        }
        into = QDir::cleanPath(folder.absoluteFilePath(v.toString()));
    };
    file("parameters", drive.parameters);
    file("program", drive.program);
    if (const QJsonValue s = d.value("store"); !s.isUndefined()) {
        if (s.isBool())
            drive.store = s.toBool();
        else
            p.add(where, QStringLiteral("\"store\" takes true or false"));
    }
    if (const QJsonValue e = d.value("expect"); !e.isUndefined()) {
        if (!e.isObject())
            p.add(where, QStringLiteral("\"expect\" takes an object of parameter and value, e.g. {\"P1010\": 2000}"));
        // Accepts "P1010", "p1010" and "1010", with one to four digits; the captured digits become
        // the number.
        static const QRegularExpression name(QStringLiteral("^[Pp]?(\\d{1,4})$"));
        const QJsonObject values = e.toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const auto m = name.match(it.key());
            // Fifteen significant digits give back the decimal the plan was written with: 0.1
            // stays "0.1" and 2000 becomes "2000". For a value that is neither number nor string
            // the text is empty, which is refused below, as are control characters and "#".
            QString value = it.value().isDouble() ? QString::number(it.value().toDouble(), 'g', 15)
                                                  : it.value().toString().trimmed();
            if (!m.hasMatch())
                p.add(where, QStringLiteral("\"expect\": \"%1\" is no parameter (P1010 or 1010)").arg(it.key()));
            else if ((!it.value().isDouble() && !it.value().isString()) || value.isEmpty() ||
                     value.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f#]"))))
                p.add(where, QStringLiteral("\"expect\": %1 takes a number or a word").arg(it.key()));
            else
                drive.expect << ExpectedValue{m.captured(1).toInt(), value};
        }
    }
    // "store" alone does not count as something to do: it needs parameters, a program or expected
    // values beside it.
    if (drive.parameters.isEmpty() && drive.program.isEmpty() && drive.expect.isEmpty())
        p.add(where, QStringLiteral("nothing to do: give \"parameters\", \"program\" or \"expect\""));
    if (!drive.parameters.isEmpty()) checkParameterFile(drive.parameters, where, p);
    if (!drive.program.isEmpty()) checkProgram(drive.program, where, p);
    // The fingerprint covers the drive's entry and both files. QJsonObject keeps its keys sorted
    // and the compact form has no layout, so reordering or reindenting the entry changes nothing,
    // while an edited value or file makes an earlier "done" void.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QJsonDocument(d).toJson(QJsonDocument::Compact));
    // The zero bytes keep name and content apart, so "ab" with "c" does not hash like "a" with
    // "bc". The names are absolute, so moving the plan's folder also gives a new fingerprint.
    for (const QString& f : {drive.parameters, drive.program}) hash.addData(f.toUtf8() + '\0' + fileBytes(f) + '\0');
    // Sixteen hex digits, the first 64 bits of the hash, are kept to tell one state of the entry
    // from another.
    drive.fingerprint = QString::fromLatin1(hash.result().toHex().left(16));
    return drive;
}

const QString kNotRun = QStringLiteral("The plan was not run; nothing was sent.");

// The plan, checked whole before anything is sent; every problem said.
int readPlan(const QString& path, Plan& plan) {
    // Made absolute because this path is also handed to the child processes and stands in the
    // messages and the report.
    plan.path = QFileInfo(path).absoluteFilePath();
    PlanProblems p{plan.path, {}, ExitDone};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        CliLine::say(QStringLiteral("%1: cannot be read: %2").arg(plan.path, f.errorString()));
        return ExitFile;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(16 * 1024 * 1024), &error);
    if (error.error != QJsonParseError::NoError) {
        CliLine::say(
            QStringLiteral("%1: not JSON: %2 at byte %3").arg(plan.path, error.errorString()).arg(error.offset));
        CliLine::say(kNotRun);
        return ExitUsage;
    }
    // toArray gives an empty array for a missing field or one of another type, so the test below
    // covers those cases together with an empty list.
    const QJsonArray lines = doc.object().value("lines").toArray();
    if (!doc.isObject() || lines.isEmpty()) {
        CliLine::say(QStringLiteral("%1: a plan is an object with a list of lines: {\"lines\": [{\"port\": \"COM1\", "
                                    "\"drives\": [...]}]}")
                         .arg(plan.path));
        CliLine::say(kNotRun);
        return ExitUsage;
    }
    unknownKeys(doc.object(), {"lines"}, {}, p);
    const QDir folder = QFileInfo(plan.path).absoluteDir();
    QStringList ports;
    // Messages count lines from 1. An entry that is no object is left out of plan.lines, but it is
    // also a problem; so in a plan that gets past this check, position i here is index i there,
    // which --plan-line relies on.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("line %1").arg(i + 1);
        if (!lines[i].isObject()) {
            p.add(where, QStringLiteral("a line is an object with \"port\" and \"drives\""));
            continue;
        }
        const QJsonObject l = lines[i].toObject();
        PlanLine line;
        unknownKeys(l, kLineKeys, where, p);
        Options o;
        line.port = l.value("port").toString();
        if (QString error; !parsePort(line.port, o, &error))
            p.add(where, error.isEmpty() ? QStringLiteral("\"port\" takes ") + kPortForms
                                         : QStringLiteral("\"port\" %1: %2").arg(line.port, error));
        else if (ports.contains(portIdentity(line.port)))
            p.add(where, QStringLiteral("port %1 is the port of another line as well").arg(line.port));
        // Remembered by identity, not by spelling. Two lines on one port are refused because each
        // line gets its own process, and both would open the port at the same time.
        ports << portIdentity(line.port);
        if (const QJsonValue b = l.value("baud"); !b.isUndefined()) {
            if (const auto baud = wholeNumber(b, 300, 921600))
                line.baud = *baud;
            else
                p.add(where, QStringLiteral("\"baud\" takes a line speed such as 19200"));
        }
        if (const QJsonValue r = l.value("rs485"); !r.isUndefined()) {
            if (r.isBool())
                line.rs485 = r.toBool();
            else
                p.add(where, QStringLiteral("\"rs485\" takes true or false"));
        }
        const QJsonArray drives = l.value("drives").toArray();
        if (drives.isEmpty()) p.add(where, QStringLiteral("\"drives\" takes a list of one drive or more"));
        QList<int> addresses;
        for (qsizetype k = 0; k < drives.size(); ++k) {
            const QString at = QStringLiteral("%1 (%2), drive %3").arg(where, line.port).arg(k + 1);
            if (!drives[k].isObject()) {
                p.add(at, QStringLiteral("a drive is an object with \"address\" and what to do"));
                continue;
            }
            const PlanDrive d = readDrive(drives[k].toObject(), folder, at, p);
            if (addresses.contains(d.address))
                p.add(at, QStringLiteral("address %1 is given twice on this line").arg(d.address));
            // An address may stand only once per line, because the results of a line are kept by
            // address and a second drive with the same one would replace the first.
            addresses << d.address;
            line.drives << d;
        }
        plan.lines << line;
    }
    // Said only now, after the whole plan has been gone through. The exit code is ExitDone only
    // when the list is empty, since each problem added brings its own code.
    for (const QString& problem : p.list) CliLine::say(problem);
    if (!p.list.isEmpty())
        CliLine::say(
            p.list.size() == 1
                ? kNotRun
                : QStringLiteral("%1 problems in the plan; it was not run, nothing was sent.").arg(p.list.size()));
    return p.exitCode;
}

// ---- One drive, in the process of its line ---------------------------------

QString driveName(const PlanLine& line, int address) {
    return QStringLiteral("%1 drive %2").arg(line.port).arg(address);
}

// One difference between what was wanted and what the drive holds. Steps add a row only for a
// mismatch, so an empty list means everything agreed; an empty `found` is said as "nothing".
struct StepRow {
    QString row, expected, found;
};

// Runs the steps of one drive and keeps each one's outcome.
class DriveRun {
public:
    // Keeps references to the plan's line and drive, so both must outlive the run. The clock
    // starts here, so the seconds reported include connecting.
    DriveRun(const PlanLine& line, const PlanDrive& drive) : line_(line), drive_(drive) { clock_.start(); }
    QJsonObject result;
    QJsonArray steps;
    bool failed = false, interrupted = false, answered = false;

    // Runs `work` as the step `name` unless an earlier one failed; false when
    // the drive goes no further.
    bool step(const char* name, const std::function<int(QList<StepRow>&)>& work) {
        // A step passed over this way leaves no entry in `steps`; the text report shows "-" for
        // it.
        if (failed || interrupted) return false;
        QStringList said;
        // Collects what is said while the step works, so that the report can carry it as the
        // step's messages.
        CliLine::Said = &said;
        QList<StepRow> rows;
        QElapsedTimer t;
        t.start();
        int rc = work(rows);
        // Reset before `said` goes out of scope, and before the rows are said below: those go into
        // the report as "rows" and must not appear among the messages as well.
        CliLine::Said = nullptr;
        // A step that ran to its end but found differences has failed: a read-back with one wrong
        // row returns ExitDone from `work` and becomes ExitRefused here.
        if (rc == ExitDone && !rows.isEmpty()) rc = ExitRefused;
        QJsonObject s{{"step", QLatin1String(name)},
                      {"ms", t.elapsed()},
                      {"outcome", rc == ExitDone          ? "ok"
                                  : rc == ExitInterrupted ? "interrupted"
                                                          : "failed"}};
        QJsonArray rowList;
        for (const StepRow& r : rows) {
            rowList.append(QJsonObject{{"row", r.row}, {"expected", r.expected}, {"found", r.found}});
            CliLine::say(QStringLiteral("%1: %2 expected %3, found %4")
                             .arg(QLatin1String(name), r.row, r.expected, r.found.isEmpty() ? "nothing" : r.found));
        }
        if (!rowList.isEmpty()) s.insert("rows", rowList);
        if (!said.isEmpty()) s.insert("messages", QJsonArray::fromStringList(said));
        steps.append(s);
        // A signal can make a step fail with some other code, so any failure after a signal counts
        // as an interruption, not as a fault of the drive. A step that still ends with ExitDone
        // lets the drive go on.
        if (rc == ExitInterrupted || (rc != ExitDone && CliLine::interrupted()))
            interrupted = true;
        else if (rc != ExitDone)
            failed = true;
        return !failed && !interrupted;
    }
    QJsonObject finish() {
        // step() sets at most one of the two flags, because it does nothing more once either is
        // set. "done" therefore means that every step asked for was run and came out right.
        const QString state = interrupted ? "interrupted" : failed ? "failed" : "done";
        QJsonObject r;
        if (interrupted) {
            const QString note = QStringLiteral("interrupted; this drive may be incomplete: the steps after the last "
                                                "one reported were not done.");
            CliLine::say(note);
            r.insert("problem", note);
        }
        r.insert("port", line_.port);
        r.insert("address", drive_.address);
        r.insert("result", state);
        r.insert("seconds", double(clock_.elapsed()) / 1000.0);
        // Goes into the report so that the next run can tell whether this result still belongs to
        // the same entry and files.
        r.insert("fingerprint", drive_.fingerprint);
        r.insert("finished", QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
        r.insert("steps", steps);
        return r;
    }

private:
    const PlanLine& line_;
    const PlanDrive& drive_;
    QElapsedTimer clock_;
};

QStringList withoutTrailingEmpty(QStringList lines) {
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

// The order of the steps matters: connect, write, read back and compare, store, then check single
// values. step() passes over the rest after a failure, so the calls need no checks of their own.
// `o` is a copy, so the address set here does not reach the next drive.
QJsonObject commissionDrive(const PlanLine& planLine, const PlanDrive& d, Options o) {
    DriveRun run(planLine, d);
    o.address = QByteArray::number(d.address);
    CliLine line;
    run.step("connect", [&](QList<StepRow>&) {
        const int rc = openDrive(o, line);
        // Tells a drive that never answered from one that failed later; runLine needs this to
        // recognise a line on which nothing answers.
        run.answered = rc == ExitDone;
        return rc;
    });
    // Declared outside the blocks below because the write step and the later read-back step both
    // use them. They are loaded again here, as the plan keeps only the paths.
    LoadedParameterFile parameters;
    program::ProgramFileLoad program;
    bool programLinesLeftOut = false;
    if (!d.parameters.isEmpty()) {
        loadParameterFile(d.parameters, parameters);
        run.step("write_parameters",
                 [&](QList<StepRow>&) { return writeParameterRows(line, parameters, o.address, o.baud); });
    }
    if (!d.program.isEmpty()) {
        checkProgramFile(d.program, program, programLinesLeftOut);
        run.step("write_program",
                 [&](QList<StepRow>&) { return writeProgram(line, d.program, program, programLinesLeftOut); });
    }
    if (!d.parameters.isEmpty())
        run.step("verify_parameters", [&](QList<StepRow>& rows) -> int {
            ParameterList list(line.S, line.link, line.Poll);
            // Reads over the connection that is already open, so what is compared is what the
            // drive now reports and not what was sent.
            if (const int rc = readConnectedDriveList(o, line, list); rc != ExitDone) return rc;
            params::Alle_Parameter_Anzeigen(list.Grid, line.S);
            // A row the drive did not give has an empty `found`, which sets it apart from one with
            // a different value.
            for (const DifferingValue& v : differingRows(list.Grid, line.S.ParamRowCount, parameters))
                rows << StepRow{v.row, v.expected, v.missing ? QString() : v.found};
            return ExitDone;
        });
    if (!d.program.isEmpty())
        run.step("verify_program", [&](QList<StepRow>& rows) -> int {
            QString text;
            if (const int rc = readProgram(line, text, {}); rc != ExitDone) return rc;
            // Both sides are brought into the form of a listing before they are compared, so that
            // differences in notation alone do not count. Blank lines at the end of what was read
            // are dropped for the same reason.
            const QStringList expected = programLinesAsListed(program.editorText);
            QStringList found = withoutTrailingEmpty(program::editorLines(text));
            for (QString& l : found) l = program::rewriteIfRun(l);
            for (qsizetype i = 0; i < std::max(expected.size(), found.size()); ++i) {
                const QString want = expected.value(i), got = found.value(i);
                if (want != got) rows << StepRow{QStringLiteral("program line %1").arg(i + 1), want, got};
            }
            return ExitDone;
        });
    // Comes after the read-backs, so parameters that did not verify are not stored. The check of
    // values follows it: a mismatch there fails the drive but does not undo the store.
    if (d.store) run.step("store", [&](QList<StepRow>&) { return storeParameters(line, o.address, o.baud); });
    if (!d.expect.isEmpty())
        run.step("check_values", [&](QList<StepRow>& rows) -> int {
            for (const ExpectedValue& e : d.expect) {
                QByteArray value;
                if (const int rc = queryParameter(line, o.address, e.number, o.baud, value); rc != ExitDone) return rc;
                // The drive's answer can carry a unit, which is split off because the plan gives
                // the bare value.
                const QString found = splitUnit(QString::fromLatin1(value)).value;
                if (!sameValue(e.value, found)) rows << StepRow{QStringLiteral("P%1").arg(e.number), e.value, found};
            }
            return ExitDone;
        });
    QJsonObject r = run.finish();
    r.insert("answered", run.answered);
    return r;
}

// The process of one line: its drives in turn, one JSON line each on stdout.
int runLine(const Plan& plan, const QString& which) {
    static const QRegularExpression form(QStringLiteral("^(\\d+):([\\d,]+)$"));
    const auto m = form.match(which);
    const int index = m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
    if (index < 0 || index >= plan.lines.size()) return cliUsage("--plan-line names no line of the plan");
    const PlanLine& line = plan.lines[index];
    QList<int> addresses;
    for (const QString& a : m.captured(2).split(',', Qt::SkipEmptyParts)) addresses << a.toInt();
    Options o;
    // The result needs no check: readPlan has already accepted this port, or the run would not
    // have come here.
    parsePort(line.port, o);
    o.baud = line.baud;
    o.rs485 = line.rs485;
    // Says that the line as a whole failed. The object has no address, and the parent recognises
    // it by its "unreachable" key.
    const auto unreachable = [&](const QString& why) {
        cliOut() << jsonLine({{"unreachable", why}});
        cliOut().flush();
        return ExitNoController;
    };
    if (!o.portPath.isEmpty()) {
        o.port = portOfPath(o.portPath);
        if (o.port == 0)
            return unreachable(QStringLiteral("%1 is no serial device that can be opened.")
                                   .arg(QFileInfo(o.portPath).absoluteFilePath()));
    }
    {
        // Tries the port once before any drive, so a port that does not open is reported for the
        // line and not again for each drive. The block ends the probe's life before
        // commissionDrive makes its own CliLine.
        CliLine probe;
        QString error;
        if (!probe.open(o.port, o.baud, o.rs485, &error)) return unreachable(error);
    }
    bool anyAnswered = false, anyFailed = false;
    for (const PlanDrive& d : line.drives) {
        // Follows the order of the plan, not that of the argument, and passes over drives the
        // parent did not ask for.
        if (!addresses.contains(d.address)) continue;
        if (CliLine::interrupted()) break;
        CliLine::SayingFor = driveName(line, d.address) + ": ";
        const QJsonObject r = commissionDrive(line, d, o);
        anyAnswered = anyAnswered || r.value("answered").toBool();
        anyFailed = anyFailed || r.value("result").toString() != "done";
        cliOut() << jsonLine(r);
        // Flushed after each drive, so the parent has the result even if this process ends early
        // on a later one.
        cliOut().flush();
    }
    CliLine::SayingFor.clear();
    // The order decides the code: a signal comes first, then a line without any answer, then
    // failed drives. In the second case the drives' own results are already out, and the parent
    // relabels them as "not reached".
    if (CliLine::interrupted()) return ExitInterrupted;
    if (!anyAnswered)
        return unreachable(QStringLiteral("No drive answered on %1 at %2 baud.").arg(line.port).arg(line.baud));
    return anyFailed ? ExitRefused : ExitDone;
}

// ---- The run over all lines ------------------------------------------------

QString defaultReportPath(const QString& planPath) {
    // Beside the plan: "machine.json" gives "machine.report.json". Only the last suffix is
    // dropped, so "hall.2.json" gives "hall.2.report.json".
    const QFileInfo f(planPath);
    return f.absoluteDir().filePath(f.completeBaseName() + QStringLiteral(".report.json"));
}

// For example "COM1#5". Built on the port's identity, so an earlier result is found again when the
// plan now names the same device by another path.
QString driveKey(const QString& port, int address) {
    return portIdentity(port) + '#' + QString::number(address);
}

// The drives an earlier report says were done; a report that cannot be read
// is said and counts as none.
QHash<QString, QJsonObject> doneBefore(const QString& reportPath) {
    // No report yet is the normal first run and is not mentioned. One that cannot be opened or
    // parsed gives a document that is no object, which is said below.
    QHash<QString, QJsonObject> done;
    QFile f(reportPath);
    if (!f.exists()) return done;
    QJsonParseError error;
    const QJsonDocument doc =
        f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.read(64 * 1024 * 1024), &error) : QJsonDocument();
    if (!doc.isObject()) {
        CliLine::say(QStringLiteral("%1 is no report of drix-cli commission; every drive is done again.")
                         .arg(QFileInfo(reportPath).absoluteFilePath()));
        return done;
    }
    // Only "done" counts. Drives passed over in one run are written to its report with that result
    // again, so they stay done over several runs.
    for (const QJsonValue& v : doc.object().value("drives").toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value("result").toString() == "done")
            done.insert(driveKey(d.value("port").toString(), d.value("address").toInt()), d);
    }
    return done;
}

// The parent's view of one child. `pending` and `said` hold output whose line is not complete yet.
// `ended` is also set when the process could not start; exitCode stays -1 then, and is -1 after a
// crash too.
struct LineProcess {
    int index = 0;
    QList<int> addresses;
    std::unique_ptr<QProcess> process;
    QByteArray pending, said;
    QHash<int, QJsonObject> results;
    QString unreachable;
    bool ended = false;
    int exitCode = -1;
};

// A step that took 1340 ms and succeeded reads "ok 1.3"; one with no entry reads "-".
QString stepCell(const QJsonObject& drive, const char* step) {
    for (const QJsonValue& v : drive.value("steps").toArray()) {
        const QJsonObject s = v.toObject();
        if (s.value("step").toString() == QLatin1String(step))
            return QStringLiteral("%1 %2")
                .arg(s.value("outcome").toString())
                .arg(s.value("ms").toDouble() / 1000, 0, 'f', 1);
    }
    return QStringLiteral("-");
}

QString textReport(const QJsonArray& drives) {
    // Pairs a step's name with its column head. The names must match those commissionDrive passes
    // to step(), or the column shows only "-".
    const QList<std::pair<const char*, const char*>> columns{
        {"connect", "connect"},         {"write_parameters", "parameters"},
        {"write_program", "program"},   {"verify_parameters", "par back"},
        {"verify_program", "prg back"}, {"store", "store"},
        {"check_values", "values"}};
    QList<QStringList> table;
    QStringList head{"drive", "result"};
    for (const auto& c : columns) head << QLatin1String(c.second);
    head << "seconds";
    table << head;
    QStringList failures;
    for (const QJsonValue& v : drives) {
        const QJsonObject d = v.toObject();
        const QString name = QStringLiteral("%1 #%2").arg(d.value("port").toString()).arg(d.value("address").toInt());
        QString result = d.value("result").toString();
        // The stored result of such a drive is still "done"; only the table shows that it was not
        // touched in this run.
        if (d.value("skipped").toBool()) result = QStringLiteral("done earlier");
        QStringList row{name, result};
        for (const auto& c : columns) row << stepCell(d, c.first);
        row << QString::number(d.value("seconds").toDouble(), 'f', 1);
        table << row;
        for (const QJsonValue& sv : d.value("steps").toArray()) {
            const QJsonObject s = sv.toObject();
            // Successful steps add nothing below the table; what they said is found in the JSON
            // report only.
            if (s.value("outcome").toString() == "ok") continue;
            for (const QJsonValue& r : s.value("rows").toArray())
                failures << QStringLiteral("%1: %2: %3 expected %4, found %5")
                                .arg(name, s.value("step").toString(), r["row"].toString(), r["expected"].toString(),
                                     r["found"].toString().isEmpty() ? QStringLiteral("nothing")
                                                                     : r["found"].toString());
            for (const QJsonValue& m : s.value("messages").toArray())
                failures << QStringLiteral("%1: %2: %3").arg(name, s.value("step").toString(), m.toString());
        }
        if (d.contains("problem")) failures << QStringLiteral("%1: %2").arg(name, d.value("problem").toString());
    }
    // Each column is as wide as its longest cell, plus two spaces when printed. Every row has the
    // same cells as the head, so the widths can be indexed by column.
    QList<int> widths(head.size(), 0);
    for (const QStringList& r : table)
        for (qsizetype i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], int(r[i].size()));
    QString text;
    for (const QStringList& r : table) {
        QString line;
        for (qsizetype i = 0; i < r.size(); ++i) line += r[i].leftJustified(widths[i] + 2);
        text += line.trimmed() + '\n';
    }
    for (const QString& f : failures) text += f + '\n';
    return text;
}

int runPlan(const Plan& plan, const Options& o) {
    const QString reportPath =
        QFileInfo(o.reportPath.isEmpty() ? defaultReportPath(plan.path) : o.reportPath).absoluteFilePath();
    // With --again the earlier report is not looked at, so every drive of the plan is done.
    const QHash<QString, QJsonObject> before = o.again ? QHash<QString, QJsonObject>() : doneBefore(reportPath);
    std::vector<LineProcess> processes;
    for (int i = 0; i < plan.lines.size(); ++i) {
        LineProcess p;
        p.index = i;
        for (const PlanDrive& d : plan.lines[i].drives) {
            // A drive is left out only if the earlier report has it as done with the same
            // fingerprint. A changed entry, or a changed parameter or program file, puts it back
            // on the list.
            const auto it = before.constFind(driveKey(plan.lines[i].port, d.address));
            if (it == before.constEnd() || it->value("fingerprint").toString() != d.fingerprint)
                p.addresses << d.address;
        }
        // A line with no drives left gets no process, so a position in this vector is not the
        // line's number; that is what `index` is for.
        if (!p.addresses.isEmpty()) processes.push_back(std::move(p));
    }
    // Starts only once the vector is complete: the handlers below hold references to its elements,
    // and adding another could move them.
    for (LineProcess& p : processes) {
        QStringList list;
        for (int a : p.addresses) list << QString::number(a);
        p.process = std::make_unique<QProcess>();
        // What the lines say goes out here whole line by whole line: lines
        // side by side would cut into each other's (and draw no progress).
        QObject::connect(p.process.get(), &QProcess::readyReadStandardError, [&p] {
            p.said += p.process->readAllStandardError();
            // Only up to the last line end, which also keeps a UTF-8 character from being cut in
            // two. The rest waits in `said` for the next read.
            const qsizetype end = p.said.lastIndexOf('\n');
            if (end < 0) return;
            cliErr() << QString::fromUtf8(p.said.left(end + 1));
            cliErr().flush();
            p.said.remove(0, end + 1);
        });
        QObject::connect(p.process.get(), &QProcess::readyReadStandardOutput, [&p] {
            p.pending += p.process->readAllStandardOutput();
            qsizetype end;
            // One read may bring half a line or several, so whole lines are taken off the front
            // and the remainder is kept. Text that is no JSON parses to an empty object and
            // matches neither key.
            while ((end = p.pending.indexOf('\n')) >= 0) {
                const QJsonObject r = QJsonDocument::fromJson(p.pending.left(end)).object();
                p.pending.remove(0, end + 1);
                if (r.contains("unreachable"))
                    p.unreachable = r.value("unreachable").toString();
                else if (r.contains("address"))
                    p.results.insert(r.value("address").toInt(), r);
            }
        });
        // An exit code means something only after a normal exit; a crash counts as -1.
        QObject::connect(p.process.get(), &QProcess::finished, [&p](int code, QProcess::ExitStatus status) {
            p.exitCode = status == QProcess::NormalExit ? code : -1;
            p.ended = true;
        });
        // A process that fails to start does not emit finished, and without this the wait below
        // would never end.
        QObject::connect(p.process.get(), &QProcess::errorOccurred, [&p](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) p.ended = true;
        });
        // The child reads the same plan again and picks its part by the line's number, counted
        // from 1, and the addresses. It gets neither the format nor the report path: its stdout is
        // read here, and only the parent writes the report.
        QStringList args{"commission", plan.path, "--plan-line",
                         QStringLiteral("%1:%2").arg(p.index + 1).arg(list.join(','))};
        // One file for all lines: each entry is one appended write.
        if (!o.logPath.isEmpty()) args << "--log" << QFileInfo(o.logPath).absoluteFilePath();
        p.process->start(QCoreApplication::applicationFilePath(), args);
    }
    // Until every line is through; a signal goes on to the lines' processes,
    // which end the drive in hand cleanly.
    bool forwarded = false;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        // Passed on once only: a child counts its signals and quits on the spot at the third,
        // which would cut off the drive in hand.
        if (clisignals::received() && !forwarded) {
            forwarded = true;
            // processId() is 0 for a process that is not running, and kill with 0 would signal
            // this program's whole process group.
            for (LineProcess& p : processes)
                if (p.process->state() != QProcess::NotRunning) ::kill(pid_t(p.process->processId()), SIGTERM);
        }
        // Also true when there are no processes because every drive was done before; the loop then
        // ends at the first tick.
        if (std::all_of(processes.begin(), processes.end(), [](const LineProcess& p) { return p.ended; })) loop.quit();
    });
    check.start(20);
    loop.exec();
    for (LineProcess& p : processes) {
        p.process->waitForFinished(1000);  // the last of its output
        // Text still without a line end is printed now, with one added, so that the next line's
        // messages start on a line of their own.
        p.said += p.process->readAllStandardError();
        if (!p.said.isEmpty()) cliErr() << QString::fromUtf8(p.said) << (p.said.endsWith('\n') ? "" : "\n");
    }
    cliErr().flush();

    bool unreachable = false, failed = false, interrupted = clisignals::received() != 0;
    QJsonArray drives;
    // Goes by the plan and not by the processes, so the report holds every drive in the plan's
    // order, whether it was run now, done earlier or never begun.
    for (int i = 0; i < plan.lines.size(); ++i) {
        const PlanLine& line = plan.lines[i];
        const LineProcess* p = nullptr;
        for (const LineProcess& q : processes)
            if (q.index == i) p = &q;
        if (p && !p->unreachable.isEmpty()) {
            unreachable = true;
            CliLine::say(QStringLiteral("%1: %2").arg(line.port, p->unreachable));
        }
        for (const PlanDrive& d : line.drives) {
            QJsonObject r;
            if (p && p->results.contains(d.address)) {
                // A result from this run. If the line then turned out to be unreachable, the
                // drive's failed attempt to connect is relabelled, so that the cause appears as
                // the line's and not the drive's.
                r = p->results.value(d.address);
                r.remove("answered");
                if (!p->unreachable.isEmpty()) {
                    r.insert("result", "not reached");
                    r.insert("problem", p->unreachable);
                }
            } else if (const auto it = before.constFind(driveKey(line.port, d.address));
                       (!p || !p->addresses.contains(d.address)) && it != before.constEnd()) {
                // Not asked for in this run: the earlier entry is taken over whole, with its steps
                // and fingerprint, and marked as skipped.
                r = *it;
                r.insert("skipped", true);
            } else {
                // The child was asked for this drive but gave no result. After a signal that means
                // it was not started; an unreachable line explains it as well; otherwise the
                // process ended too early, and the drive counts as failed.
                const bool stopped = interrupted || (p && p->exitCode == ExitInterrupted);
                const QString why = p && !p->unreachable.isEmpty() ? p->unreachable
                                    : stopped                      ? QStringLiteral("not started: interrupted")
                                                                   : QStringLiteral("its line's process ended without "
                                                                                                         "a result (exit code %1)")
                                                    .arg(p ? p->exitCode : -1);
                r = QJsonObject{{"port", line.port},
                                {"address", d.address},
                                {"result", p && !p->unreachable.isEmpty() ? "not reached"
                                           : stopped                      ? "not started"
                                                                          : "failed"},
                                {"seconds", 0.0},
                                {"steps", QJsonArray()},
                                {"problem", why}};
            }
            const QString result = r.value("result").toString();
            // "not reached" sets nothing here, because the line's `unreachable` already stands for
            // it.
            if (result == "interrupted" || result == "not started") interrupted = true;
            if (result == "failed") failed = true;
            drives.append(r);
        }
    }
    // The first that applies wins: with one line unreachable and a drive failed on another, the
    // code is ExitNoController. A signal outranks both, even if every drive was finished.
    const int rc = interrupted ? ExitInterrupted : unreachable ? ExitNoController : failed ? ExitRefused : ExitDone;
    const QJsonObject report{{"plan", plan.path},
                             {"finished", QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                             {"exit_code", rc},
                             {"drives", drives}};
    // Printed before the file is written, so the outcome is seen even when saving fails.
    if (o.format == OutputFormat::Json)
        cliOut() << jsonLine(report);
    else
        cliOut() << textReport(drives);
    cliOut().flush();
    // QSaveFile puts the new content in place only at commit, so a failed write leaves the earlier
    // report whole for the next run to read.
    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(report).toJson()) < 0 || !file.commit()) {
        CliLine::say(QStringLiteral("The report could not be written to %1: %2").arg(reportPath, file.errorString()));
        // A failed save shows in the exit code only if the run itself went well; otherwise the
        // code of the run matters more and is kept.
        return rc == ExitDone ? ExitFile : rc;
    }
    return rc;
}

}

int commissionVerb(Options& o) {
    if (o.args.size() != 1) return cliUsage("commission takes one plan, e.g. commission machine.json");
    Plan plan;
    // Both the parent and each child pass through this check, so neither opens a port while the
    // plan has a problem.
    if (const int rc = readPlan(o.args[0], plan); rc != ExitDone) return rc;
    // Only a child has planLine set; it does its one line and leaves the report to the parent.
    if (!o.planLine.isEmpty()) return runLine(plan, o.planLine);
    return runPlan(plan, o);
}
