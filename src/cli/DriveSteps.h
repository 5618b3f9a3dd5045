#pragma once
// The steps the verbs take on a drive whose line is open and connected: the
// verbs of one step take one, commissioning takes them in turn on each drive.
// What goes wrong is said (CliLine::say) as the verbs say it; each returns
// ExitDone or the exit code of what failed.
#include "cli/CliVerbs.h"
#include "parameters/ParamGrid.h"
#include "program/ProgramFile.h"

#include <QList>
#include <QString>
#include <memory>

// A parameter file loaded the way the window loads it, into a list of its own.
struct LoadedParameterFile {
    std::unique_ptr<Shared> s = std::make_unique<Shared>();
    ParamGrid grid;
    int rows = 0;
    bool linesLeft = false;  // lines beyond the 200 rows a list holds
};
// ExitFile when the file cannot be read or is no parameter file.
int loadParameterFile(const QString& path, LoadedParameterFile& file);

// The file's rows to the drive, under the transfer's rules (status rows, the
// address and the outputs left out, rows that could carry a second command
// refused). ExitRefused when the drive refused a row or the file had rows
// that were not written; `written`: the rows sent.
int writeParameterRows(CliLine& line, const LoadedParameterFile& file, const QByteArray& address, int baud,
                       int* written = nullptr);

// A row that differs: the value asked for and the one found (`missing`: the
// drive's list has no such row).
struct DifferingValue {
    QString row, expected, found;
    bool missing = false;
};
// Values that read as the same number are the same ("1" and "1.0").
bool sameValue(const QString& a, const QString& b);
// The rows a write of `file` sends whose value the drive's list (as read
// into `driveGrid`, every row shown) does not hold.
QList<DifferingValue> differingRows(const ParamGrid& driveGrid, int driveRowCount, const LoadedParameterFile& file);

// The program file checked before the line is used: ExitFile when damaged,
// ExitRefused when a line may not go out (nothing is sent then).
// `linesLeftOut`: lines after the program's end, which are not written.
int checkProgramFile(const QString& path, program::ProgramFileLoad& file, bool& linesLeftOut);
// The checked file's program into the drive; Ctrl-C ends program entry with
// "quit" and returns ExitInterrupted.
int writeProgram(CliLine& line, const QString& path, const program::ProgramFileLoad& file, bool linesLeftOut);
// The drive's program as its listing gives it, line by line.
int readProgram(CliLine& line, QString& text, const QString& goingTo);
// The lines the drive lists after a write of `editorText`: those the
// download sends, "IF RUN" as the listing gives it.
QStringList programLinesAsListed(const QString& editorText);

// The drive keeps its current parameters in its EEPROM (psave).
int storeParameters(CliLine& line, const QByteArray& address, int baud);

// One parameter's value as the drive gives it ("1000 mA").
int queryParameter(CliLine& line, const QByteArray& address, int number, int baud, QByteArray& value);

// The list of a drive already connected (openDrive), into list.Grid, as read.
int readConnectedDriveList(Options& o, CliLine& line, ParameterList& list);
