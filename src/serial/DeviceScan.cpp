#include "serial/DeviceScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Unix98 pseudo-terminal slaves have majors 136..143 and no sysfs entry.
bool isPtySlaveMajor(unsigned major) { return major >= 136 && major <= 143; }

bool isTtySName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^ttyS\\d+$"));
    return re.match(name).hasMatch();
}

// A legacy ttyS line without a UART reports type 0 ("unknown").
bool hasUart(const QString& sysDir, const QString& name) {
    QFile f(sysDir + "/class/tty/" + name + "/type");
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    const int type = f.readAll().trimmed().toInt(&ok);
    return ok && type != 0;
}

struct SortKey {
    int group;
    QString stem;
    qint64 index;
    QString name;
    bool operator<(const SortKey& o) const {
        return std::tie(group, stem, index, name) < std::tie(o.group, o.stem, o.index, o.name);
    }
};

SortKey sortKey(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(.*?)(\\d*)$"));
    const auto m = re.match(name);
    const QString stem = m.captured(1);
    const QString digits = m.captured(2);
    const qint64 index = digits.isEmpty() ? -1 : digits.left(12).toLongLong();
    int group = 3;
    if (stem == QLatin1String("ttyS")) group = 0;
    else if (stem == QLatin1String("ttyUSB")) group = 1;
    else if (stem == QLatin1String("ttyACM")) group = 2;
    return {group, stem, index, name};
}

}  // namespace

QStringList FindSerialDevices(const QString& devDir, const QString& sysDir) {
    const QDir classDir(sysDir + "/class/tty");
    if (!classDir.exists()) return {};
    std::vector<SortKey> found;
    const QStringList names = QDir(devDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!QFileInfo::exists(classDir.filePath(name + "/device"))) continue;
        if (isTtySName(name) && !hasUart(sysDir, name)) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(devDir + "/" + name).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        found.push_back(sortKey(name));
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const SortKey& k : found) paths << QDir(devDir).filePath(k.name);
    return paths;
}

bool IsSerialDevicePresent(const QString& path, const QString& sysDir) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned maj = major(st.st_rdev);
    if (isPtySlaveMajor(maj)) return true;
    if (!QFileInfo::exists(sysDir + "/dev/char")) return true;
    const QString node = sysDir + QStringLiteral("/dev/char/%1:%2").arg(maj).arg(minor(st.st_rdev));
    const QString subsystem = QFileInfo(node + "/subsystem").canonicalFilePath();
    if (!subsystem.endsWith(QLatin1String("/tty"))) return false;
    const QString name = QFileInfo(QFileInfo(node).canonicalFilePath()).fileName();
    return !isTtySName(name) || hasUart(sysDir, name);
}

QString DeviceAccessProblem(const QString& path, const QString& sysDir) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return QStringLiteral("The device %1 is not there. Is the adapter plugged in, and does the "
                              "port table (DRIX_PORTS or ports.ini) name the right path?").arg(path);
    if (!S_ISCHR(st.st_mode) || !IsSerialDevicePresent(path, sysDir))
        return QStringLiteral("%1 is not a serial port.").arg(path);
    if (::access(native.constData(), R_OK | W_OK) != 0) {
        QString group = QStringLiteral("dialout");
        if (const struct group* g = ::getgrgid(st.st_gid)) group = QString::fromLocal8Bit(g->gr_name);
        // Joining root's group would hand out far more than one port.
        if (st.st_gid == 0 || group == QLatin1String("root"))
            return QStringLiteral("No permission to use %1, which belongs to the group \"root\". Ask an "
                                  "administrator to give serial adapters to the group \"dialout\" (a udev rule), "
                                  "then add your user to it (sudo usermod -aG dialout $USER) and log in again.")
                .arg(path);
        return QStringLiteral("No permission to use %1. Add your user to the group \"%2\" "
                              "(sudo usermod -aG %2 $USER), then log out and in again.")
            .arg(path, group);
    }
    return {};
}
