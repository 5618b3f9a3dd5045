/*
 * Reads the raw replies of the device search and keeps the resulting drive list in order. Replies
 * are judged complete first, then parsed, and the addresses are added to Shared, where the list
 * starts at entry 1. The version dates, kept under the same index as the addresses, then decide
 * which drives get parameter 1127.
 */
#include "connection/SearchReplies.h"

#include "texts/TextLines.h"

#include <algorithm>
#include <utility>

bool scanAnswerFound(const QByteArray& searchReply, bool alternateProbe) {
    return searchReply.contains("ok") && (searchReply.contains('#') || alternateProbe);
}

bool addressQueryComplete(const QByteArray& rxText, const QByteArray& driveAddress, bool rs485Mode) {
    static const char* const kAcks[] = {"ok0", "ok1", "ok2", "ok3", "ok4", "ok"};
    bool answered = rxText.contains("P1050=");
    for (const char* ack : kAcks) {
        if (answered) break;
        if (rxText.contains("#" + driveAddress + "\r\n" + ack + "\n\r"))
            answered = true;
        else if (rs485Mode && rxText.contains(QByteArray("\n") + ack + "\n\r"))
            answered = true;
    }
    return answered && rxText.contains("\n\r") && (rxText.contains(driveAddress) || rs485Mode);
}

QList<int> parseAddressAnswer(const QByteArray& rxText) {
    QList<int> addresses;
    // No value line at all: the answer was lost, which is not a drive at 0.
    if (!rxText.contains('=')) return addresses;
    QByteArray copy = rxText;
    do {
        const qsizetype eq = copy.indexOf('=');
        const qsizetype end = copy.indexOf("\n\r", eq < 0 ? 0 : eq);
        // Without a closing LF CR, end is -1 and the number runs to the end of the text.
        const qsizetype from = eq + 1;
        const QByteArray number = end < 0 ? copy.mid(from) : copy.mid(from, end - from);
        // Only the low 8 bits count, so the digits are accumulated modulo 256.
        qsizetype i = 0;
        while (i < number.size() && (number.at(i) == ' ' || number.at(i) == '\t')) ++i;
        int value = 0;
        // Masking at each digit keeps a long run of digits from overflowing the int: 300 goes 3,
        // 30, 300 and becomes 44.
        for (; i < number.size() && number.at(i) >= '0' && number.at(i) <= '9'; ++i)
            value = (value * 10 + (number.at(i) - '0')) & 0xFF;
        addresses.append(value);
        if (end < 0) break;
        // The "=" goes with its answer, so the next pass finds a later one and the loop ends.
        copy.remove(0, end + 2);
    } while (copy.contains('=') && addresses.size() < kMaxDrives);
    return addresses;
}

void orderDriveAddresses(std::array<int, kMaxDrives + 1>& a, int count) {
    count = std::min(count, kMaxDrives);
    // 7,200,3 becomes 200,7,3, then 3,7,200, and in the second round 3,200,7. Entry 0 is not
    // touched.
    for (int p = 1; p < count; ++p)
        for (int j = p + 1; j <= count; ++j)
            if (a[p] > a[j] || a[j] == 200) std::swap(a[p], a[j]);
}

void takeAddressAnswer(Shared& s, const QByteArray& rxText) {
    for (int address : parseAddressAnswer(rxText)) {
        // The list may already hold drives from earlier answers, so the limit is checked again
        // here.
        if (s.DriveCount >= kMaxDrives) break;
        ++s.DriveCount;
        s.DriveAddresses[s.DriveCount] = address;
        if (address == 200) s.Address200Present = true;
    }
    orderDriveAddresses(s.DriveAddresses, s.DriveCount);
}

VersionDate versionDateNumber(const QByteArray& rxText) {
    VersionDate d;
    const qsizetype word = rxText.indexOf("Version");
    if (word < 0) return d;
    // The date starts after the word and the one character that follows it.
    const QByteArray rest = rxText.mid(word + 8);
    if (!rest.contains('\r')) return d;
    d.complete = true;
    // The number is digits 3-4, then 1-2, then 5-6 of the date; a short date
    // gives fewer.
    d.dateNumber = textfile::readDecimal(rest.mid(2, 2) + rest.mid(0, 2) + rest.mid(4, 2)).value;
    return d;
}

bool isOldFirmware(int dateNumber) {
    return dateNumber < 51203 || dateNumber >= 990000;
}

FirmwareFinish planFirmwareFinish(const FirmwareDateTable& dates, const Shared& s) {
    FirmwareFinish plan;
    const int count = std::min(s.DriveCount, kMaxDrives);
    for (int k = 1; k <= count; ++k)
        if (!isOldFirmware(dates[k])) plan.p1127Addresses.append(s.DriveAddresses[k]);
    // With no drive at all, max keeps the index on entry 1 instead of the unused entry 0.
    plan.doneAddress =
        plan.p1127Addresses.isEmpty() ? s.DriveAddresses[std::max(count, 1)] : plan.p1127Addresses.last();
    return plan;
}
