#pragma once
// The table from port number ("COM" + n) to device path. Explicit entries
// come from the DRIX_PORTS variable ("COM7=/dev/ttyUSB0,COM9=/tmp/drix/sim0")
// and from ports.ini (one COMn=path a line); every other serial device present
// gets the lowest free number, and keeps it for the rest of the run. An
// explicit entry may also name a network port (RemoteAddress.h).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

constexpr int kMaxPortNumber = 99;

struct PortMapping {
    int Number = 0;
    QString Path;
    QString Origin;  // where the entry was written, for warnings
};

// "COM7=/dev/ttyUSB0,COM9=/tmp/drix/sim0". A bare device name ("ttyUSB0")
// is taken from deviceDir. Malformed or repeated entries are left out, each
// with a warning naming it.
QList<PortMapping> ParsePortsVariable(const QString& value, const QString& deviceDir, QStringList& warnings);
// One entry a line; blank lines and lines starting with ';' or '#' are skipped.
QList<PortMapping> ParsePortsFile(const QString& text, const QString& fileName, const QString& deviceDir,
                                  QStringList& warnings);
// Joins the variable's entries and the file's; the variable wins where both
// name the same number or the same path.
QList<PortMapping> MergePortMappings(const QList<PortMapping>& first, const QList<PortMapping>& second,
                                     QStringList& warnings);

// All the table's warnings as one message: how many, the first `named` of
// them, and how many more. Empty when there are none. A file full of bad
// lines is one message, not one per line.
QString PortTableWarningText(const QStringList& warnings, int named = 3);

class PortTable {
public:
    void setExplicit(const QList<PortMapping>& entries);
    // Numbers the devices present (paths in their stable order) that no
    // explicit entry names. Returns warnings for devices left without a number.
    QStringList assign(const QStringList& presentDevices);
    QString pathOf(int number) const;
    bool isExplicit(int number) const { return m_explicit.contains(number); }
    QMap<int, QString> entries() const;  // explicit and assigned, by number

private:
    QMap<int, QString> m_explicit;
    QMap<QString, int> m_assigned;  // device path -> number, kept for the run
    QStringList m_present;
};
