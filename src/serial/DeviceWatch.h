#pragma once
// Tells the port manager that serial devices may have come or gone: a udev
// monitor (subsystem tty) where a udev daemon runs, otherwise inotify on the
// device folder. Folders of mapped ports outside it (pseudo-terminals,
// symbolic links made by the simulator) are always watched with inotify.
#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

class DeviceWatch : public QObject {
    Q_OBJECT
public:
    enum Mode { NoWatch, UdevWatch, InotifyWatch };

    DeviceWatch(const QString& deviceDir, const QString& udevControl, QObject* parent = nullptr);
    ~DeviceWatch() override;
    Mode mode() const { return m_mode; }
    // Further folders to watch; replaces the previous set.
    void setFolders(const QStringList& folders);

signals:
    void changed();

private:
    bool startUdev();
    void onUdevEvent();

    Mode m_mode = NoWatch;
    QString m_deviceDir;
    QFileSystemWatcher* m_files = nullptr;
    QStringList m_folders;
    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};
