#pragma once
// The one port manager of the program: the list of ports present ("COM" + n,
// ascending), which component holds each open, and the rebuild of that list
// when devices come or go, telling a holder whose port has vanished.
#include "serial/Serial.h"
#include "serial/PortTable.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class DeviceWatch;

struct TPortEntry {
    QString Name;  // "COM" + Number
    int Number = 0;
    QString Path;
    TCustomSerial* Holder = nullptr;
};

// Where the manager takes its port table from; tests supply their own.
struct TCOMManagerConfig {
    QString PortsVariable;  // the value of DRIX_PORTS
    QString PortsFile = QStringLiteral("ports.ini");
    QString DeviceDir = QStringLiteral("/dev");
    QString SysDir = QStringLiteral("/sys");
    QString UdevControl = QStringLiteral("/run/udev/control");
    bool Watch = true;      // watch for device changes
    int QuietTimeMs = 100;  // a burst of changes gives one refresh

    static TCOMManagerConfig FromEnvironment();
};

class TCOMManager : public QObject {
    Q_OBJECT
public:
    explicit TCOMManager(const TCOMManagerConfig& config = TCOMManagerConfig::FromEnvironment(),
                         QObject* parent = nullptr);
    ~TCOMManager() override;

    // Starts over with another table, as at program start (for tests).
    void Reset(const TCOMManagerConfig& config);

    int HighestScanned() const { return m_highestScanned; }
    const std::vector<TPortEntry>& PortList() const { return m_list; }
    QStringList PortNames() const;

    void ScanPorts(int limit);
    bool RefreshPorts();
    bool PortExists(int number) const { return IndexOfPort(number) >= 0; }
    int IndexOfPort(int number) const;
    void UpdateHolder(TCustomSerial* component);

    // Every number the table gives a path, present or not.
    QMap<int, QString> TableEntries() const { return m_table.entries(); }
    // Device path the table gives a port number, empty when it names none.
    QString PathOfPort(int number) const { return m_table.pathOf(number); }
    QString SysDir() const { return m_config.SysDir; }
    // Problems found in DRIX_PORTS and ports.ini, for the user to see.
    QStringList TableWarnings() const { return m_warnings; }
    // The same as one message (PortTableWarningText); empty when there are none.
    QString TableWarningText() const { return PortTableWarningText(m_warnings); }
    QString WatchMode() const;  // "udev", "inotify" or "none"

    // A device may have come or gone: rebuilds the list once things are quiet
    // and raises OnPortAdded / OnPortRemoved and the listeners.
    void DeviceChanged();

    TNotifyEvent OnPortAdded, OnPortRemoved;
    std::vector<std::function<void()>> ChangeListeners;

    // Every port component is known, so that a lost device is reported even
    // where its port is no longer listed.
    void Register(TCustomSerial* component);
    void Unregister(TCustomSerial* component);

private:
    void start();
    void ensureWatch();
    void updateWatchFolders();
    bool devicePresent(int number, const QString& path) const;
    void runListeners();
    void raise(TNotifyEvent& event);
    void handleDeviceChange();

    TCOMManagerConfig m_config;
    PortTable m_table;
    QStringList m_warnings;
    std::vector<TPortEntry> m_list;
    int m_highestScanned = 0;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    std::vector<QPointer<TCustomSerial>> m_components;
    DeviceWatch* m_watch = nullptr;
    QTimer m_quiet;
};

// The program's port manager, created on first use.
TCOMManager& COMManager();
// The manager if it exists and has not been torn down, else nullptr.
TCOMManager* COMManagerIfAlive();
