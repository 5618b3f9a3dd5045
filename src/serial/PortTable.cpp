/*
 * Turns the text of the port table into PortMapping entries and answers which path a port number
 * stands for. Both parsers send each entry through parseEntry and then addChecked, where the
 * earlier entry wins a clash and the loser leaves a warning. PortTable takes the surviving list
 * through setExplicit, which also forgets the automatic numbers, so assign has to follow it.
 * Lookups then combine the explicit entries with the devices seen by the latest assign.
 */
#include "serial/PortTable.h"

#include "serial/RemoteAddress.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// Any slash counts as a full path, even a relative one; with deviceDir "/dev", "ttyUSB0" becomes
// "/dev/ttyUSB0".
QString normalisePath(const QString& path, const QString& deviceDir) {
    if (path.startsWith(QLatin1String("inproc:")) || IsRemotePortPath(path) || path.contains('/')) return path;
    return deviceDir + '/' + path;
}

// Symbolic links and the device they lead to count as one device.
QString identity(const QString& path) {
    if (path.startsWith(QLatin1String("inproc:"))) return path;
    if (const RemoteAddress a = ParseRemoteAddress(path); a.valid())
        return QStringLiteral("net:") + a.host.toLower() + ':' + QString::number(a.port);
    // Empty for a path that does not exist, so an unplugged device is compared by its name as
    // written.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// An entry as it is quoted in a warning: control characters made visible,
// a long one cut short, so that a binary file shows as what it is.
QString quoted(const QString& entry) {
    // Counted before control characters are expanded, so the quoted text can be longer: a tab
    // takes four places as "<09>".
    constexpr int kQuoted = 40;
    QString out;
    for (const QChar c : entry.left(kQuoted)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    if (entry.size() > kQuoted) out += QStringLiteral("\u2026");
    return '"' + out + '"';
}

// Reads one "COMn=path" entry; returns false with a reason when malformed.
bool parseEntry(const QString& entry, const QString& deviceDir, PortMapping& out, QString& reason) {
    // The lazy path group leaves trailing blanks to the last \s*: "com7 = /dev/ttyUSB0 " gives 7
    // and "/dev/ttyUSB0".
    static const QRegularExpression re(QStringLiteral("^\\s*COM(\\d+)\\s*=\\s*(.*?)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(entry);
    if (!m.hasMatch()) {
        reason = QStringLiteral("expected COMn=path");
        return false;
    }
    bool ok = false;
    const int number = m.captured(1).toInt(&ok);
    // A digit string too long for an int clears ok and gets the same message as COM0 or COM100.
    if (!ok || number < 1 || number > kMaxPortNumber) {
        reason = QStringLiteral("port numbers run from 1 to %1").arg(kMaxPortNumber);
        return false;
    }
    if (m.captured(2).isEmpty() || m.captured(2) == QLatin1String("inproc:")) {
        reason = QStringLiteral("no device path");
        return false;
    }
    // Checked while the entry is read, so that the warning can carry the address parser's own
    // reason.
    if (IsRemotePortPath(m.captured(2))) {
        const RemoteAddress a = ParseRemoteAddress(m.captured(2));
        if (!a.valid()) {
            reason = a.error;
            return false;
        }
    }
    // Filled in only once every check has passed; Origin is left to the caller.
    out.Number = number;
    out.Path = normalisePath(m.captured(2), deviceDir);
    return true;
}

// Keeps numbers and devices unique within the list. Identities are looked up at the time of the
// call, so two links clash when they lead to the same device at that moment.
void addChecked(QList<PortMapping>& list, const PortMapping& e, QStringList& warnings) {
    for (const PortMapping& have : list) {
        if (have.Number == e.Number) {
            warnings << QStringLiteral("%1: COM%2 ignored, COM%2 is already %3 (%4)")
                            .arg(e.Origin)
                            .arg(e.Number)
                            .arg(have.Path, have.Origin);
            return;
        }
        if (identity(have.Path) == identity(e.Path)) {
            warnings << QStringLiteral("%1: COM%2=%3 ignored, that device is already COM%4 (%5)")
                            .arg(e.Origin)
                            .arg(e.Number)
                            .arg(e.Path)
                            .arg(have.Number)
                            .arg(have.Origin);
            return;
        }
    }
    list << e;
}

}  // namespace

QList<PortMapping> ParsePortsVariable(const QString& value, const QString& deviceDir, QStringList& warnings) {
    QList<PortMapping> out;
    for (const QString& item : value.split(',')) {
        // A trailing or doubled comma is no error. As a comma always ends an entry here, a path
        // containing one can only be given in the file.
        if (item.trimmed().isEmpty()) continue;
        PortMapping e;
        QString reason;
        if (!parseEntry(item, deviceDir, e, reason)) {
            warnings << QStringLiteral("DRIX_PORTS: entry %1 ignored: %2").arg(quoted(item.trimmed()), reason);
            continue;
        }
        e.Origin = QStringLiteral("DRIX_PORTS");
        addChecked(out, e, warnings);
    }
    return out;
}

QList<PortMapping> ParsePortsFile(const QString& text, const QString& fileName, const QString& deviceDir,
                                  QStringList& warnings) {
    QList<PortMapping> out;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also takes off the carriage return of a file with CRLF line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        // Counts from 1 and includes skipped lines, so the number matches what an editor shows.
        const QString origin = QStringLiteral("%1 line %2").arg(fileName).arg(i + 1);
        PortMapping e;
        QString reason;
        if (!parseEntry(line, deviceDir, e, reason)) {
            warnings << QStringLiteral("%1: entry %2 ignored: %3").arg(origin, quoted(line), reason);
            continue;
        }
        e.Origin = origin;
        addChecked(out, e, warnings);
    }
    return out;
}

QString PortTableWarningText(const QStringList& warnings, int named) {
    if (warnings.isEmpty()) return {};
    if (warnings.size() == 1) return warnings.first();
    QString text = QStringLiteral("The port table (DRIX_PORTS, ports.ini) has %1 problems:").arg(warnings.size());
    // With five warnings and named = 3, three are listed and the last line says "and 2 more".
    for (int i = 0; i < warnings.size() && i < named; ++i) text += QStringLiteral("\n  ") + warnings.at(i);
    if (warnings.size() > named) text += QStringLiteral("\n  and %1 more.").arg(warnings.size() - named);
    return text;
}

QList<PortMapping> MergePortMappings(const QList<PortMapping>& first, const QList<PortMapping>& second,
                                     QStringList& warnings) {
    QList<PortMapping> out = first;
    // The first list is taken over as it stands; only entries of the second can be dropped.
    for (const PortMapping& e : second) addChecked(out, e, warnings);
    return out;
}

void PortTable::setExplicit(const QList<PortMapping>& entries) {
    m_explicit.clear();
    m_assigned.clear();
    m_present.clear();
    for (const PortMapping& e : entries) m_explicit.insert(e.Number, e.Path);
}

// m_present is rebuilt at each call, while m_assigned also keeps devices that have gone, so that a
// replugged one gets its old number back.
QStringList PortTable::assign(const QStringList& presentDevices) {
    QStringList warnings;
    QSet<QString> explicitIds;
    for (const QString& p : std::as_const(m_explicit)) explicitIds.insert(identity(p));
    m_present.clear();
    for (const QString& device : presentDevices) {
        // Compared by identity: a device that an explicit entry names through a link must not get
        // a second number.
        if (explicitIds.contains(identity(device))) continue;
        m_present << device;
        if (m_assigned.contains(device)) continue;
        // Numbers of absent devices count as taken. If ttyS0 had 1 and is gone while ttyUSB0 has
        // 2, a new ttyACM0 gets 3.
        QSet<int> taken(m_explicit.keyBegin(), m_explicit.keyEnd());
        for (int n : std::as_const(m_assigned)) taken.insert(n);
        int number = 0;
        for (int n = 1; n <= kMaxPortNumber && !number; ++n)
            if (!taken.contains(n)) number = n;
        if (!number) {
            // All numbers used: take back the lowest one of a device that has gone.
            for (auto it = m_assigned.cbegin(); it != m_assigned.cend(); ++it)
                if (!presentDevices.contains(it.key()) && (!number || it.value() < number)) number = it.value();
            // Numbers are unique in m_assigned, so key() finds exactly the absent device chosen
            // above. Its entry must go before the number is given out again.
            if (number) m_assigned.remove(m_assigned.key(number));
        }
        if (!number) {
            warnings
                << QStringLiteral("%1 left out: all port numbers up to %2 are in use").arg(device).arg(kMaxPortNumber);
            // Takes back the append above; without a number the device would show up in entries()
            // as port 0.
            m_present.removeLast();
            continue;
        }
        m_assigned.insert(device, number);
    }
    return warnings;
}

QString PortTable::pathOf(int number) const {
    if (m_explicit.contains(number)) return m_explicit.value(number);
    // Searched through m_present, so a number still held for an absent device gives an empty path.
    for (const QString& device : m_present)
        if (m_assigned.value(device) == number) return device;
    return {};
}

QMap<int, QString> PortTable::entries() const {
    QMap<int, QString> out = m_explicit;
    // Cannot overwrite an explicit entry, as assign leaves explicit numbers out and setExplicit
    // drops all automatic ones.
    for (const QString& device : m_present) out.insert(m_assigned.value(device), device);
    return out;
}
