#pragma once
// Where the tool's data files are looked for (util/FileLookup.h), and what
// the user is told when one is missing.
#include "util/FileLookup.h"

// Says, in German and English, that `name` was found nowhere and where it
// was looked for.
QString missingDataFileText(const QString& name);
