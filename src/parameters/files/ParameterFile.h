#pragma once
// Parameter files "*.par": Windows-1252 text, lines ended by CR LF. Line 1 is
// the header "DRIX-Parameter"; each further line is one grid row:
//   description ":" name "=" value [" [" unit "]"]
// The bracketed unit is written only when the row has a unit text.
#include "core/Shared.h"
#include "parameters/ParamGrid.h"
#include "texts/TextLines.h"

#include <QByteArray>
#include <QString>

namespace params {

inline constexpr char kParameterFileHeader[] = "DRIX-Parameter";
// Rows a file may fill; further lines are not read.
inline constexpr int kParameterFileRows = 200;
// A parameter file is a few tens of kilobytes; anything far larger is not one.
inline constexpr qint64 kParameterFileMaxBytes = textfile::kMaxFileBytes;

struct ParameterFileRow {
    QString description;
    QString name;
    QString unit;
    QString value;
    bool operator==(const ParameterFileRow&) const = default;
};

// The line of one row (without CR LF).
QString parameterFileLine(const ParameterFileRow& row);

// One row line taken apart. The description ends at the ":" that is followed
// by a name and "=", so a description holding ":" or "=" comes back whole; a
// unit is the text in the brackets. Blanks that end the value (the one before
// "[", or any at the line's end) separate, and are not part of it; a unit
// written after the value without brackets stays in the value, which the
// transfer then refuses as no number. A line without ":" has an empty
// description, one without "=" an empty name and the rest as its value.
ParameterFileRow parseParameterFileLine(const QString& line);

// The whole file for grid rows 1 to paramRowCount - 1, ending after the last
// row whose next row has an empty description. A row with neither a unit nor
// a description is not written.
QByteArray parameterFileText(const ParamGrid& grid, int paramRowCount);

// The file name as Label7 shows it: 27 characters or more become "\..." and
// the last 26.
QString fileNameLabel(const QString& path);

// Filter of the open and save dialogs; `allFilesText` is text 75.
QString parameterFileFilter(const QString& allFilesText);

// Writes the file atomically. Returns an error text for the user, empty on
// success; on failure, or when the list holds no parameter, the old file is
// unchanged. Text that loading would refuse (a character without a
// Windows-1252 form, a control character, a line too long) is not saved, and
// the error names its line.
QString saveParameterFile(const QString& path, const ParamGrid& grid, int paramRowCount);

struct ParameterFileLoad {
    enum Status { Loaded, NotParameterFile, Unreadable };
    Status status = Unreadable;
    QString error;      // Unreadable: a text for the user naming the file (and the line)
    int errorLine = 0;  // Unreadable because damaged: the line (1-based) where it breaks
    int rows = 0;       // Loaded: rows filled, 1..rows
    QString notice;     // Loaded, but lines were left: names the first of them
};

// Loading a file's bytes into the list. A file whose first line does not
// begin with the header changes nothing (NotParameterFile; the window shows
// text 77), nor does a damaged one (Unreadable, textfile::findDamage: binary,
// a control character, a line too long, the last line without its line end).
// Otherwise: every grid row is emptied, up to 200 lines fill rows 1.. (lines
// beyond are named in the notice), a row named "P265" sets Language (1 for
// the value "0", else 2), ParamRowCount and the grid's row count := rows + 1,
// the rows are stored in ParameterDescriptions (the current language's plane
// takes the descriptions from the file), BasicViewSelected := false. The
// window then applies the language (Sprachauswahl(Language, 0)), which also
// picks the help file. fileName names the file in the texts.
ParameterFileLoad applyParameterFile(const QByteArray& bytes, ParamGrid& grid, Shared& s,
                                     const QString& fileName = QString());

// applyParameterFile on a path. A file that cannot be read, or is larger than
// kParameterFileMaxBytes, is Unreadable and changes nothing.
ParameterFileLoad loadParameterFile(const QString& path, ParamGrid& grid, Shared& s);

}
