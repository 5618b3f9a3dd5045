/*
 * Keeps the list of ports present, taking numbers and paths from the port table and listing those
 * whose device is there, and tells the program when the list changes. start fills the table from
 * the variable and the file and scans the first four numbers; later scans extend the range upward.
 * A change reported by the watch, a component or an in-process port restarts a quiet timer, whose
 * end rebuilds the list, informs components that lost their port and then raises the events.
 * Components report opening and closing through UpdateHolder, which keeps the entries' holders
 * current.
 */
#include "serial/COMManager.h"

#include "util/FileLookup.h"

#include "serial/DeviceScan.h"
#include "serial/DeviceWatch.h"
#include "serial/InprocPort.h"
#include "serial/RemoteAddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtDebug>

namespace {

TCOMManager* g_manager = nullptr;

QSet<int> numbersOf(const std::vector<TPortEntry>& list) {
    QSet<int> out;
    for (const TPortEntry& e : list) out.insert(e.Number);
    return out;
}

}  // namespace

TCOMManagerConfig TCOMManagerConfig::FromEnvironment() {
    TCOMManagerConfig c;
    c.PortsVariable = qEnvironmentVariable("DRIX_PORTS");
    // The working folder's ports.ini, else the user's, else an installed one.
    c.PortsFile = findConfigFile(QStringLiteral("ports.ini"));
    return c;
}

TCOMManager::TCOMManager(const TCOMManagerConfig& config, QObject* parent) : QObject(parent), m_config(config) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &TCOMManager::handleDeviceChange);
    start();
}

TCOMManager::~TCOMManager() = default;

void TCOMManager::Reset(const TCOMManagerConfig& config) {
    m_config = config;
    m_list.clear();
    m_highestScanned = 0;
    m_quiet.stop();
    delete m_watch;
    m_watch = nullptr;
    start();
}

void TCOMManager::start() {
    QStringList warnings;
    const QList<PortMapping> fromVariable = ParsePortsVariable(m_config.PortsVariable, m_config.DeviceDir, warnings);
    QList<PortMapping> fromFile;
    QFile file(m_config.PortsFile);
    if (!m_config.PortsFile.isEmpty() && file.exists()) {
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            fromFile = ParsePortsFile(QString::fromUtf8(file.readAll()), QFileInfo(file).absoluteFilePath(),
                                      m_config.DeviceDir, warnings);
        else
            warnings << QStringLiteral("%1 could not be read: %2")
                            .arg(QFileInfo(file).absoluteFilePath(), file.errorString());
    }
    m_table.setExplicit(MergePortMappings(fromVariable, fromFile, warnings));
    m_warnings = warnings;
    if (!m_warnings.isEmpty()) qWarning("%s", qUtf8Printable(TableWarningText()));
    ensureWatch();
    ScanPorts(4);
}

// Tried again by each ScanPorts, because the manager may be created before the application object,
// without which no watch is made.
void TCOMManager::ensureWatch() {
    if (m_watch || !m_config.Watch || !QCoreApplication::instance()) return;
    m_watch = new DeviceWatch(m_config.DeviceDir, m_config.UdevControl, this);
    connect(m_watch, &DeviceWatch::changed, this, &TCOMManager::DeviceChanged);
    updateWatchFolders();
}

void TCOMManager::updateWatchFolders() {
    if (!m_watch) return;
    QStringList folders;
    const QMap<int, QString> entries = m_table.entries();
    for (const QString& path : entries) {
        if (path.startsWith(QLatin1String(InprocPort::kPrefix)) || IsRemotePortPath(path)) continue;
        const QFileInfo info(path);
        // Both ends of a link are watched: /dev/serial/by-id/x leading to /dev/ttyUSB0 adds
        // /dev/serial/by-id and /dev. While the target is gone, the link's own folder is still
        // added.
        folders << info.absolutePath();
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) folders << QFileInfo(target).absolutePath();
    }
    m_watch->setFolders(folders);
}

QString TCOMManager::WatchMode() const {
    if (!m_watch) return QStringLiteral("none");
    switch (m_watch->mode()) {
    case DeviceWatch::UdevWatch: return QStringLiteral("udev");
    case DeviceWatch::InotifyWatch: return QStringLiteral("inotify");
    case DeviceWatch::NoWatch: break;
    }
    return QStringLiteral("none");
}

QStringList TCOMManager::PortNames() const {
    QStringList out;
    for (const TPortEntry& e : m_list) out << e.Name;
    return out;
}

int TCOMManager::IndexOfPort(int number) const {
    for (size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].Number == number) return int(i);
    return -1;
}

bool TCOMManager::devicePresent(int number, const QString& path) const {
    // A device that hung up on its holder counts as gone, even if its node
    // is still there; a later rebuild lists it again.
    for (const auto& c : m_components)
        if (c && c->Active() && c->HeldPort() == number && c->DeviceLost()) return false;
    if (path.startsWith(QLatin1String(InprocPort::kPrefix)))
        return InprocPort::find(path.mid(int(qstrlen(InprocPort::kPrefix)))) != nullptr;
    // A network port is listed like a plugged-in adapter: whether its server
    // answers is learnt by opening it, not by every rebuild of the list.
    if (IsRemotePortPath(path)) return ParseRemoteAddress(path).valid();
    return IsSerialDevicePresent(path, m_config.SysDir);
}

void TCOMManager::ScanPorts(int limit) {
    ensureWatch();
    if (limit >= 100) limit = kMaxPortNumber;
    // The scan only extends: after a scan to 4, a limit of 8 looks at 5 to 8 and a limit of 3 does
    // nothing.
    if (limit <= m_highestScanned) return;
    for (const QString& w : m_table.assign(FindSerialDevices(m_config.DeviceDir, m_config.SysDir))) {
        if (m_warnings.contains(w)) continue;
        m_warnings << w;
        qWarning("%s", qUtf8Printable(w));
    }
    for (int i = m_highestScanned + 1; i <= limit; ++i) {
        const QString path = m_table.pathOf(i);
        if (path.isEmpty() || !devicePresent(i, path)) continue;
        m_list.push_back({QStringLiteral("COM%1").arg(i), i, path, nullptr});
    }
    m_highestScanned = limit;
    updateWatchFolders();
    runListeners();
}

bool TCOMManager::RefreshPorts() {
    // A listener or removal handler run below may call back in here. The nested call only leaves a
    // note, as the list is half rebuilt, and the outer one restarts the quiet timer for it.
    if (m_refreshing) {
        m_refreshAgain = true;
        return false;
    }
    m_refreshing = true;
    const std::vector<TPortEntry> old = std::move(m_list);
    m_list.clear();
    const int n = m_highestScanned;
    // Zero lets ScanPorts pass its limit check and look at 1 to n again.
    m_highestScanned = 0;
    ScanPorts(n);

    bool changed = numbersOf(old) != numbersOf(m_list);
    std::vector<QPointer<TCustomSerial>> removed;
    for (const TPortEntry& e : old) {
        const int i = IndexOfPort(e.Number);
        // Rebuilt entries start without a holder, so it is carried over by number; a held number
        // that is no longer listed marks its component for DoCOMRemoved.
        if (i >= 0)
            m_list[size_t(i)].Holder = e.Holder;
        else if (e.Holder) {
            removed.emplace_back(e.Holder);
            changed = true;
        }
    }
    // Catches components whose lost device had no list entry naming them as holder, without
    // telling one twice.
    for (const auto& c : m_components)
        if (c && c->Active() && c->DeviceLost() && std::find(removed.begin(), removed.end(), c) == removed.end())
            removed.push_back(c);
    // A handler may close or delete other components, hence the QPointer and the second look at
    // Active.
    for (const auto& c : removed)
        if (c && c->Active()) c->DoCOMRemoved();
    m_refreshing = false;
    if (m_refreshAgain) {
        m_refreshAgain = false;
        DeviceChanged();
    }
    return changed;
}

// Clears before setting, so a component that moved to another port, or closed, leaves no stale
// entry behind.
void TCOMManager::UpdateHolder(TCustomSerial* component) {
    for (TPortEntry& e : m_list)
        if (e.Holder == component) e.Holder = nullptr;
    if (!component || !component->Active()) return;
    const int i = IndexOfPort(component->HeldPort());
    if (i >= 0) m_list[size_t(i)].Holder = component;
}

void TCOMManager::Register(TCustomSerial* component) {
    m_components.emplace_back(component);
}

void TCOMManager::Unregister(TCustomSerial* component) {
    for (TPortEntry& e : m_list)
        if (e.Holder == component) e.Holder = nullptr;
    std::erase_if(m_components, [component](const QPointer<TCustomSerial>& c) { return !c || c == component; });
}

void TCOMManager::DeviceChanged() {
    // start restarts a running timer: with 100 ms, changes at 0, 60 and 120 ms give one refresh at
    // 220.
    m_quiet.start(m_config.QuietTimeMs);
}

void TCOMManager::handleDeviceChange() {
    // The events compare port numbers: going from {1, 5} to {1, 6} raises both, once each, however
    // many ports changed.
    const QSet<int> before = numbersOf(m_list);
    if (!RefreshPorts()) return;
    const QSet<int> after = numbersOf(m_list);
    if (!(after - before).isEmpty()) raise(OnPortAdded);
    if (!(before - after).isEmpty()) raise(OnPortRemoved);
    runListeners();
}

// A failing handler is dropped; nothing escapes into the event loop.
void TCOMManager::raise(TNotifyEvent& event) {
    if (!event) return;
    try {
        event(this);
    } catch (...) {
        event = nullptr;
    }
}

void TCOMManager::runListeners() {
    // Iterates over a copy, so that a listener may add or remove entries of ChangeListeners.
    const auto listeners = ChangeListeners;
    try {
        for (const auto& l : listeners)
            if (l) l();
    } catch (...) {}
}

TCOMManager& COMManager() {
    if (!g_manager) {
        g_manager = new TCOMManager();
        InprocPort::setChangeHook([] {
            // invokeMethod hands the call to the manager's own thread when the hook runs in
            // another, from which its timer could not be started.
            if (TCOMManager* m = COMManagerIfAlive()) QMetaObject::invokeMethod(m, [m] { m->DeviceChanged(); });
        });
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                // The hook goes first, so that no in-process change reaches for the manager during
                // its deletion; the null pointer afterwards tells components destroyed later that
                // there is no manager to leave.
                InprocPort::setChangeHook(nullptr);
                delete g_manager;
                g_manager = nullptr;
            });
    }
    return *g_manager;
}

TCOMManager* COMManagerIfAlive() {
    return g_manager;
}
