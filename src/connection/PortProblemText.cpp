/*
 * Turns a port problem, or a port number with its path, into finished text in German or English,
 * and keeps nothing between calls. Each public text function gets the language as an argument and
 * leaves the choice to pick. The long texts name the port in full through portLabel and mostly add
 * what the user can do; the status bar texts go through shortLabel and add a few words after a
 * colon. An empty text means there is nothing to report, and portProblemsText relies on that when
 * it joins several problems.
 */
#include "connection/PortProblemText.h"

#include "serial/RemoteAddress.h"

namespace {
// For the status bar: a long path by its last part ("…/usb-FTDI_…-port0").
QString shortLabel(int port, const QString& path) {
    // A remote path is not cut at a slash: above 32 characters its host and port number stand for
    // it. When the address does not parse as valid, the whole path is shown, however long, rather
    // than parts that mean nothing.
    if (IsRemotePortPath(path)) {
        const RemoteAddress a = ParseRemoteAddress(path);
        return portLabel(port, path.size() > 32 && a.valid() ? a.hostAndPort() : path);
    }
    // mid(slash) keeps the slash itself: "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0" has 44
    // characters and its last slash at 17, so "…/usb-FTDI_FT232R-if00-port0" is shown. Without a
    // slash (-1), or with the only one at the start (0), there is nothing to cut off and the path
    // stays whole.
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return portLabel(port, path.size() > 32 && slash > 0 ? QStringLiteral("…") + path.mid(slash) : path);
}

// Any language but 2 gives German, so an unset or unknown number still yields a text. Both strings
// are built before the call, so the places in both must fit the arguments they are given.
QString pick(int language, const QString& german, const QString& english) {
    return language == 2 ? english : german;
}

// Chooses between two pieces of advice. Joining the group is suggested only when that group is not
// root's and may use the port; otherwise the port has to change its group first.
QString permissionText(const PortProblem& p, const QString& port, int language) {
    // Joining root's group would hand out far more than one port, and a
    // group without read and write would not help: then the port itself
    // must be given to dialout.
    if (p.GroupIsRoot || !p.GroupMayUse)
        return pick(language,
                    QStringLiteral("Keine Berechtigung für %1. Die Schnittstelle gehört der Gruppe „%2“, über die "
                                   "sie nicht benutzt werden kann. Ein Administrator gibt seriellen Adaptern die "
                                   "Gruppe „dialout“ mit einer udev-Regel (GROUP=\"dialout\", MODE=\"0660\", "
                                   "Vorlage: share/drix-tool/udev/61-drix-serial.rules); danach den Benutzer "
                                   "aufnehmen (sudo usermod -aG dialout $USER) und ab- und wieder anmelden.")
                        .arg(port, p.Group),
                    QStringLiteral("No permission to use %1. The port belongs to the group \"%2\", which cannot "
                                   "give access to it. An administrator gives serial adapters the group "
                                   "\"dialout\" with a udev rule (GROUP=\"dialout\", MODE=\"0660\", template: "
                                   "share/drix-tool/udev/61-drix-serial.rules); then add your user to it "
                                   "(sudo usermod -aG dialout $USER) and log out and in again.")
                        .arg(port, p.Group));
    // %2 stands twice in each text, in the sentence and in the command, and arg() fills both with
    // the group. Passing port and group in one arg() call fills them in one pass, so a percent
    // sign and digit within the path is not taken for the group's place.
    return pick(language,
                QStringLiteral("Keine Berechtigung für %1. Die Schnittstelle gehört der Gruppe „%2“. Den Benutzer "
                               "in diese Gruppe aufnehmen (sudo usermod -aG %2 $USER), dann ab- und wieder "
                               "anmelden.")
                    .arg(port, p.Group),
                QStringLiteral("No permission to use %1. The port belongs to the group \"%2\". Add your user to "
                               "it (sudo usermod -aG %2 $USER), then log out and in again.")
                    .arg(port, p.Group));
}
}  // namespace

// The number is turned into a name first, so that path and name are both strings and fit one arg()
// call. An empty path leaves the parentheses out altogether.
QString portLabel(int port, const QString& path) {
    const QString name = QStringLiteral("COM%1").arg(port);
    return path.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, path);
}

// Every fault either returns its own text or, like Other, leaves the switch for the general
// sentence at the end. The switch has no default label, so a compiler that checks enum switches
// can point out a new fault that has no case here.
QString portProblemText(const PortProblem& p, int language) {
    const QString port = portLabel(p.Port, p.Path);
    switch (p.Fault) {
    case PortFault::None: return {};
    case PortFault::NotAssigned:
        // Here the bare number is used instead of the label, because it also has to fit into the
        // example entry: port 3 gives "COM3 is not assigned" and "COM3=/dev/ttyUSB0" from the same
        // argument.
        return pick(language,
                    QStringLiteral("COM%1 ist keinem Gerät zugeordnet. Bitte den Adapter einstecken oder die "
                                   "Schnittstelle in DRIX_PORTS oder ports.ini eintragen (COM%1=/dev/ttyUSB0).")
                        .arg(p.Port),
                    QStringLiteral("COM%1 is not assigned to a device. Plug in the adapter, or name the port in "
                                   "DRIX_PORTS or ports.ini (COM%1=/dev/ttyUSB0).")
                        .arg(p.Port));
    case PortFault::Missing:
        return pick(language,
                    QStringLiteral("%1 ist nicht vorhanden. Ist der Adapter eingesteckt, und nennt die "
                                   "Schnittstellentabelle (DRIX_PORTS oder ports.ini) den richtigen Pfad?")
                        .arg(port),
                    QStringLiteral("%1 is not there. Is the adapter plugged in, and does the port table "
                                   "(DRIX_PORTS or ports.ini) name the right path?")
                        .arg(port));
    case PortFault::NotSerial:
        return pick(language, QStringLiteral("%1 ist keine serielle Schnittstelle.").arg(port),
                    QStringLiteral("%1 is not a serial port.").arg(port));
    case PortFault::Busy:
        return pick(language,
                    QStringLiteral("%1 ist belegt: ein anderes Programm oder ein zweites Fenster dieses Programms "
                                   "benutzt die Schnittstelle. Bitte dort schließen und erneut versuchen.")
                        .arg(port),
                    QStringLiteral("%1 is busy: another program, or a second window of this one, is using the "
                                   "port. Close it there and try again.")
                        .arg(port));
    case PortFault::NoPermission: return permissionText(p, port, language);
    // Detail stands in the middle of the text and the full stop after it is part of the template,
    // so it should come as a phrase without its own closing stop.
    case PortFault::Unreachable:
        return pick(language,
                    QStringLiteral("%1 ist nicht erreichbar: %2. Läuft der Server, und sind Adresse und "
                                   "Portnummer richtig?")
                        .arg(port, p.Detail),
                    QStringLiteral("Cannot reach %1: %2. Is the server running, and are the address and port "
                                   "number right?")
                        .arg(port, p.Detail));
    case PortFault::Setting:
        return pick(language, QStringLiteral("%1 nimmt die Einstellung „%2“ nicht an.").arg(port, p.Detail),
                    QStringLiteral("%1 does not accept the setting \"%2\".").arg(port, p.Detail));
    case PortFault::Other: break;
    }
    // The fallback carries Detail, as no advice can be given for a fault that is not known more
    // closely.
    return pick(language, QStringLiteral("%1 lässt sich nicht öffnen (%2).").arg(port, p.Detail),
                QStringLiteral("%1 could not be opened (%2).").arg(port, p.Detail));
}

// The cases only choose the words; the port label is put in front once, at the end. None returns
// before that, so the status bar does not get a label with an empty remark behind it.
QString portProblemSummary(const PortProblem& p, int language) {
    // There is no general sentence after this switch as there is in portProblemText: a new
    // PortFault needs its case here as well, or the text ends after the colon.
    QString what;
    switch (p.Fault) {
    case PortFault::None: return {};
    case PortFault::NotAssigned:
        what = pick(language, QStringLiteral("keinem Gerät zugeordnet"), QStringLiteral("not assigned to a device"));
        break;
    case PortFault::Missing:
        what = pick(language, QStringLiteral("nicht vorhanden"), QStringLiteral("not there"));
        break;
    case PortFault::NotSerial:
        what = pick(language, QStringLiteral("keine serielle Schnittstelle"), QStringLiteral("not a serial port"));
        break;
    case PortFault::Busy: what = pick(language, QStringLiteral("belegt"), QStringLiteral("busy")); break;
    case PortFault::NoPermission:
        what = pick(language, QStringLiteral("keine Berechtigung"), QStringLiteral("no permission"));
        break;
    // The two languages share the place %1, so Detail is filled in once, after the choice.
    case PortFault::Unreachable:
        what = pick(language, QStringLiteral("nicht erreichbar (%1)"), QStringLiteral("cannot reach it (%1)"))
                   .arg(p.Detail);
        break;
    case PortFault::Setting:
        what = pick(language, QStringLiteral("Einstellung „%1“ abgelehnt"), QStringLiteral("setting \"%1\" refused"))
                   .arg(p.Detail);
        break;
    // Detail is left out here to keep the line short; portProblemText gives it for the same fault.
    case PortFault::Other:
        what = pick(language, QStringLiteral("lässt sich nicht öffnen"), QStringLiteral("could not be opened"));
        break;
    }
    return shortLabel(p.Port, p.Path) + QStringLiteral(": ") + what;
}

QString portProblemsText(const QList<PortProblem>& problems, int language) {
    QStringList out;
    for (const PortProblem& p : problems) out << portProblemText(p, language);
    // Drops the texts of PortFault::None, which would otherwise leave extra blank lines between
    // paragraphs: three problems with None in the middle give two paragraphs. A null QString
    // equals an empty one, so both kinds go.
    out.removeAll(QString());
    return out.join(QStringLiteral("\n\n"));
}

QString noAnswerText(int port, const QString& path, int baud, int language) {
    // Label and rate are filled one after the other, since one is a string and the other a number;
    // arg() takes the lowest numbered place still open, so the label has to come first.
    return pick(
        language,
        QStringLiteral("%1 ist offen, aber bei %2 Baud antwortet keine DRIX.").arg(portLabel(port, path)).arg(baud),
        QStringLiteral("%1 is open, but no DRIX answers at %2 baud.").arg(portLabel(port, path)).arg(baud));
}

// What the user waits for depends on the path: a remote port comes back with its server, a local
// one with its adapter. deviceGoneText makes the same distinction, so a change to one belongs in
// the other too.
QString deviceGoneSummary(int port, const QString& path, int language) {
    if (IsRemotePortPath(path))
        return shortLabel(port, path) + pick(language, QStringLiteral(": Verbindung verloren, warte auf den Server"),
                                             QStringLiteral(": connection lost, waiting for the server"));
    return shortLabel(port, path) + pick(language, QStringLiteral(": entfernt, warte auf den Adapter"),
                                         QStringLiteral(": removed, waiting for the adapter"));
}

// Uses the full portLabel where the summary shortens the path, as this text stands in a sentence
// of its own.
QString deviceGoneText(int port, const QString& path, int language) {
    if (IsRemotePortPath(path))
        return pick(language,
                    QStringLiteral("Die Verbindung zu %1 ist abgerissen. Sie wird wieder aufgenommen, sobald der "
                                   "Server erreichbar ist.")
                        .arg(portLabel(port, path)),
                    QStringLiteral("The connection to %1 has dropped. It is taken up again as soon as the server "
                                   "can be reached.")
                        .arg(portLabel(port, path)));
    return pick(language,
                QStringLiteral("%1 ist nicht mehr vorhanden. Die Verbindung wird wieder aufgenommen, sobald der "
                               "Adapter zurück ist.")
                    .arg(portLabel(port, path)),
                QStringLiteral("%1 has gone. The connection is taken up again as soon as the adapter is back.")
                    .arg(portLabel(port, path)));
}
