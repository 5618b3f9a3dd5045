#pragma once
// AccessValue, the installation's access value that every connection writes to
// the controller's parameter 1716. It is kept outside the program:
//   1. environment variable DRIX_ACCESS_VALUE (the value itself), else
//   2. the file named by DRIX_ACCESS_FILE, else
//   3. "drix-access.conf" in the working directory, else
//   4. ~/.config/drix/access.conf.
// A file holds the single line "AccessValue=" followed by exactly 8 decimal
// digits (a final line end is allowed). The value never appears in a message.
#include <QByteArray>
#include <QString>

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

// Finds and reads the value in the order above. A DRIX_ACCESS_FILE that names
// a missing file is an error, not a reason to look further.
AccessValueResult loadAccessValue();
