#pragma once
// Parameter description files "Par-dt.ini" (German) and "Par-engl.ini"
// (English): a heading line, then one line per parameter
//   Description:KEY,UNIT
// KEY is the name the controller sends; the third field is the unit, or a
// second key for parameters the controller sends under a short name.
// Data line r fills row r of ParameterDescriptions[language] and the
// language's text of RowDescriptions[r].
#include "core/Shared.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr char kGermanDescriptionFile[] = "Par-dt.ini";
inline constexpr char kEnglishDescriptionFile[] = "Par-engl.ini";
inline constexpr int kDescriptionFieldLength = 50;

struct DescriptionLoadResult {
    bool fileFound = false;
    int rowsRead = 0;   // data lines stored, rows 1..rowsRead
    int errorLine = 0;  // 1-based file line that stopped loading, 0 if none
    QString error;      // German / English text for the user, empty if none
};

// Empties Description, Key and Unit of rows 1 to 200 in both languages
// (Value and row 201 are kept), as before every reload.
void clearDescriptionRows(Shared& s);

// Loads one description file's bytes (Windows-1252) into language 1 or 2.
// Stops at the first empty line; a 202nd data line is an error, rows read stay.
DescriptionLoadResult loadDescriptions(const QByteArray& fileBytes, int language, Shared& s, const QString& fileName);

// As loadDescriptions on a path; a missing file changes nothing and is no error.
DescriptionLoadResult loadDescriptionFile(const QString& path, int language, Shared& s);

// The reload of Sprachauswahl(…, 1): clearDescriptionRows, then Par-dt.ini into
// language 1 and Par-engl.ini into language 2 from startDirectory. Returns the
// error texts to show (none for missing files).
QStringList reloadDescriptionFiles(const QString& startDirectory, Shared& s);
