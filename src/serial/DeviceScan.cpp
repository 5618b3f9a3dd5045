/*
 * Decides from device nodes and sysfs which paths are serial ports, and why one cannot be used.
 * FindSerialDevices lists the candidates in a steady order; IsSerialDevicePresent checks a single
 * path and also accepts pseudo-terminals, which the listing leaves out; DeviceAccessProblem builds
 * on that check and adds the permissions. No tty is opened for this, so a port held elsewhere is
 * judged like a free one.
 */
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
bool isPtySlaveMajor(unsigned major) {
    return major >= 136 && major <= 143;
}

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

// Splits ttyUSB10 into stem ttyUSB and index 10, in group 1, so it sorts after ttyUSB2, where
// plain text order would put it before. A name without digits gets index -1 and precedes its
// numbered kin.
SortKey sortKey(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(.*?)(\\d*)$"));
    const auto m = re.match(name);
    const QString stem = m.captured(1);
    const QString digits = m.captured(2);
    // Twelve digits fit a qint64, so a long number cannot overflow; names that tie on the index
    // are ordered by their full text.
    const qint64 index = digits.isEmpty() ? -1 : digits.left(12).toLongLong();
    int group = 3;
    if (stem == QLatin1String("ttyS"))
        group = 0;
    else if (stem == QLatin1String("ttyUSB"))
        group = 1;
    else if (stem == QLatin1String("ttyACM"))
        group = 2;
    return {group, stem, index, name};
}

}  // namespace

QStringList FindSerialDevices(const QString& devDir, const QString& sysDir) {
    const QDir classDir(sysDir + "/class/tty");
    if (!classDir.exists()) return {};
    std::vector<SortKey> found;
    const QStringList names = QDir(devDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Virtual consoles have no device link in sysfs and are dropped here.
        if (!QFileInfo::exists(classDir.filePath(name + "/device"))) continue;
        if (isTtySName(name) && !hasUart(sysDir, name)) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(devDir + "/" + name).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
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
    // Without this sysfs tree the kind cannot be checked, and any character device passes.
    if (!QFileInfo::exists(sysDir + "/dev/char")) return true;
    const QString node = sysDir + QStringLiteral("/dev/char/%1:%2").arg(maj).arg(minor(st.st_rdev));
    // For a ttyUSB0 numbered 188:0 the subsystem link leads to a folder named tty; /dev/null, 1:3,
    // belongs to mem and is refused.
    const QString subsystem = QFileInfo(node + "/subsystem").canonicalFilePath();
    if (!subsystem.endsWith(QLatin1String("/tty"))) return false;
    // The kernel's name, taken from sysfs, lets the UART check work for a path that is a link
    // under another name.
    const QString name = QFileInfo(QFileInfo(node).canonicalFilePath()).fileName();
    return !isTtySName(name) || hasUart(sysDir, name);
}

PortProblem DeviceAccessProblem(const QString& path, const QString& sysDir) {
    const QByteArray native = QFile::encodeName(path);
    PortProblem p;
    p.Path = path;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        p.Fault = PortFault::Missing;
        return p;
    }
    if (!S_ISCHR(st.st_mode) || !IsSerialDevicePresent(path, sysDir)) {
        p.Fault = PortFault::NotSerial;
        return p;
    }
    // The effective user decides, as it does for open().
    if (::euidaccess(native.constData(), R_OK | W_OK) != 0) {
        p.Fault = PortFault::NoPermission;
        p.Group = QStringLiteral("dialout");
        if (const struct group* g = ::getgrgid(st.st_gid))
            p.Group = QString::fromLocal8Bit(g->gr_name);
        else
            p.Group = QString::number(st.st_gid);
        p.GroupIsRoot = st.st_gid == 0;
        // The group needs both bits: mode 0660 gives true, 0640 false.
        p.GroupMayUse = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    }
    return p;
}
