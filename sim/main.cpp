// drix-sim: one or several simulated controllers behind a pseudo-terminal.

#include "ParameterTable.h"
#include "PtyLink.h"
#include "SimBus.h"

#include <cmath>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Socket pair that carries a signal from the handler into the event loop: the handler writes to
// element 1 and a socket notifier watches element 0.
int g_signalPipe[2] = {-1, -1};

// A signal may interrupt the program anywhere, so the handler is limited to write, which is
// async-signal-safe; calling into Qt from here would not be.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Skips empty parts and trims spaces, so "1,, 2" gives 1 and 2. Text without a single number
// fails. After a failure the list may hold the numbers before the bad part: "1,x" leaves 1 in it.
bool parseIntList(const QString& text, QList<int>* out) {
    out->clear();
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (!ok) return false;
        out->append(v);
    }
    return !out->isEmpty();
}

// Returns the exit code so that main can report and leave in one statement. The message goes to
// stderr because stdout is where the terminal's path is announced.
int fail(const QString& message) {
    std::fprintf(stderr, "drix-sim: %s\n", qPrintable(message));
    return 2;
}

// The values must stay in the order of the header's columns. The casts to long long make the
// limits match %lld whatever integer type the table uses.
void dumpParameters() {
    std::printf("name\tnumber\tdefault\tunit\tmin\tmax\tkind\tlisted\tmeaning\n");
    for (const SimParameter& p : simParameterTable()) {
        const char* kind = p.kind == SimParameter::StatusWord ? "status"
                           : p.kind == SimParameter::ReadOnly ? "readonly"
                                                              : "value";
        std::printf("%s\t%d\t%s\t%s\t%lld\t%lld\t%s\t%d\t%s\n", qPrintable(p.name), p.number,
                    qPrintable(p.defaultValue), qPrintable(p.unit), static_cast<long long>(p.min),
                    static_cast<long long>(p.max), kind, p.listed ? 1 : 0, qPrintable(p.meaning));
    }
}

}  // namespace

// Works in a fixed order: parse the options, check them into a SimBusOptions, prepare signal
// handling, then build the bus and its terminal and run the event loop. A setup step that fails
// ends with exit code 2 before the loop starts.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("drix-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DRIX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated DRIX controllers on a pseudo-terminal. The first line on stdout is the terminal's path."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Line speed (default 19200)."),
                                  QStringLiteral("rate"), QStringLiteral("19200"));
    const QCommandLineOption drives(QStringLiteral("drives"),
                                    QStringLiteral("Drive addresses, comma separated (default 1)."),
                                    QStringLiteral("list"), QStringLiteral("1"));
    const QCommandLineOption rs485(QStringLiteral("rs485"), QStringLiteral("RS-485 bus: no echo."));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Six date digits of the version (default 150612)."),
                                      QStringLiteral("digits"), QStringLiteral("150612"));
    const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Symbolic link to the terminal."),
                                  QStringLiteral("path"));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("Send at the wire rate (10 bit times a byte)."));
    const QCommandLineOption eepromDir(QStringLiteral("eeprom-dir"),
                                       QStringLiteral("Folder of the drives' EEPROM files."), QStringLiteral("dir"));
    // The default given here is what applies, not the 3 ms of SimBusOptions, because the option's
    // value is copied even when the user did not give it.
    const QCommandLineOption ackGap(QStringLiteral("ack-gap"),
                                    QStringLiteral("Pause before the ok that follows a value or listing (default 10)."),
                                    QStringLiteral("ms"), QStringLiteral("10"));
    const QCommandLineOption encoder(QStringLiteral("encoder-counts"),
                                     QStringLiteral("Encoder counts per position unit, 0 for none (default 4)."),
                                     QStringLiteral("counts"), QStringLiteral("4"));
    const QCommandLineOption encoderReversed(QStringLiteral("encoder-reversed"),
                                             QStringLiteral("The encoder counts against the motor's direction."));
    const QCommandLineOption inputs(QStringLiteral("inputs"), QStringLiteral("Inputs I1..I8 as a number (default 0)."),
                                    QStringLiteral("bits"), QStringLiteral("0"));
    const QCommandLineOption adc(QStringLiteral("adc"), QStringLiteral("Analogue input reading (default 512)."),
                                 QStringLiteral("value"), QStringLiteral("512"));
    const QCommandLineOption errorWord(QStringLiteral("error"), QStringLiteral("Error word P11 at start (default 0)."),
                                       QStringLiteral("bits"), QStringLiteral("0"));
    const QCommandLineOption warningWord(QStringLiteral("warning"),
                                         QStringLiteral("Warning word P12 at start (default 0)."),
                                         QStringLiteral("bits"), QStringLiteral("0"));
    const QCommandLineOption dropReply(QStringLiteral("drop-reply"),
                                       QStringLiteral("Send no reply to the n-th received command(s)."),
                                       QStringLiteral("n[,m...]"));
    const QCommandLineOption byteByByte(QStringLiteral("byte-by-byte"),
                                        QStringLiteral("Send replies one byte at a time."));
    const QCommandLineOption timing(QStringLiteral("timing"),
                                    QStringLiteral("Reply timing: together (ok with its value line), later (ok 10 ms "
                                                   "after it) or bytes (every byte on its own)."),
                                    QStringLiteral("profile"));
    const QCommandLineOption garbage(QStringLiteral("garbage"),
                                     QStringLiteral("Send garbage bytes before some replies."));
    // Has an effect only together with --garbage; the count alone leaves the fault switched off.
    const QCommandLineOption garbageEvery(QStringLiteral("garbage-every"),
                                          QStringLiteral("With --garbage: before every n-th reply (default 10)."),
                                          QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Pause before every reply."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption vanishAfter(QStringLiteral("vanish-after"),
                                         QStringLiteral("Close the terminal after the n-th command's reply."),
                                         QStringLiteral("n"));
    const QCommandLineOption returnAfter(
        QStringLiteral("return-after"),
        QStringLiteral("After vanishing, open a new terminal (same --link) this much later."), QStringLiteral("ms"));
    const QCommandLineOption lineEnd(
        QStringLiteral("line-end"),
        QStringLiteral("Line end of value, Version and pgm lines: cr, lfcr or crlf (default lfcr)."),
        QStringLiteral("end"), QStringLiteral("lfcr"));
    const QCommandLineOption broadcastAcks(
        QStringLiteral("broadcast-acks"),
        QStringLiteral("How the drives answer \"#*\": joined (one piece) or separate "
                       "(one piece per drive; default joined)."),
        QStringLiteral("form"), QStringLiteral("joined"));
    const QCommandLineOption broadcastGap(
        QStringLiteral("broadcast-gap"),
        QStringLiteral("With --broadcast-acks separate: pause between the drives' pieces "
                       "(default 3)."),
        QStringLiteral("ms"), QStringLiteral("3"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Write a line per read from and write to the terminal to FILE: r or w, the monotonic clock in "
                       "microseconds, the byte count."),
        QStringLiteral("file"));
    const QCommandLineOption dump(QStringLiteral("dump-parameters"),
                                  QStringLiteral("Print the parameter table as tab-separated lines and exit."));
    parser.addOption(encoderReversed);
    parser.addOptions({baud,       drives,        rs485,        firmware,     link,      pace,        eepromDir,
                       ackGap,     encoder,       inputs,       adc,          errorWord, warningWord, dropReply,
                       byteByByte, timing,        garbage,      garbageEvery, delay,     vanishAfter, returnAfter,
                       lineEnd,    broadcastAcks, broadcastGap, trace,        dump});
    // Handles --help, --version and unknown options by itself and exits the process, so the code
    // below sees only known options. Their values are still unchecked text.
    parser.process(app);

    // Comes before the checks of the other options, so the table can be printed without creating a
    // folder or opening a terminal.
    if (parser.isSet(dump)) {
        dumpParameters();
        return 0;
    }

    SimBusOptions options;
    bool ok = false;
    options.baudRate = parser.value(baud).toInt(&ok);
    static const QList<int> rates = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    // Tests ok as well as the list, since toInt gives 0 for text that is not a number.
    if (!ok || !rates.contains(options.baudRate))
        return fail(QStringLiteral("unsupported baud rate ") + parser.value(baud));
    if (!parseIntList(parser.value(drives), &options.addresses))
        return fail(QStringLiteral("bad drive list ") + parser.value(drives));
    for (int a : options.addresses) {
        if (a < 0 || a > 255) return fail(QStringLiteral("drive address out of range: %1").arg(a));
        // Each address must be unique on the bus. With "1,2,1" the first element already counts 2
        // and ends the start.
        if (options.addresses.count(a) > 1) return fail(QStringLiteral("drive address given twice: %1").arg(a));
    }
    options.rs485 = parser.isSet(rs485);
    options.firmware = parser.value(firmware);
    if (options.firmware.size() != 6 ||
        !std::all_of(options.firmware.begin(), options.firmware.end(), [](QChar c) { return c.isDigit(); }))
        return fail(QStringLiteral("--firmware needs six digits"));
    options.pace = parser.isSet(pace);
    options.eepromDir = parser.value(eepromDir);
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // repeated starts can share one folder.
    if (!options.eepromDir.isEmpty() && !QDir().mkpath(options.eepromDir))
        return fail(QStringLiteral("cannot create ") + options.eepromDir);
    // Negative numbers become 0, which equals kAckTogether: the ok then follows its value line
    // without a pause.
    options.ackGapMs = qMax(0, parser.value(ackGap).toInt());
    // Compared in lower case, so "CRLF" works too, while the error message quotes the text as it
    // was typed.
    const QString end = parser.value(lineEnd).toLower();
    if (end == QLatin1String("cr"))
        options.lineEnd = SimLineEnd::Cr;
    else if (end == QLatin1String("lfcr"))
        options.lineEnd = SimLineEnd::LfCr;
    else if (end == QLatin1String("crlf"))
        options.lineEnd = SimLineEnd::CrLf;
    else
        return fail(QStringLiteral("--line-end needs cr, lfcr or crlf, not ") + parser.value(lineEnd));
    const QString acks = parser.value(broadcastAcks).toLower();
    if (acks == QLatin1String("joined"))
        options.broadcastAcks = SimBroadcastAcks::Joined;
    else if (acks == QLatin1String("separate"))
        options.broadcastAcks = SimBroadcastAcks::Separate;
    else
        return fail(QStringLiteral("--broadcast-acks needs joined or separate, not ") + parser.value(broadcastAcks));
    options.broadcastGapMs = parser.value(broadcastGap).toInt(&ok);
    if (!ok || options.broadcastGapMs < 0)
        return fail(QStringLiteral("bad --broadcast-gap ") + parser.value(broadcastGap));
    options.encoderCounts = parser.value(encoder).toDouble(&ok);
    if (!ok || !std::isfinite(options.encoderCounts))
        return fail(QStringLiteral("bad --encoder-counts ") + parser.value(encoder));
    // Taking the absolute value first makes the result negative whatever sign was typed: 4 and -4
    // both give -4. A count of 0 still compares equal to 0, so it keeps meaning that no encoder is
    // fitted.
    if (parser.isSet(encoderReversed)) options.encoderCounts = -std::abs(options.encoderCounts);
    options.inputs = parser.value(inputs).toInt();
    options.analogue = parser.value(adc).toInt();
    options.errorWord = parser.value(errorWord).toInt(&ok);
    if (!ok || options.errorWord < 0) return fail(QStringLiteral("bad --error ") + parser.value(errorWord));
    options.warningWord = parser.value(warningWord).toInt(&ok);
    if (!ok || options.warningWord < 0) return fail(QStringLiteral("bad --warning ") + parser.value(warningWord));
    // Parsed only when given: the option has no default, and parseIntList would reject the empty
    // text.
    if (parser.isSet(dropReply) && !parseIntList(parser.value(dropReply), &options.faults.dropReplies))
        return fail(QStringLiteral("bad --drop-reply ") + parser.value(dropReply));
    options.faults.byteByByte = parser.isSet(byteByByte);
    // Must follow the assignments of ackGapMs and byteByByte, because a profile overwrites both.
    // With "--ack-gap 50 --timing together" the gap ends up 0, and "--timing later" turns
    // --byte-by-byte off again.
    if (parser.isSet(timing) && !applySimTiming(options, parser.value(timing)))
        return fail(QStringLiteral("bad --timing ") + parser.value(timing));
    // The lower bound of 1 matters because 0 stands for never: once --garbage is given, garbage is
    // sent at least before some replies. Without it the field keeps its 0.
    if (parser.isSet(garbage)) options.faults.garbageEvery = qMax(1, parser.value(garbageEvery).toInt());
    options.faults.delayMs = qMax(0, parser.value(delay).toInt());
    // Without the option the text is empty and reads as 0, which means the terminal never
    // vanishes.
    options.faults.vanishAfter = qMax(0, parser.value(vanishAfter).toInt());
    const int returnMs = qMax(0, parser.value(returnAfter).toInt());

    // The pair has to exist before the handlers are installed; otherwise an early signal would
    // write to descriptor -1 and be lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return fail(QStringLiteral("cannot set up signal handling"));
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // Runs in the event loop rather than in the handler, so quitting is an ordinary call here and
    // main still reaches its cleanup after exec returns.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls that support it resume after the handler, instead of failing
    // with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Writing to a closed pipe or socket then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before the link, which is given its address. Locals are destroyed in reverse order,
    // so the bus outlives the link.
    SimBus bus(options);
    PtyLink pty(&bus, parser.value(link), returnMs);
    QObject::connect(&pty, &PtyLink::finished, &app, &QCoreApplication::quit);
    // Set before open, so the trace is in place by the time the terminal exists.
    if (parser.isSet(trace) && !pty.setTrace(parser.value(trace)))
        return fail(QStringLiteral("cannot write ") + parser.value(trace));
    QString error;
    if (!pty.open(&error)) return fail(error);
    // Returns 0 after a quit, so SIGINT, SIGTERM and the link's finished signal all end with exit
    // code 0. The link is closed explicitly afterwards, while the application object still exists.
    const int rc = app.exec();
    pty.close();
    return rc;
}
