#pragma once
// The widget-free rules of the device search: recognising the controllers'
// answers to the probes, the address query and the version query, ordering the
// addresses found and choosing the drives that need parameter 1127.
#include "core/Shared.h"

#include <QByteArray>
#include <QList>
#include <array>

// Scan answer test: a controller answers when the reply holds "ok" and either
// the echo of the probe ("#") or the short probe was sent (alternateProbe),
// which needs no echo. A reply without "#" to the long probe is ignored.
bool scanAnswerFound(const QByteArray& searchReply, bool alternateProbe);

// Address-query test: true when rxText holds a complete acknowledgement of
// "#" + driveAddress (echo, CR LF, ok0..ok4 or ok, LF CR), or "P1050=", or in
// RS-485 mode a bare LF ok LF CR; and it holds LF CR; and it names
// driveAddress unless in RS-485 mode.
bool addressQueryComplete(const QByteArray& rxText, const QByteArray& driveAddress, bool rs485Mode);

// The addresses in the answers to "#*P1050?", in the order received: for each
// "=" the number up to the following LF CR, low 8 bits only (300 gives 44).
// Always at least one: an empty answer gives one drive at 0. An answer cut
// off before its LF CR is read to the end of the text and ends the list;
// at most kMaxDrives addresses are taken.
QList<int> parseAddressAnswer(const QByteArray& rxText);

// Orders DriveAddresses 1..count by exchanges: entries p and j (p < j) swap
// when entry p is greater or entry j is 200; so 7,200,3 gives 3,200,7.
void orderDriveAddresses(std::array<int, kMaxDrives + 1>& addresses, int count);

// Steps 2 and 3 of the address query: appends the answer's addresses after
// DriveCount (sets Address200Present for a 200) and orders the list.
void takeAddressAnswer(Shared& s, const QByteArray& rxText);

struct VersionDate {
    bool complete = false;  // "Version" and a CR after its date have arrived
    int dateNumber = 0;
};
// The date number of a version answer "Version" + one character + six digits
// + CR: characters 3-4, 1-2 and 5-6 of the digits, in that order, as one
// decimal number ("Version 121005\r" gives 101205). Not complete while the CR
// after the date is missing; wait for more text then.
VersionDate versionDateNumber(const QByteArray& rxText);

// Date numbers below 51203 or from 990000 on are firmware that lacks 1127.
bool isOldFirmware(int dateNumber);

// FirmwareDates: entry k is the date number of drive k; entry 0 the drive count.
using FirmwareDateTable = std::array<int, kMaxDrives + 1>;

struct FirmwareFinish {
    QList<int> p1127Addresses;  // drives that get "P1127=1", in list order
    int doneAddress = 0;        // address of the closing rkSearchDone probe
};
// After the version pass with some old firmware seen: every current drive
// gets "P1127=1"; the closing probe goes to the last of them, or to the last
// drive of the list when none is current.
FirmwareFinish planFirmwareFinish(const FirmwareDateTable& dates, const Shared& s);
