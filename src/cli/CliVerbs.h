#pragma once
// What the verbs of drix-cli share: the options of the command line, the
// output streams, and opening a drive and reading its parameter list the
// way `params` does. Each verb beyond the first few lives in a file of its own.
#include "cli/CliLine.h"
#include "cli/ParameterOutput.h"
#include "parameters/ParameterList.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

struct Options {
    QString verb;
    QStringList args;
    int port = 0;
    QString portPath;  // --port given as a device path: its COM number is found once parsed
    int baud = 19200;
    QByteArray address;
    bool rs485 = false;
    bool full = false;
    bool watch = false;
    bool valueOnly = false;  // get --value: the value without its unit
    // The language of the data (descriptions, the texts of status words):
    // English unless --lang says otherwise, so that a script gets the same
    // output from every drive, in a terminal or not. 0: the drive's own.
    int language = 2;
    OutputFormat format = OutputFormat::Text;
    QString logPath;     // --log: the line's traffic, appended
    QString reportPath;  // commission --report
    bool again = false;  // commission --again: drives done before are done again
    QString planLine;    // commission: "N:A,B", the plan's line N and its drives A, B (one process per line)
};

QTextStream& cliOut();
QTextStream& cliErr();
// Reports a usage problem; returns ExitUsage.
int cliUsage(const QString& problem);
// The verb a usage problem points to the help of.
void setUsageVerb(const QString& verb);
// The controller messages to stderr; ExitRefused when there were any.
int reportControllerMessages(const CliLine& line);
// Time for `bytes` to cross the line at `baud`, with room for the drive to think.
int lineTime(int bytes, int baud);
// With --format json, the result of a verb that writes or saves: `fields`,
// "ok" (rc is 0) and the controller's "messages", as one line, once the verb
// ran to its end (rc 0 or 1). Returns rc.
int jsonResult(const Options& o, QJsonObject fields, const CliLine& line, int rc);

// Without --port: the search finds the drive and sets port, rate, bus and
// address; refused (said, ExitUsage) when several drives answer and
// --address names none, ExitNoController when none or not that one answers.
int locateDrive(Options& o);
// locateDrive, then opens the line, loads the texts and makes
// the connection. ExitDone, or the exit code of what failed (reported).
int openDrive(Options& o, CliLine& line);
// openDrive, then the whole parameter list into list.Grid, as read.
int readDriveList(Options& o, CliLine& line, ParameterList& list);

// The COM number of a device given by its path (a by-id link or the device
// itself): the table's entry for the same device, or else the first free
// number, added to the table for this run. 0 when there is no such device.
int portOfPath(const QString& path);

// params save|write|diff FILE.par
int parameterFileVerb(Options& o);
// store: the drive's parameters into its EEPROM.
int storeVerb(Options& o);
