/*
 * Turns udev messages and file system notices into the single signal changed(), which carries no
 * detail, so receivers must look at the devices again. The constructor picks the source for the
 * device folder once; setFolders() then adjusts the extra folders, which share one
 * QFileSystemWatcher with it.
 */
#include "serial/DeviceWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <libudev.h>

DeviceWatch::DeviceWatch(const QString& deviceDir, const QString& udevControl, QObject* parent)
    : QObject(parent), m_deviceDir(deviceDir) {
    m_files = new QFileSystemWatcher(this);
    connect(m_files, &QFileSystemWatcher::directoryChanged, this, &DeviceWatch::changed);
    connect(m_files, &QFileSystemWatcher::fileChanged, this, &DeviceWatch::changed);
    // The device folder gets a file watch only if udev is absent or fails to start; if that fails
    // too, the mode stays NoWatch.
    if (QFileInfo::exists(udevControl) && startUdev())
        m_mode = UdevWatch;
    else if (m_files->addPath(deviceDir))
        m_mode = InotifyWatch;
}

DeviceWatch::~DeviceWatch() {
    // The notifier must go first: it watches the monitor's descriptor, which the unref below may
    // close.
    delete m_notifier;
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
}

bool DeviceWatch::startUdev() {
    m_udev = udev_new();
    if (!m_udev) return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The filter is set before receiving starts, so no other subsystem's messages get queued.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        // Null pointers keep the destructor from releasing these twice.
        if (m_monitor) udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        udev_unref(m_udev);
        m_udev = nullptr;
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceWatch::onUdevEvent);
    return true;
}

void DeviceWatch::onUdevEvent() {
    // Drain the message; what changed is found by rebuilding the list.
    if (udev_device* d = udev_monitor_receive_device(m_monitor)) udev_device_unref(d);
    emit changed();
}

void DeviceWatch::setFolders(const QStringList& folders) {
    QStringList wanted;
    // The device folder is skipped because a later call would otherwise remove its watch along
    // with the dropped folders.
    for (const QString& f : folders)
        if (!f.isEmpty() && f != m_deviceDir && !wanted.contains(f) && QFileInfo(f).isDir()) wanted << f;
    for (const QString& f : std::as_const(m_folders))
        if (!wanted.contains(f)) m_files->removePath(f);
    // Only folders really watched are kept, so one whose addPath() failed is tried again next
    // time.
    QStringList now;
    for (const QString& f : wanted)
        if (m_folders.contains(f) || m_files->addPath(f)) now << f;
    m_folders = now;
}
