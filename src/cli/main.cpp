// drix-cli: the controllers from the command line, on the same core as the
// window (link, serial layer, search, parameter list), with no display.
#include "cli/CliJson.h"
#include "cli/CliLine.h"
#include "cli/CliLog.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "cli/CliSignals.h"
#include "cli/CliVerbs.h"
#include "cli/DriveSteps.h"
#include "cli/CommissionVerb.h"
#include "cli/ParameterOutput.h"
#include "cli/ProgramVerb.h"
#include "cli/StatusVerb.h"
#include "connection/AccessValue.h"
#include "connection/ConnectCommands.h"
#include "connection/DeviceSearch.h"
#include "connection/SearchView.h"
#include "connection/SearchReplies.h"
#include "link/ReplyRules.h"
#include "parameters/ParameterList.h"
#include "parameters/ParameterViews.h"
#include "parameters/editor/EditorValues.h"
#include "parameters/editor/ValueInput.h"
#include "serial/ById.h"
#include "serial/RemoteAddress.h"
#include "texts/Catalogue.h"
#include "texts/DataFiles.h"
#include "texts/Descriptions.h"
#include "util/Cp1252.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextStream>

namespace {

// Built on first use and shared from then on: cliOut hands the same stream to the other verbs, so
// what they print keeps its order in one buffer. The stream is buffered, so a verb that keeps
// running has to flush it, as the status watch does after each cycle.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// The verb of the run once known, for the hint after a usage problem.
QString g_verb;

// Returns ExitUsage so that a caller can report and leave in one statement. With g_verb still
// empty the hint reads `drix-cli --help`; with "get" in it, `drix-cli get --help`.
int usage(const QString& problem) {
    err() << "drix-cli: " << problem << "\n"
          << "Try `drix-cli " << (g_verb.isEmpty() ? QString() : g_verb + ' ') << "--help`.\n";
    return ExitUsage;
}

int ports(const Options& o) {
    TCOMManager& m = COMManager();
    // The scan and the refresh come before PortList is read, here as in runSearch and portOfPath.
    m.ScanPorts(99);
    m.RefreshPorts();
    // The table's warnings were said, as one message, when it was read.
    if (m.PortList().empty()) {
        CliLine::say(QStringLiteral("No serial port is present."));
        return ExitNoController;
    }
    QJsonArray list;
    for (const TPortEntry& e : m.PortList()) {
        const QString byId = serialByIdName(e.Path);
        // A port without a by-id name gets a null in JSON, so the key is there in each object; in
        // the text its third column is left out.
        if (o.format == OutputFormat::Json)
            list.append(QJsonObject{{"port", e.Name},
                                    {"number", e.Number},
                                    {"path", e.Path},
                                    {"by_id", byId.isEmpty() ? QJsonValue() : QJsonValue(byId)}});
        else
            out() << e.Name << '\t' << e.Path << (byId.isEmpty() ? QString() : '\t' + byId) << '\n';
    }
    // The text rows went out inside the loop; the JSON array can only be closed and printed once
    // the last port is in it.
    if (o.format == OutputFormat::Json)
        out() << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)) << '\n';
    return ExitDone;
}

// Loads the texts and descriptions the parameter list is shown with.
void loadTexts(Shared& s) {
    // A missing or unreadable catalogue is said, and the run goes on without it.
    const QString catalogue = findDataFile(QString::fromLatin1(kCatalogueFileName));
    if (catalogue.isEmpty())
        CliLine::say(dataFileMissingText(QString::fromLatin1(kCatalogueFileName)));
    else if (const CatalogueLoadResult r = loadCatalogueFile(catalogue, s); !r.error.isEmpty())
        CliLine::say(englishWithPath(r.error, catalogue));
    // The description files are looked for in the directory of the German one; when that was not
    // found, an empty directory is passed and the errors that come back are said one by one.
    const QString german = findDataFile(QString::fromLatin1(kGermanDescriptionFile));
    for (const QString& e : reloadDescriptionFiles(german.isEmpty() ? QString() : QFileInfo(german).absolutePath(), s))
        CliLine::say(englishOnly(e));
}

// A single query is read like a status value line.
void readQueriedValueInto(CliLine& line, QByteArray* queried) {
    // The search for '\r' starts at the last character but one, which skips the closing '\r' and
    // finds the one before it. From "echo\rP1010=1000 mA\r" that leaves the part from "P1010" on;
    // a reply with no earlier '\r' gives -1 + 1 = 0 and is taken whole. The handler keeps the
    // pointer, so its target has to live until the handler is set again.
    line.link.setHandler(rkStatus, [queried](const Reply& r) {
        if (!queried) return ReplyUse::Done;
        // "P1010=1000 mA", or a status word's bare "OFF".
        const QByteArray value = r.text.mid(r.text.lastIndexOf('\r', r.text.size() - 2) + 1);
        *queried = value.contains('=') ? replyrules::valueOfLine(value) : value.trimmed();
        return ReplyUse::Done;
    });
}

// Answers the link hands to a connection without a window.
void registerHandlers(CliLine& line, int language, QByteArray* queried) {
    // --lang 0 follows the drive's own language.
    line.readConnectionAnswers(language != 0);
    // Takes status replies until another handler is set for rkStatus: queryParameter does so for
    // one question, statusVerb for its polling.
    readQueriedValueInto(line, queried);
}

// The messages stay in the line after they are said, because jsonResult puts them into its object
// as well. A second call would therefore say them again.
int reportMessages(const CliLine& line) {
    for (const QString& m : line.Messages) CliLine::say(m);
    return line.Messages.isEmpty() ? ExitDone : ExitRefused;
}

// Opens the line of the options; asks the drive for its address when none was given.
int openLine(CliLine& line, Options& o) {
    // Port 0 means that none was named. Callers that run locateDrive first arrive here with the
    // port it found.
    if (o.port == 0) {
        CliLine::say(QStringLiteral("No port given: name one with --port COMn (`drix-cli ports` lists them)."));
        return ExitNoController;
    }
    QString error;
    if (!line.open(o.port, o.baud, o.rs485, &error)) {
        CliLine::say(error);
        return ExitNoController;
    }
    if (o.address.isEmpty()) {
        const CliProgress progress(QStringLiteral("Asking the drives on COM%1 for their addresses").arg(o.port));
        line.S.LinkState = 2;  // the answers of all drives are collected as the search does
        line.link.rawWrite("#*P1050?\r");
        // The result is not looked at: the test for "P1050=" below tells an answer from silence.
        // The first complete line ends the wait, so the full 1500 ms pass only when no such line
        // comes.
        line.waitFor([&] { return line.S.RxText.contains("\n\r"); }, 1500);
        line.waitFor([] { return false; }, 150);  // the other drives of a bus
        // Set back before the returns below, so that neither an interruption nor silence leaves
        // the link in the collecting state.
        line.S.LinkState = 0;
        if (CliLine::interrupted()) return CliLine::waitFailed({});
        if (!line.S.RxText.contains("P1050=")) {
            CliLine::say(QStringLiteral("No controller answered on COM%1 at %2 baud.").arg(o.port).arg(o.baud));
            return ExitNoController;
        }
        // Has to read RxText before the receiver is reset. It fills DriveAddresses, whose first
        // address is at index 1.
        takeAddressAnswer(line.S, line.S.RxText);
        line.link.resetReceive();
        o.address = QByteArray::number(line.S.DriveAddresses[1]);
    } else {
        // A named address is not asked for; the drive list is filled by hand with this one entry.
        // The count of 1 later makes readConnectedDriveList request a single list.
        line.S.DriveCount = 1;
        line.S.DriveAddresses[1] = o.address.toInt();
    }
    // From here on o.address and S.DriveAddress hold the same address, whether it was given or
    // asked for; later steps use either.
    line.S.DriveAddress = o.address;
    return ExitDone;
}

// Time for `bytes` to cross the line, with room for the drive to think.
int lineTimeMs(int bytes, int baud) {
    // Ten bits for a byte, in milliseconds, doubled, on top of two seconds. 400 bytes at 9600
    // baud: 4000000 / 9600 = 416, doubled 832, so 2832 ms. A rate of 0 counts as 1 and cannot
    // divide by zero.
    return 2000 + bytes * 10 * 1000 / std::max(baud, 1) * 2;
}

// openLine goes first because it may fill in o.address, and the connection commands below are
// built with that address. Connected is set only after the queue has run empty in time.
int connect(CliLine& line, Options& o) {
    if (const int rc = openLine(line, o); rc != ExitDone) return rc;
    // The installation's default is the last place looked; a broken file found
    // earlier is said, and no value is written.
    const AccessValueResult access = loadAccessValue();
    // A value that could not be loaded does not stop the connection: the commands are then built
    // with an empty one.
    if (!access.ok) CliLine::say(englishOnly(access.error));
    if (access.ok) line.S.AccessValue = access.value;  // masked in what is shown and logged
    for (const Command& c :
         directConnectionCommands(o.address, line.S.P1028Text, access.ok ? access.value : QByteArray()))
        line.link.sendOwn(c.text, c.kind);
    if (!line.waitIdle(lineTimeMs(400, o.baud)))
        return CliLine::waitFailed(QStringLiteral("The drive at address %1 on COM%2 did not answer.")
                                       .arg(QString::fromLatin1(o.address))
                                       .arg(o.port));
    line.S.Connected = true;
    return ExitDone;
}

// Filled by runSearch only when it returns ExitDone; on another code it keeps these defaults. scan
// prints it, locateDrive copies it into the options.
struct Found {
    int port = 0, baud = 0;
    bool rs485 = false;
    QList<int> addresses;
};

// Turns the callbacks of the list into fields that a wait can test: either finished or fault ends
// the reading, and percent feeds the progress display.
struct ListDone : ParameterListView {
    bool finished = false;
    std::optional<ListingFault> fault;
    int percent = 0;
    void listingProgress(int p) override { percent = p; }
    void listingFinished(bool) override { finished = true; }
    void listingFailed(const ListingFault& f) override { fault = f; }
};

int runSearch(const Options& o, Found& found);

// The list holds on to parts of the line, so it is declared after it and destroyed before it.
// Reading fills list.Grid, and the full or the basic view then arranges the same grid for
// printing.
int readParameters(Options& o) {
    CliLine line;
    ParameterList list(line.S, line.link, line.Poll);
    if (const int rc = readDriveList(o, line, list); rc != ExitDone) return rc;
    if (o.full) {
        params::Alle_Parameter_Anzeigen(list.Grid, line.S);
    } else {
        params::showBasicParameters(list.Grid, line.S);
    }
    out() << formatParameters(outputRows(list.Grid), o.format);
    // The rows are printed even when the controller sent messages; those only change the exit code
    // to ExitRefused.
    return reportMessages(line);
}

// "P1010" or "1010": the parameter number.
std::optional<int> parameterNumber(const QString& name) {
    // One to four digits with an optional P: "P1010", "p1010" and "1010" all give 1010, "P0012"
    // gives 12, while "P10100" and "P-1" are refused. Four digits cannot overflow an int.
    static const QRegularExpression re("^[Pp]?(\\d{1,4})$");
    const auto m = re.match(name);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

// The parameter's name as the drive is asked for it.
QString parameterName(int number) {
    // Built from the number, not from what was typed: "p0012" comes back as "P12" in the JSON.
    return QStringLiteral("P%1").arg(number);
}

// The argument is checked before a port is touched, so a typing mistake costs no search. Only
// openLine is used, without the commands that connect sends.
int get(Options& o) {
    if (o.args.size() != 1) return usage("get takes one parameter, e.g. get P1010");
    const auto n = parameterNumber(o.args[0]);
    if (!n) return usage("not a parameter: " + o.args[0]);
    CliLine line;
    QByteArray value;
    registerHandlers(line, 0, nullptr);
    if (const int rc = locateDrive(o); rc != ExitDone) return rc;
    if (const int rc = openLine(line, o); rc != ExitDone) return rc;
    if (const int rc = queryParameter(line, o.address, *n, o.baud, value); rc != ExitDone) return rc;
    const QString text = cp1252::decode(value);
    const ValueWithUnit v = splitUnit(text);
    // JSON splits the answer into a typed value and its unit; the text shows the answer as it
    // came, or the value alone with valueOnly.
    if (o.format == OutputFormat::Json)
        out() << jsonLine({{"parameter", parameterName(*n)},
                           {"address", o.address.toInt()},
                           {"value", typedValue(v.value)},
                           {"unit", v.unit}});
    else
        out() << (o.valueOnly ? v.value : text) << '\n';
    return ExitDone;
}

int set(Options& o) {
    if (o.args.size() != 1 || !o.args[0].contains('=')) return usage("set takes PARAMETER=VALUE, e.g. set P1010=3");
    const QString name = o.args[0].section('=', 0, 0);
    // Takes what follows the first '=', further ones included: "P1010=3=4" gives the value "3=4",
    // which the check below then judges as a whole. "P1010=" gives an empty value.
    const QString value = o.args[0].section('=', 1);
    const auto n = parameterNumber(name);
    if (!n) return usage("not a parameter: " + name);
    // Checked before the line is opened, so a refused entry sends nothing.
    if (const valueinput::Check c = valueinput::checkNumericEntry(value); !c.ok())
        return usage("not a value: \"" + value + "\" (" + valueinput::reasonText(c.verdict, 2) + ")");
    CliLine line;
    registerHandlers(line, 0, nullptr);
    if (const int rc = locateDrive(o); rc != ExitDone) return rc;
    if (const int rc = openLine(line, o); rc != ExitDone) return rc;
    // One assignment may take several commands. They are queued together, and the wait below
    // covers them as a group.
    for (const Command& c : editor::writeCommands(*n, o.address, value)) line.link.send(c.text, c.kind);
    if (!line.waitIdle(lineTimeMs(60, o.baud)))
        return CliLine::waitFailed(QStringLiteral("The drive did not confirm %1=%2.").arg(name, value));
    // reportMessages runs before jsonResult is entered, so the messages are already said, and a
    // refused write still prints its object, with "ok" false.
    return jsonResult(o,
                      {{"parameter", parameterName(*n)}, {"address", o.address.toInt()}, {"value", typedValue(value)}},
                      line, reportMessages(line));
}

// What the search shows, for a terminal: the progress, and its errors.
struct CliSearchView : SearchView {
    // Collected during the search and said by runSearch afterwards, when it also knows whether the
    // general "No controller answered." is still needed.
    QStringList errors;
    QString trying;  // the port and rate being tried
    void showInterface(const QString& text) override { trying = text; }
    void reportError(const QString& text) override { errors << text; }
    void reportNotice(const QString& text) override { CliLine::progress(text); }
};

// The automatic search over the ports (or the one named), the rates and
// the drive addresses, as the window runs it.
int runSearch(const Options& o, Found& found) {
    // The search works on a line of its own that ends with this function; the caller opens another
    // one with the port, rate and mode left in found.
    CliLine line;
    registerHandlers(line, 2, nullptr);
    line.S.Language = 2;  // what the search says, in English
    COMManager().ScanPorts(99);
    COMManager().RefreshPorts();
    Shared& s = line.S;
    for (const TPortEntry& e : COMManager().PortList()) {
        if (o.port && e.Number != o.port) continue;
        // The ports are stored from index 1, so an array of 100 takes at most 99 of them; index 0
        // is not written.
        if (s.PortNumberCount + 1 >= int(s.PortNumbers.size())) break;
        s.PortNumbers[++s.PortNumberCount] = e.Number;
    }
    // Applies to a named port only. Without a name, an empty port list goes on into the search.
    if (o.port && s.PortNumberCount == 0) {
        CliLine::say(QStringLiteral("COM%1 does not exist. `drix-cli ports` lists the ports present.").arg(o.port));
        return ExitNoController;
    }
    DeviceSearch search(s, line.link, line.Poll, &line.Serial1, &line.SerPort1);
    CliSearchView view;
    search.setView(&view);
    search.SkipSettingsFile = true;
    const CliProgress progress(QStringLiteral("Searching for drives"), [&] { return view.trying; });
    s.Autoscan = 1;
    // Starts the search, which goes on by its timers while waitFor below waits. View, port list
    // and Autoscan are therefore set before this call.
    search.DRIX_Daten_Initialisieren();
    // Done when the search handed over to the parameter load, or gave up.
    const bool ended = line.waitFor(
        [&] { return s.LinkState == 0 && !search.scanTimer.isActive() && !search.addressQueryTimer.isActive(); },
        600000);
    if (CliLine::interrupted()) return CliLine::waitFailed({});
    for (const QString& e : view.errors) CliLine::say(englishOnly(e));
    // A search that gave up satisfies the wait too, so the drive count decides whether one was
    // found. The limit of the wait is 600000 ms, ten minutes.
    if (!ended || s.DriveCount == 0) {
        if (view.errors.isEmpty()) CliLine::say(QStringLiteral("No controller answered."));
        return ExitNoController;
    }
    // The serial layer still stands at the port and rate where the drives answered; they have to
    // be read before the line goes out of scope.
    found.port = line.Serial1.COMPort();
    found.baud = line.Serial1.Baudrate();
    found.rs485 = s.RS485Mode;
    for (int i = 1; i <= s.DriveCount; ++i) found.addresses << s.DriveAddresses[i];
    return ExitDone;
}

int scan(const Options& o) {
    Found found;
    if (const int rc = runSearch(o, found); rc != ExitDone) return rc;
    if (o.format == OutputFormat::Json) {
        QJsonArray addresses;
        for (int a : found.addresses) addresses.append(a);
        // The index is -1 when the port is not in the list; the path is then printed empty.
        const int at = COMManager().IndexOfPort(found.port);
        out() << jsonLine({{"port", QStringLiteral("COM%1").arg(found.port)},
                           {"path", at >= 0 ? COMManager().PortList()[size_t(at)].Path : QString()},
                           {"baud", found.baud},
                           {"rs485", found.rs485},
                           {"addresses", addresses}});
        return ExitDone;
    }
    QStringList addresses;
    for (int a : found.addresses) addresses << QString::number(a);
    // Four columns parted by tabs, the addresses joined by commas, for example COM3, 9600, RS-485
    // and "1,2".
    out() << QStringLiteral("COM%1\t%2\t%3\t%4\n")
                 .arg(found.port)
                 .arg(found.baud)
                 .arg(found.rs485 ? "RS-485" : "RS-232", addresses.join(','));
    return ExitDone;
}

}  // namespace

// out, err and the helpers wrapped below have internal linkage; these functions are how the verbs
// in other files reach them.
QTextStream& cliOut() {
    return out();
}
QTextStream& cliErr() {
    return err();
}
int cliUsage(const QString& problem) {
    return usage(problem);
}
void setUsageVerb(const QString& verb) {
    g_verb = verb;
}
int reportControllerMessages(const CliLine& line) {
    return reportMessages(line);
}
int lineTime(int bytes, int baud) {
    return lineTimeMs(bytes, baud);
}
// Hands rc back unchanged, so a verb can end with it. An object is printed only for ExitDone and
// ExitRefused: after another failure standard output gets none from here. The fields are a copy,
// to which "ok" and the messages are added.
int jsonResult(const Options& o, QJsonObject fields, const CliLine& line, int rc) {
    if (o.format != OutputFormat::Json || (rc != ExitDone && rc != ExitRefused)) return rc;
    fields.insert("ok", rc == ExitDone);
    fields.insert("messages", QJsonArray::fromStringList(line.Messages));
    out() << jsonLine(fields);
    return rc;
}

int locateDrive(Options& o) {
    // A named port is taken as it is, even with no address; openLine then asks for that. After a
    // successful search the port is set, so a second call returns here.
    if (o.port != 0) return ExitDone;
    Found found;
    if (const int rc = runSearch(o, found); rc != ExitDone) return rc;
    QStringList addresses;
    for (int a : found.addresses) addresses << QString::number(a);
    const QString where = QStringLiteral("COM%1 at %2 baud (%3)")
                              .arg(found.port)
                              .arg(found.baud)
                              .arg(found.rs485 ? QStringLiteral("RS-485") : QStringLiteral("RS-232"));
    // An address given without a port has to be among those that answered; otherwise nothing is
    // opened.
    if (!o.address.isEmpty() && !found.addresses.contains(o.address.toInt())) {
        CliLine::say(QStringLiteral("No drive with address %1 answered; on %2 the drives answer at %3.")
                         .arg(QString::fromLatin1(o.address), where, addresses.join(QStringLiteral(", "))));
        return ExitNoController;
    }
    // Which of several drives was meant is not guessed: a write to the wrong
    // axis is worse than a question.
    if (o.address.isEmpty() && found.addresses.size() > 1) {
        CliLine::say(QStringLiteral("%1 drives answered on %2, at the addresses %3. Name the one meant, e.g. "
                                    "--port COM%4 --address %5.")
                         .arg(found.addresses.size())
                         .arg(where, addresses.join(QStringLiteral(", ")))
                         .arg(found.port)
                         .arg(found.addresses.first()));
        return ExitUsage;
    }
    // Written only after the checks above have passed, so a failed search leaves the options as
    // they were.
    o.port = found.port;
    o.baud = found.baud;
    o.rs485 = found.rs485;
    if (o.address.isEmpty()) o.address = QByteArray::number(found.addresses.first());
    return ExitDone;
}

// The handlers are in place before connect sends anything, so the answers find them. A language
// from the options is set before connecting; with 0 it is left to the drive's answer.
int openDrive(Options& o, CliLine& line) {
    if (const int rc = locateDrive(o); rc != ExitDone) return rc;
    registerHandlers(line, o.language, nullptr);
    loadTexts(line.S);
    if (o.language) line.S.Language = std::uint8_t(o.language);
    return connect(line, o);
}

int readDriveList(Options& o, CliLine& line, ParameterList& list) {
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    return readConnectedDriveList(o, line, list);
}

// The caller's value is written by the handler while waitIdle runs, and stays as it was when no
// answer comes. For address 1 and number 1010 the query is "#1P1010?" and a '\r'.
int queryParameter(CliLine& line, const QByteArray& address, int number, int baud, QByteArray& value) {
    readQueriedValueInto(line, &value);
    line.link.send("#" + address + "P" + QByteArray::number(number) + "?\r", rkStatus);
    const bool answered = line.waitIdle(lineTimeMs(60, baud));
    // Taken back before the result is tested, so both returns are covered: a late answer would
    // otherwise be written to a variable the caller may no longer have.
    readQueriedValueInto(line, nullptr);
    if (!answered) return CliLine::waitFailed(QStringLiteral("No answer from the drive."));
    return reportMessages(line);
}

int readConnectedDriveList(Options& o, CliLine& line, ParameterList& list) {
    ListDone done;
    list.setView(&done);
    // A single list is requested when one drive is known, and in RS-485 mode whatever the count.
    line.S.SingleListRequest = line.S.DriveCount <= 1 || line.S.RS485Mode;
    list.readParameterList();
    bool ended = false;
    {
        // Lives in a block of its own, so the progress display has ended before a message is said
        // below.
        const CliProgress progress(
            QStringLiteral("Reading the parameter list of drive %1").arg(QString::fromLatin1(o.address)),
            [&] { return QStringLiteral("%1%").arg(done.percent); });
        // 6000 bytes at 9600 baud give 6250 ms, doubled and with two seconds added 14500 ms. A
        // fault ends the wait as well as the last row does.
        ended = line.waitFor([&] { return done.finished || done.fault; }, lineTimeMs(6000, o.baud));
    }
    // done is a local of this function, so the list has to let go of it before any of the returns
    // below.
    list.setView(nullptr);
    if (!ended) return CliLine::waitFailed(QStringLiteral("The parameter list did not arrive complete."));
    if (done.fault) {
        CliLine::say(listingFaultText(*done.fault, 2));
        return ExitNoController;
    }
    return ExitDone;
}

// Warnings of the core (the port table, ...) name their source like every
// message of drix-cli.
void cliMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Debug and info texts are dropped. The rest goes through a temporary stream, which writes its
    // text out at the end of the statement.
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The port table names its file by its full path already.
    QTextStream(stderr) << "drix-cli: " << englishOnly(text) << '\n';
}

int runVerb(Options& o) {
    if (o.verb == "ports") return ports(o);
    if (o.verb == "scan") return scan(o);
    // Stands before the plain "params" below: with arguments the verb works with parameter files,
    // without them it reads the drive.
    if (o.verb == "params" && !o.args.isEmpty()) return parameterFileVerb(o);
    if (o.verb == "store") return storeVerb(o);
    if (o.verb == "params") return readParameters(o);
    if (o.verb == "get") return get(o);
    if (o.verb == "set") return set(o);
    if (o.verb == "program")
        return programVerb(o, [&](CliLine& l) {
            // Runs only when programVerb calls it, which for a write is after the program file was
            // checked: a damaged file is refused before a port is searched or opened.
            registerHandlers(l, 0, nullptr);
            if (const int rc = locateDrive(o); rc != ExitDone) return rc;
            return connect(l, o);
        });
    if (o.verb == "status") return statusVerb(o);
    if (o.verb == "commission") return commissionVerb(o);
    return usage("unknown verb " + o.verb);
}

int portOfPath(const QString& path) {
    const bool remote = IsRemotePortPath(path);
    // Links are resolved on both sides of the comparison, so a by-id link finds the port it points
    // to. A remote path is compared as written. A local path that does not exist resolves to
    // nothing and gives 0.
    const QString device = remote ? path : QFileInfo(path).canonicalFilePath();
    if (device.isEmpty()) return 0;
    TCOMManager& m = COMManager();
    m.ScanPorts(99);
    m.RefreshPorts();
    for (const TPortEntry& e : m.PortList())
        if ((remote ? e.Path : QFileInfo(e.Path).canonicalFilePath()) == device) return e.Number;
    const QMap<int, QString> table = m.TableEntries();
    for (int n = 1; n <= 99; ++n) {
        // A number is free only if it is neither in the table nor held by a port that is present.
        if (table.contains(n) || m.PortExists(n)) continue;
        TCOMManagerConfig config = TCOMManagerConfig::FromEnvironment();
        const QString entry = QStringLiteral("COM%1=%2").arg(n).arg(path);
        // Added behind what the variable already lists, so the existing entries stay valid after
        // the reset: "COM1=a" becomes "COM1=a,COM7=b".
        config.PortsVariable = config.PortsVariable.isEmpty() ? entry : config.PortsVariable + ',' + entry;
        m.Reset(config);
        return n;
    }
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("drix-cli");
    qInstallMessageHandler(cliMessages);
    clisignals::install();
    Options o;
    // A result means the run is over, and it is the exit code; without one the options are filled
    // and the run goes on.
    if (const auto rc = parseCommandLine(app.arguments(), o)) return *rc;
    if (!o.portPath.isEmpty()) {
        o.port = portOfPath(o.portPath);
        // Has to end the run here: further on, port 0 means that none was named, and locateDrive
        // would search the other ports instead.
        if (o.port == 0) {
            CliLine::say(
                QStringLiteral("%1 is no serial device that can be opened, or every COM number is taken.")
                    .arg(IsRemotePortPath(o.portPath) ? o.portPath : QFileInfo(o.portPath).absoluteFilePath()));
            return ExitNoController;
        }
    }
    // Declared before the verb runs because CliLine keeps a pointer to the one and a callback that
    // refers to the other; both outlive the lines the verbs open.
    TrafficLog traffic;
    CliLog trafficFile;
    if (!o.logPath.isEmpty()) {
        QString error;
        if (!trafficFile.open(o.logPath, traffic, &error)) {
            CliLine::say(error);
            return ExitFile;
        }
        CliLine::Traffic = &traffic;
        CliLine::Note = [&](const QString& text) { trafficFile.note(text); };
        // One header per run: the runs appended to one file stay apart.
        QStringList argv = app.arguments();
        // The log names the program the same way however it was started, not by the path it was
        // called with.
        argv[0] = QStringLiteral("drix-cli");
        const QString port = o.verb == "commission" ? QStringLiteral("as the plan names it")
                             : o.port == 0          ? QStringLiteral("found by searching")
                                                    : QStringLiteral("COM%1%2, %3 baud")
                                                 .arg(o.port)
                                                 .arg(o.portPath.isEmpty() ? QString() : " (" + o.portPath + ')')
                                                 .arg(o.baud);
        trafficFile.note(QStringLiteral("drix-cli " DRIX_VERSION ": %1; port %2").arg(maskedCommandLine(argv), port));
    }
    // A log that could not be written to the end says so as the program ends.
    const auto logCheck = qScopeGuard([&] {
        // Runs when main returns, after the verb's last traffic and before trafficFile is
        // destroyed, since it was declared later. It says the error but leaves the exit code
        // alone.
        if (!trafficFile.error().isEmpty()) CliLine::say(trafficFile.error());
    });
    // Only ExitDone is replaced below; a verb that failed keeps its own, more exact code.
    const int rc = runVerb(o);
    // Whatever the verb made of it: a command given up is something the user
    // asked for that did not reach the drive (said as it happened).
    return rc == ExitDone && CliLine::NotSentInRun > 0 ? ExitNoController : rc;
}
