#include "cli/StatusVerb.h"

#include "cli/CliJson.h"
#include "cli/CliLog.h"

#include "link/ReplyRules.h"
#include "manual/PollCycle.h"
#include "manual/StatusReply.h"
#include "util/Cp1252.h"

#include <QJsonObject>

#include <limits>

namespace {

// A flag: 1 or 0 in the text, a boolean in JSON.
StatusValue flag(const QString& name, bool on) {
    return {name, on ? QStringLiteral("1") : QStringLiteral("0"), on};
}

StatusValue number(const QString& name, const QString& text) {
    return {name, text, typedValue(text)};
}

// A word's value and the text the manual window shows for it.
void addWord(StatusValues& values, const QString& name, const QByteArray& value, const manual::StatusText& text,
             const Shared& s) {
    values.append(number(name, cp1252::decode(value)));
    const QString shown = text.shown(s);
    values.append({name + QStringLiteral("_text"), shown, shown});
}

}

void addStatusReply(StatusValues& values, const QByteArray& reply, const Shared& s) {
    using manual::StatusItem;
    const manual::StatusDisplay d = manual::readStatusReply(reply, s);
    const QByteArray v = replyrules::valueOfLine(reply);
    switch (d.item) {
    case StatusItem::Position:
        // The drive ends the value with a blank that scripts need not see.
        if (d.position) values.append(number(QStringLiteral("position"), d.position->trimmed()));
        break;
    case StatusItem::Analogue: values.append(number(QStringLiteral("adc"), *d.analogue)); break;
    case StatusItem::InPosition: values.append(flag(QStringLiteral("in_position"), *d.inPosition)); break;
    case StatusItem::Error: addWord(values, QStringLiteral("error"), v, *d.error, s); break;
    case StatusItem::Warning: addWord(values, QStringLiteral("warning"), v, *d.warning, s); break;
    case StatusItem::Inputs:
        for (int i = 0; i < 8; ++i) values.append(flag(QStringLiteral("I%1").arg(i + 1), (*d.inputs)[i]));
        break;
    case StatusItem::Output: values.append(flag(QStringLiteral("O%1").arg(d.output->number), d.output->on)); break;
    case StatusItem::DriveOn:
        values.append({QStringLiteral("drive"), *d.driveOn ? QStringLiteral("ON") : QStringLiteral("OFF"), *d.driveOn});
        break;
    case StatusItem::ProgramRunning:
    case StatusItem::ProgramState:
        // "P0" with another value than 0 leaves the note as it is: nothing to say.
        if (d.programRunning) values.append(flag(QStringLiteral("program_running"), *d.programRunning));
        break;
    case StatusItem::None: break;
    }
}

QString formatStatus(const StatusValues& values, bool json, const QString& time) {
    if (json) {
        QJsonObject o;
        if (!time.isEmpty()) o.insert(QStringLiteral("time"), time);
        for (const StatusValue& v : values) o.insert(v.name, v.json);
        return jsonLine(o);
    }
    QString out = time.isEmpty() ? QString() : QStringLiteral("time=") + time + '\n';
    for (const StatusValue& v : values) out += v.name + '=' + v.text + '\n';
    return out;
}

namespace {

// Watching: the drive stopped answering (unplugged, powered off). As the
// window does, the link gives the queue up and probes every second, opening
// the port again when its device vanished, until the drive answers. False
// when a signal ended the wait first.
bool waitForReturn(CliLine& line, const Options& o) {
    const QString address = QString::fromLatin1(line.S.DriveAddress);
    CliLine::say(QStringLiteral("the drive at address %1 on COM%2 does not answer; watching for it to come back.")
                     .arg(address)
                     .arg(o.port));
    const int before = line.Reconnects;
    line.link.declareConnectionLost();
    if (!line.waitFor([&] { return line.Reconnects > before; }, std::numeric_limits<int>::max())) return false;
    CliLine::say(QStringLiteral("the drive at address %1 answers again.").arg(address));
    return true;
}

}

int statusVerb(Options& o) {
    if (!o.args.isEmpty()) return cliUsage("status takes no arguments");
    CliLine line;
    // The connection reads the firmware version, which decides whether the
    // analogue input is polled, and the drive's language for the words' texts.
    if (const int rc = openDrive(o, line); rc != ExitDone) return rc;
    Shared& s = line.S;
    const bool json = o.format == OutputFormat::Json;

    StatusValues values;
    line.link.setHandler(rkStatus, [&](const Reply& r) {
        if (r.event == Reply::Answer) addStatusReply(values, r.text, s);
        return ReplyUse::Done;
    });
    for (;;) {
        values.clear();
        for (const Command& c : manual::pollQueries(s.DriveAddress, s.FirmwareVersion)) line.link.send(c.text, c.kind);
        if (!line.waitIdle(lineTime(400, o.baud))) {
            // Ctrl-C is how a watch ends: the drive answered up to then.
            if (o.watch && CliLine::interrupted()) return ExitDone;
            if (!o.watch) return CliLine::waitFailed(QStringLiteral("No answer from the drive."));
            if (!waitForReturn(line, o)) {
                CliLine::say(QStringLiteral("interrupted while the drive did not answer."));
                return ExitNoController;
            }
            continue;
        }
        if (const int rc = reportControllerMessages(line); rc != ExitDone) return rc;
        // JSON always carries the time of its cycle; text only while watching,
        // where the cycles follow each other.
        cliOut() << formatStatus(values, json, json || o.watch ? isoTime() : QString());
        cliOut().flush();
        if (!o.watch) return ExitDone;
        // The pace of the window's poll.
        if (!line.waitFor([] { return false; }, line.Poll.cycleTimer.interval()) && CliLine::interrupted())
            return ExitDone;
    }
}
