/*
 * Turns the command line into an Options record and prints the help, both from the same two
 * tables: kOptions says which options exist, verbs() which of them a verb accepts.
 * parseCommandLine() lets the Qt parser split the arguments, answers --version and --help, checks
 * verb and options against the tables, and only then converts the values. A returned number is the
 * exit code to end with; an empty result means the record is filled. A new option needs an entry
 * in kOptions, a place in the list of each verb that takes it, and a line in parseCommandLine()
 * that reads it.
 */
#include "cli/CliOptions.h"

#include "serial/RemoteAddress.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// valueName decides how the parser treats the option: with one it takes a value, with nullptr it
// is a flag, and a flag written with "=value" is refused. hidden only keeps it out of a verb's
// help; the parser accepts it all the same.
struct OptionInfo {
    const char* name;
    const char* valueName;  // nullptr: a flag
    const char* help;
    bool hidden = false;  // between drix-cli and the processes it starts; in no help
};

// A line break in a help text is followed by 26 blanks, the column where optionLine() starts that
// text: 2 blanks, 22 for the option and 2 more.
const OptionInfo kOptions[] = {
    {"port", "PORT",
     "COMn, a device path (/dev/ttyUSB0), a /dev/serial/by-id link, a device server\n"
     "                          (rfc2217://host:port, tcp://host:port?baud=N); without it the drive\n"
     "                          is found by searching"},
    {"baud", "N", "line speed, 19200 by default"},
    {"address", "A", "drive address 0 to 255; without it the drive is asked for its address"},
    {"rs485", nullptr, "the line is an RS-485 bus"},
    {"log", "FILE",
     "appends the line's traffic to FILE: a header line per run, then each command and\n"
     "                          reply with its time of day (ISO 8601); the access value as asterisks"},
    {"lang", "en|de|drive", "language of the descriptions and texts: English by default, drive: the drive's own"},
    {"full", nullptr, "the whole list, not only the basic parameters"},
    {"watch", nullptr, "repeats the poll until Ctrl-C"},
    {"value", nullptr, "prints the bare value, without its unit"},
    {"format", "text|json", "output as text or as JSON (the README lists the fields)"},
    {"report", "FILE",
     "the report of the run, read again by the next run; PLAN.report.json next to the plan by default"},
    {"again", nullptr, "does every drive again, also those the report says are done"},
    {"plan-line", "N:A,B", "", true},
};

// The name must be in the table, since running past the loop is undefined behaviour. The callers
// pass names from kLine, from a verb's list or the literal "format", so a misspelt entry there is
// met when help is printed.
const OptionInfo& option(const QString& name) {
    for (const OptionInfo& o : kOptions)
        if (name == QLatin1String(o.name)) return o;
    Q_UNREACHABLE();
    return kOptions[0];
}

// Shared by the verbs that talk to one drive; the order is the one help prints.
const QStringList kLine{"port", "baud", "address", "rs485", "log"};

// options serves twice: verbHelp() prints these entries in this order, and parseCommandLine()
// refuses whatever is not among them. The name is matched exactly, case included.
struct VerbInfo {
    const char* name;
    const char* synopsis;
    const char* summary;  // one line in the global help
    const char* text;     // what the verb does, in its own help
    QStringList options;
    const char* example;
};

// Built on the first call and kept to the end of the run, so the pointers verbInfo() gives out
// into it stay valid.
const QList<VerbInfo>& verbs() {
    static const QList<VerbInfo> list{
        {"ports", "ports", "the COM table with the device behind each entry",
         "Lists the COM numbers with the device behind each and its /dev/serial/by-id name.", QStringList{"format"},
         "drix-cli ports --format json"},
        {"scan", "scan", "searches ports, line speeds and drive addresses",
         "Searches the ports (or the one named), the line speeds and the drive addresses, as the window's\n"
         "search does, and prints the port, the speed, RS-232 or RS-485 and the addresses found.",
         QStringList{"port", "log", "format"}, "drix-cli scan --port /dev/ttyUSB0"},
        {"params", "params [save|write|diff FILE.par]", "the parameter list, or a parameter file against the drive",
         "Without a file: prints the drive's parameter list (the basic parameters, or all with --full).\n"
         "save: the drive's whole list into a parameter file. write: the file's rows to the drive (status\n"
         "rows, the address and the outputs left out). diff: the rows that differ; exit 0 when they\n"
         "agree, 1 when not. --format csv is for the list.",
         QStringList{"full", "lang", "format"} + kLine, "drix-cli params write axis-x.par --port COM1 --address 2"},
        {"store", "store", "the drive's parameters into its EEPROM",
         "Has the drive keep its current parameters in its EEPROM (psave).", QStringList{"format"} + kLine,
         "drix-cli store --port COM1 --address 2"},
        {"get", "get PARAMETER", "one parameter's value",
         "Reads one parameter and prints its value as the drive gives it, with its unit (\"1000 mA\");\n"
         "--value prints the value alone (\"1000\").",
         QStringList{"value", "format"} + kLine, "drix-cli get P1010 --port /dev/ttyUSB0 --value"},
        {"set", "set PARAMETER=VALUE", "writes one parameter",
         "Writes one parameter. A controller message goes to stderr, and the exit code is 1.",
         QStringList{"format"} + kLine, "drix-cli set P1010=1200 --port COM1 --address 1"},
        {"program", "program read|write FILE.prg", "the sequence program to or from a file",
         "read: the sequence program from the drive into a file. write: the file's program into the\n"
         "drive; a line the drive refuses goes to stderr with its number.",
         QStringList{"format"} + kLine, "drix-cli program write axis.prg --port COM1 --address 1"},
        {"commission", "commission PLAN.json", "writes, checks and stores every drive of a plan",
         "For every drive of the plan (JSON; the README describes it): writes the parameter file and the\n"
         "program, reads both back and compares them, stores into the EEPROM if asked, and checks the\n"
         "expected values. The lines of the plan run at the same time, the drives of a line in turn. A\n"
         "report (text or JSON) gives each drive's steps with outcome and time, and for a failure the\n"
         "row, what was expected and what was found. The report file keeps it: a run again skips the\n"
         "drives done, unless --again. Ctrl-C ends the drive in hand cleanly (a program write with\n"
         "\"quit\"), names it as possibly incomplete, and reports.\n"
         "Exit codes here: 0 every drive passed, 1 a drive failed, 2 the plan is wrong (nothing was\n"
         "sent), 3 a line could not be reached, 4 a file could not be read or written, 130 interrupted.",
         QStringList{"report", "again", "log", "format", "plan-line"},
         "drix-cli commission machine.json --report machine-report.json"},
        {"status", "status", "one cycle of the status poll; --watch repeats it",
         "One cycle of the status poll (position, error and warning words, inputs and outputs) as\n"
         "name=value lines or one JSON object; --watch repeats it until Ctrl-C (exit 0; 3 if the drive\n"
         "was not answering then), across an unplug of the drive.",
         QStringList{"watch", "lang", "format"} + kLine, "drix-cli status --port COM1 --watch --format json"},
    };
    return list;
}

const VerbInfo* verbInfo(const QString& name) {
    for (const VerbInfo& v : verbs())
        if (name == QLatin1String(v.name)) return &v;
    return nullptr;
}

QString optionLine(const QString& name, const QString& verb) {
    const OptionInfo& o = option(name);
    QString left = QStringLiteral("--") + o.name;
    // csv is offered for params alone, matching the check in parseCommandLine(); both have to
    // change together.
    if (o.valueName)
        left += ' ' + QString::fromLatin1(name == "format" && verb == "params" ? "text|json|csv" : o.valueName);
    // Padding to 22 keeps the help column straight; "--format text|json|csv" fills it exactly, and
    // a longer form would push its text to the right.
    return QStringLiteral("  %1  %2\n").arg(left, -22).arg(QString::fromLatin1(o.help));
}

// Ends both the global help and a verb's own, so it has to agree with ExitCode; commission
// explains its own reading of the codes in its text.
const char* const kExitCodes =
    "Exit codes: 0 done, 1 something was not written (refused by the controller, or by drix-cli\n"
    "for a file's row or line), 2 usage, 3 no port or no controller answered, or something\n"
    "asked for did not reach the drive, 4 a file could not be read or written,\n"
    "130 interrupted (Ctrl-C or SIGTERM).\n";

}

QString globalHelp() {
    QString text = QStringLiteral("Usage: drix-cli VERB [ARGUMENTS] [OPTIONS]\n"
                                  "DRIX and KDRIX controllers from the command line.\n\n"
                                  "Verbs:\n");
    for (const VerbInfo& v : verbs())
        text +=
            QStringLiteral("  %1  %2\n").arg(QString::fromLatin1(v.synopsis), -36).arg(QString::fromLatin1(v.summary));
    text += QStringLiteral("\n`drix-cli VERB --help` shows a verb's options and an example.\n\n"
                           "Options of the verbs that talk to a drive:\n");
    for (const QString& name : kLine) text += optionLine(name, {});
    text += optionLine(QStringLiteral("format"), {});
    text += QStringLiteral("  --version               prints the version\n\n"
                           "An option's value follows it after a blank or after \"=\" (--port=COM1).\n"
                           "Without --port every verb searches the ports and line speeds for the drive, and refuses\n"
                           "(exit 2) when more than one answers and --address names none of them. With --port and\n"
                           "without --address the drive is asked for its address.\n\n");
    return text + QString::fromLatin1(kExitCodes);
}

QString verbHelp(const QString& verb) {
    const VerbInfo* v = verbInfo(verb);
    if (!v) return {};
    QString text = QStringLiteral("Usage: drix-cli %1 [OPTIONS]\n\n%2\n\nOptions:\n")
                       .arg(QString::fromLatin1(v->synopsis), QString::fromLatin1(v->text));
    for (const QString& name : v->options)
        if (!option(name).hidden) text += optionLine(name, verb);
    text += QStringLiteral("  %1  %2\n").arg(QStringLiteral("-h, --help"), -22).arg(QStringLiteral("this help"));
    return text + QStringLiteral("\nExample:\n  %1\n\n").arg(QString::fromLatin1(v->example)) +
           QString::fromLatin1(kExitCodes);
}

// Tries a device path, then a remote address, then a COM number, and changes o only on success.
// The error text is set only for a malformed remote address; a false without one tells the caller
// to name the accepted forms itself.
bool parsePort(const QString& text, Options& o, QString* error) {
    static const QRegularExpression com("^(?:COM)?(\\d{1,2})$", QRegularExpression::CaseInsensitiveOption);
    if (text.startsWith('/')) {
        o.portPath = text;
        return true;
    }
    if (IsRemotePortPath(text)) {
        const RemoteAddress a = ParseRemoteAddress(text);
        if (!a.valid()) {
            if (error) *error = a.error;
            return false;
        }
        o.portPath = text;
        return true;
    }
    const auto m = com.match(text);
    // "COM7", "com07" and "7" all give 7. Zero is refused, and so is "COM100", because the pattern
    // takes at most two digits.
    if (!m.hasMatch() || m.captured(1).toInt() == 0) return false;
    o.port = m.captured(1).toInt();
    return true;
}

// argv starts with the program's name, as the Qt parser expects it. On an error o may be partly
// filled, so it is of use only when no exit code is returned.
std::optional<int> parseCommandLine(const QStringList& argv, Options& o) {
    QCommandLineParser parser;
    // One dash introduces one-letter options, so "-port" is read as p, o, r, t and not as --port.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}, QStringLiteral("help")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("version")));
    QStringList flags;
    for (const OptionInfo& i : kOptions) {
        if (i.valueName)
            parser.addOption(QCommandLineOption(QString::fromLatin1(i.name), QString::fromLatin1(i.help),
                                                QString::fromLatin1(i.valueName)));
        else
            parser.addOption(QCommandLineOption(QString::fromLatin1(i.name), QString::fromLatin1(i.help)));
        if (!i.valueName) flags << QStringLiteral("--") + i.name;
    }
    flags << QStringLiteral("--help") << QStringLiteral("--version");
    // A flag given a value ("--rs485=1") is no option of ours.
    for (const QString& a : argv.mid(1)) {
        // What follows a bare "--" is an argument, even if it looks like an option.
        if (a == QLatin1String("--")) break;
        // "--rs485=1" is cut to "--rs485", found among the flags and refused; "--port=COM1" gives
        // "--port", which takes a value and goes through.
        if (a.startsWith(QLatin1String("--")) && a.contains('=') && flags.contains(a.section('=', 0, 0)))
            return cliUsage(QStringLiteral("unknown option %1: %2 takes no value").arg(a, a.section('=', 0, 0)));
    }
    if (!parser.parse(argv)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            return cliUsage(QStringLiteral("unknown option ") + (name.size() == 1 ? "-" : "--") + name);
        }
        // Depends on the wording of the Qt message; if it differs, the parser's own text is shown
        // instead.
        static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'"));
        if (const auto m = missing.match(parser.errorText()); m.hasMatch())
            return cliUsage(QStringLiteral("%1 takes a value").arg(m.captured(1)));
        return cliUsage(parser.errorText());
    }
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty()) {
        // Options may stand on either side of the verb: "--port COM1 get P1010" gives the verb get
        // and the argument P1010.
        o.verb = positional.first();
        o.args = positional.mid(1);
    }
    // Both --version and --help are answered before a verb is demanded, so they work without one;
    // with both given, the version wins.
    if (parser.isSet("version")) {
        cliOut() << "drix-cli " DRIX_VERSION "\n";
        return ExitDone;
    }
    if (parser.isSet("help")) {
        if (o.verb.isEmpty()) {
            cliOut() << globalHelp();
            return ExitDone;
        }
        const QString text = verbHelp(o.verb);
        if (text.isEmpty()) return cliUsage("unknown verb " + o.verb);
        cliOut() << text;
        return ExitDone;
    }
    if (o.verb.isEmpty()) return cliUsage("no verb given");
    const VerbInfo* verb = verbInfo(o.verb);
    if (!verb) return cliUsage("unknown verb " + o.verb);
    setUsageVerb(o.verb);
    // Without this check an option the verb has no use for would be dropped in silence: "get P1010
    // --watch" is refused because get does not list watch. The values read below therefore belong
    // to the verb.
    for (const QString& name : parser.optionNames()) {
        if (name == "h" || name == "help" || name == "version") continue;
        if (!verb->options.contains(name))
            return cliUsage(
                QStringLiteral("%1 takes no --%2; `drix-cli %1 --help` lists its options").arg(o.verb, name));
    }

    if (parser.isSet("port")) {
        const QString v = parser.value("port");
        if (QString error; !parsePort(v, o, &error))
            return cliUsage(error.isEmpty() ? QStringLiteral("--port takes ") + kPortForms
                                            : "--port " + v + ": " + error);
    }
    if (parser.isSet("baud")) {
        bool ok = false;
        o.baud = parser.value("baud").toInt(&ok);
        // Both limits are allowed, and any whole number between them passes, not only the usual
        // speeds.
        if (!ok || o.baud < 300 || o.baud > 921600) return cliUsage("--baud takes a line speed such as 19200");
    }
    if (parser.isSet("address")) {
        bool ok = false;
        const int n = parser.value("address").toInt(&ok);
        if (!ok || n < 0 || n > 255) return cliUsage("--address takes a drive address from 0 to 255");
        // Written back from the number, so that "007" is kept as "7".
        o.address = QByteArray::number(n);
    }
    if (parser.isSet("log")) {
        o.logPath = parser.value("log");
        // An empty name can come from "--log=" or from an empty shell variable in quotes.
        if (o.logPath.isEmpty()) return cliUsage("--log takes a file name");
    }
    if (parser.isSet("report")) {
        o.reportPath = parser.value("report");
        if (o.reportPath.isEmpty()) return cliUsage("--report takes a file name");
    }
    o.planLine = parser.value("plan-line");
    o.again = parser.isSet("again");
    o.rs485 = parser.isSet("rs485");
    o.full = parser.isSet("full");
    o.watch = parser.isSet("watch");
    o.valueOnly = parser.isSet("value");
    // 1 is German, 2 English, and 0 leaves the choice to the drive; without --lang the value
    // already in o stands.
    if (parser.isSet("lang")) {
        const QString v = parser.value("lang");
        if (v == "de")
            o.language = 1;
        else if (v == "en")
            o.language = 2;
        else if (v == "drive")
            o.language = 0;
        else
            return cliUsage("--lang takes en, de or drive");
    }
    if (parser.isSet("format")) {
        const QString v = parser.value("format");
        if (v == "text")
            o.format = OutputFormat::Text;
        else if (v == "json")
            o.format = OutputFormat::Json;
        else if (v == "csv" && o.verb == "params")
            o.format = OutputFormat::Csv;
        else
            return cliUsage(o.verb == "params" ? "--format takes text, json or csv" : "--format takes text or json");
    }
    // The count and form of o.args are not checked here, so "get" without a parameter also arrives
    // at this point.
    return std::nullopt;
}

// Gives the command line back as one text with the access value hidden: "P1716=1234" becomes
// "P1716=********". The number of asterisks is fixed, so it does not tell the length of the value.
QString maskedCommandLine(const QStringList& argv) {
    // An assignment of the access value, in any form of its name.
    static const QRegularExpression access(QStringLiteral("^([Pp]0*1716=).*$"));
    QStringList shown;
    for (QString a : argv) {
        // Done before the quoting, since the pattern is anchored to the start and a leading quote
        // would keep it from matching.
        a.replace(access, QStringLiteral("\\1********"));
        shown << (a.isEmpty() || a.contains(' ') ? '"' + a + '"' : a);
    }
    return shown.join(' ');
}
