#pragma once
// The settings file "DRIX.ini": ten lines, each used only when it begins with
// its key (case-sensitive). Windows-1252 with CR LF; LF-only files are read too.
//   DRIX Schnittstellendaten:      heading
//   Autoscan=0|1                   1 = search at start-up
//   COMPort=n
//   Baudrate=1200..115200
//   Hardwarehandshake=0|1          RTS/CTS
//   Anzahl DRIX=n                  number of drives
//   DRIXNr=a[,b,...,]              drive addresses, trailing comma allowed
//   RS485=0|1
//   DRIX_HILFE=name                German help file
//   DRIX_HELP=name                 English help file
#include "core/Shared.h"
#include "connection/SettingsTarget.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr char kSettingsFileName[] = "DRIX.ini";
// Where the settings file is written: DRIX.ini in the working folder when
// there is one there, else in the user's configuration folder
// ($XDG_CONFIG_HOME/drix), so that a tool started from anywhere keeps one.
QString settingsFilePath();
// Where it is read from: as above, then an installed default.
QString settingsReadPath();
// Bytes read from the file at most; its ten lines are far shorter.
inline constexpr qint64 kSettingsFileReadLimit = 1024 * 1024;

struct SettingsReadResult {
    bool fileFound = false;
    // The file could not be used (unreadable, not a text file, none of its
    // settings in it): named by its full path, with what is done instead.
    QString error;
    // Values the file holds that were not taken as they stand, and what is
    // used instead; empty when every value was taken.
    QString notice;
};

// DRIX_ini_file_lesen on the file's bytes. Numbers: leading blanks skipped;
// where a setting needs a well-formed number a malformed one leaves it as it was.
// Decisions beyond the line rules:
//  - "Autoscan=" with a value that is not a plain number: its leading digits
//    count as for every number read ("1x" searches, "ja" or nothing does not).
//  - "Anzahl DRIX=" above 126 is taken as 126, the size of the address table.
//  - The timers are derived with at least one drive, so no interval becomes 0;
//    for a rate outside the table the poll base is that of the rate the port
//    now runs at (200 ms if that is unknown too), so re-reading never multiplies it.
//  - A malformed address (or a missing one) ends the list: DriveCount becomes
//    the number of addresses read before it.
//  - InterfaceText gets the rate only together with "COM<port>:", so a file
//    without a port line cannot make the text grow on every reading.
// notices, when given, gets one text (German / English) for each value not
// taken as it stands: a rate the drives do not run at, a number that is none.
void readSettings(const QByteArray& fileBytes, Shared& s, SettingsTarget& t, QStringList* notices = nullptr);

// DRIX_ini_file_lesen on a path: a missing file sets Autoscan to 1 (search)
// and changes nothing else; an unreadable one, one that is not a text file
// and one holding none of the settings do the same and say so in `error`.
SettingsReadResult readSettingsFile(const QString& path, Shared& s, SettingsTarget& t);

// The first drive address on line 7 ("DRIXNr="), whatever line 2 says: the
// address that a search which found nothing leaves for the reconnect probe.
// Empty when the line is missing or its first address is not a well-formed
// number; 0 gives "1", as reading the file does.
QByteArray storedDriveAddress(const QByteArray& fileBytes);
// The same of the file at path; empty when it is missing or unreadable.
QByteArray storedDriveAddressOfFile(const QString& path);

struct SerialSettingsValues {
    int comPort = 0;
    int baudrate = 19200;
    bool handshakeRtsCts = false;
};

// The rate written to the file: one of the eight supported rates as it is,
// any other as 19200, the rate the reader will set for it.
int storedBaudrate(int rate);

// Step 1 of writing: with no drive known, drive 1 is the number in DriveAddress.
void prepareDrivesForWrite(Shared& s);

// The ten lines of the file (CR LF, Windows-1252) for the current state.
QByteArray settingsFileText(const Shared& s, const SerialSettingsValues& port);

// The file part of DRIX_ini_file_schreiben: prepareDrivesForWrite, then
// replaces the file atomically (an interrupted write leaves the old file
// whole). Returns an error text for the user, empty on success.
QString writeSettingsFile(const QString& path, Shared& s, const SerialSettingsValues& port);
