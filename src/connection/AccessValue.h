#pragma once
// AccessValue, the installation's access value that every connection writes to
// the controller's parameter 1716. It is kept outside the program:
//   1. environment variable DRIX_ACCESS_VALUE (the value itself), else
//   2. the file named by DRIX_ACCESS_FILE, else
//   3. the first "drix-access.conf" of the configuration folders
//      (util/FileLookup.h): the working folder, the user's configuration
//      folder (where "access.conf" is read too), the installed data folders.
// A file holds the single line "AccessValue=" followed by exactly 8 decimal
// digits (a final line end is allowed). The value never appears in a message.
#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr char kAccessFileName[] = "drix-access.conf";

struct AccessValueResult {
    bool ok = false;
    QByteArray value;      // the 8 digits when ok
    QString source;        // where it came from: the file path or "DRIX_ACCESS_VALUE"
    QString error;         // German / English text for the user when not ok: the
                           // full path, what is wrong, and that P1716 is not written
    bool missing = false;  // nothing configured at all (not an error in what is there)
};

// The 8 digits as they stand, or an error naming what is wrong (never the value).
AccessValueResult parseAccessValue(const QByteArray& value, const QString& source);

// Reads one configuration file of the form above.
AccessValueResult loadAccessValueFile(const QString& path);

// Where the value is looked for after the environment, in order.
QStringList accessValueCandidates(const QStringList& installedDirs);

// Finds and reads the value in the order above, with `installedDirs` last. A
// DRIX_ACCESS_FILE that names a missing file, or a broken file found first,
// is an error, not a reason to look further.
AccessValueResult loadAccessValue(const QStringList& installedDirs);
// The same with this run's installed data folders.
AccessValueResult loadAccessValue();
