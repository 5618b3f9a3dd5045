/*
 * Carries the command line's side of a controller connection: open() checks and activates the
 * ports, the handlers set by readConnectionAnswers() copy replies into the shared state S, and
 * waitFor() turns the event loop until a condition holds. Timers run only while an event loop
 * turns, so CliProgress redraws during waits and not during blocking work. What the link reports
 * back is collected in members for the verb to look at afterwards. Signals are noticed by the
 * waits, which poll for them.
 */
#include "cli/CliLine.h"

#include "cli/CliSignals.h"

#include "texts/LinkTexts.h"

#include "connection/PortProblemText.h"
#include "link/ReplyRules.h"
#include "service/VersionReader.h"
#include "util/Cp1252.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <unistd.h>

void CliLine::readConnectionAnswers(bool keepLanguage) {
    link.setHandler(rkSettingQuery, [this, keepLanguage](const Reply& r) {
        const QByteArray value = replyrules::valueOfLine(r.text);
        if (r.text.contains("P265")) {
            if (!keepLanguage) S.Language = value == "0" ? 1 : 2;
        } else {
            // A setting reply that does not name P265 is taken as the listing format, so another
            // parameter queried with this kind would overwrite it.
            S.P1017Is2 = value == "2";
        }
        return ReplyUse::Done;
    });
    link.setHandler(rkVersion, [this](const Reply& r) {
        const VersionAnswer v = readVersionAnswer(r.text, S.RS485Mode);
        // An incomplete answer leaves S as it was; the three fields are taken over together once
        // the whole answer is there.
        if (!v.complete) return ReplyUse::Wait;
        S.FirmwareVersion = v.FirmwareVersion;
        S.P1028Text = v.P1028Text;
        S.ExtendedFirmware = v.ExtendedFirmware;
        return ReplyUse::Done;
    });
}

CliLine::CliLine() {
    link.setView(this);
    // Traffic is looked at once here, so a log set later gets nothing from this line. The callback
    // reads the pointer again, so it must stay set while bytes pass.
    if (Traffic)
        link.setTap([this](bool sent, const QByteArray& bytes) {
            Traffic->record(sent ? TrafficDirection::Sent : TrafficDirection::Received, bytes, S.AccessValue);
        });
}

CliLine::~CliLine() {
    // Closed while this view still exists to hear of it.
    link.discardQueue();
    Serial1.setActive(false);
    SerPort1.setActive(false);
}

void CliLine::progress(const QString& text) {
    if (!isatty(STDERR_FILENO)) return;
    QTextStream(stderr) << "drix-cli: " << text << '\n';
}

CliProgress::CliProgress(const QString& what, std::function<QString()> state) : what_(what), state_(std::move(state)) {
    if (!isatty(STDERR_FILENO)) return;
    clock_.start();
    timer_.setInterval(200);
    QObject::connect(&timer_, &QTimer::timeout, [this] { draw(); });
    timer_.start();
}

CliProgress::~CliProgress() {
    // The line is taken back, so that what follows starts on a clean one.
    if (shown_) QTextStream(stderr) << "\r\x1b[K";
}

QString CliProgress::percent(qint64 done, qint64 total) {
    if (total <= 0) return {};
    // Integer division rounds down, 2 of 3 giving 66%, and the clamp holds a count that overshoots
    // its total at 100%.
    return QStringLiteral("%1%").arg(std::clamp<qint64>(done * 100 / total, 0, 100));
}

void CliProgress::draw() {
    if (clock_.elapsed() < 1000) return;
    shown_ = true;
    const QString state = state_ ? state_() : QString();
    // The carriage return writes over the last drawing, and the erase sequence removes what a
    // longer one left behind.
    QTextStream(stderr) << "\rdrix-cli: " << what_ << (state.isEmpty() ? QString() : QStringLiteral(": ") + state)
                        << "\x1b[K";
}

bool CliLine::open(int port, int baud, bool rs485, QString* error) {
    COMManager().ScanPorts(99);
    COMManager().RefreshPorts();
    if (!COMManager().PortExists(port)) {
        *error = QStringLiteral("COM%1 does not exist. `drix-cli ports` lists the ports present.").arg(port);
        return false;
    }
    Serial1.setCOMPort(port);
    SerPort1.setCOMPort(port);
    Serial1.setBaudrate(baud);
    Serial1.setActive(true);
    if (!Serial1.Active()) {
        *error = portProblemText(Serial1.LastProblem(), 2);
        return false;
    }
    SerPort1.setActive(true);
    S.RS485Mode = rs485;
    if (Note)
        Note(QStringLiteral("COM%1 (%2) opened at %3 baud, %4")
                 .arg(port)
                 .arg(COMManager().PortList()[size_t(COMManager().IndexOfPort(port))].Path)
                 .arg(baud)
                 .arg(rs485 ? QStringLiteral("RS-485") : QStringLiteral("RS-232")));
    return true;
}

bool CliLine::waitFor(const std::function<bool()>& done, int timeoutMs, OnSignal onSignal) {
    QElapsedTimer clock;
    clock.start();
    // The condition comes first, so one that already holds succeeds even after a signal or with no
    // time left, and one met in the last slice still counts.
    while (!done()) {
        if (onSignal == OnSignal::Stop && interrupted()) return false;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        QEventLoop loop;
        // Slices of at most 20 ms limit how late a signal or a met condition is noticed: a wait of
        // 50 ms runs in about 20, 20 and 10.
        QTimer::singleShot(std::min<qint64>(left, 20), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool CliLine::waitIdle(int timeoutMs, OnSignal onSignal) {
    return waitFor([this] { return link.Queue.empty() && !S.DialogMessageMode; }, timeoutMs, onSignal);
}

bool CliLine::interrupted() {
    return clisignals::received() != 0;
}

void CliLine::say(const QString& text) {
    // Said gets the bare text; the prefix for line and drive goes to stderr only.
    if (Said) Said->append(text);
    QTextStream(stderr) << "drix-cli: " << SayingFor << text << '\n';
}

int CliLine::waitFailed(const QString& problem) {
    if (!interrupted()) {
        say(problem);
        return ExitNoController;
    }
    say(QStringLiteral("interrupted (%1); the work was not finished.")
            .arg(clisignals::received() == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT")));
    return ExitInterrupted;
}

void CliLine::commandsNotSent(const QList<Command>& commands, int onLine) {
    NotSent += commands;
    NotSentInRun += int(commands.size());
    say(notSentText(commands, onLine, 2));
}

void CliLine::programLineTimedOut() {
    ProgramLineTimeout = programLineTimedOutText(S.Language);
    say(ProgramLineTimeout);
}

void CliLine::urgentCommandUnanswered(const QByteArray& command) {
    say(urgentUnansweredText(command, 2));
}

void CliLine::controllerMessage() {
    Messages << cp1252::decode(S.RxText);
    // Confirmed once the receive step that found it has finished.
    QTimer::singleShot(0, [this] {
        // Asked again because the event loop has run in between and the message may be settled
        // already.
        if (S.DialogMessageMode) link.messageConfirmed();
    });
}
