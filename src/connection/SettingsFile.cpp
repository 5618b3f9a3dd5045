/*
 * Reads the stored interface settings into Shared and the SettingsTarget, and writes them back as
 * ten lines of text. A line is known by its position and must also begin with its key, so reader
 * and writer have to keep the same order. readSettingsFile checks the file before readSettings
 * changes any setting; if the file is absent or unusable, it sets Autoscan to 1 so that the drives
 * are searched for. A single bad value does not stop the reading but adds a notice. Before
 * writing, prepareDrivesForWrite makes sure there is a drive to store.
 */
#include "connection/SettingsFile.h"

#include "util/FileLookup.h"

#include "texts/TextLines.h"
#include "util/AtomicWrite.h"
#include "util/Cp1252.h"
#include "util/FileErrorText.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Reading and writing both check against this list: a rate that is not in it becomes 19200 either
// way.
constexpr int kSupportedRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

bool isSupportedRate(int rate) {
    return std::find(std::begin(kSupportedRates), std::end(kSupportedRates), rate) != std::end(kSupportedRates);
}

// Status poll base per rate, 0 for a rate outside the table.
int pollBase(int rate) {
    switch (rate) {
    case 1200: return 800;
    case 2400: return 400;
    case 4800: return 300;
    case 9600: return 250;
    case 19200: return 200;
    case 38400:
    case 57600:
    case 115200: return 100;
    default: return 0;
    }
}

// The value after key, or nothing when the line does not begin with it.
std::optional<QByteArray> valueOf(const QByteArray& line, const char* key) {
    // Case and position count, so "autoscan=1" or a leading blank gives nothing. A key with
    // nothing after it gives an empty value, which is not the same as nothing.
    if (!line.startsWith(key)) return std::nullopt;
    return line.mid(qstrlen(key));
}

// A number where the file needs one: said when it is none.
void noteMalformed(const QByteArray& line, const textfile::Decimal& d, QStringList* notices) {
    if (d.wellFormed || !notices) return;
    const QString shown = cp1252::decode(line);
    *notices << QStringLiteral("%1: keine Zahl, die Einstellung bleibt wie sie war / "
                               "%1: not a number, the setting stays as it was")
                    .arg(shown);
}

constexpr const char* kKeys[] = {"Autoscan=", "COMPort=", "Baudrate=",   "Hardwarehandshake=", "Anzahl DRIX=",
                                 "DRIXNr=",   "RS485=",   "DRIX_HILFE=", "DRIX_HELP="};

// Some line 2 to 10 begins with its key: the file holds settings at all.
bool holdsAnySetting(const QByteArray& fileBytes) {
    textfile::LineReader reader(fileBytes);
    reader.read();
    for (const char* key : kKeys)
        if (reader.read().startsWith(key)) return true;
    return false;
}

QString searchedInstead() {
    return QStringLiteral("\nDie DRIX werden stattdessen gesucht. / The drives are searched for instead.");
}

// Needs DriveCount set beforehand, as it limits how many addresses are taken. The list can only
// lower that count, not raise it.
void readAddressList(const QByteArray& list, Shared& s, SettingsTarget& t) {
    qsizetype from = 0;
    for (int n = 1; n <= s.DriveCount; ++n) {
        const qsizetype comma = list.indexOf(',', from);
        const bool last = comma < 0;
        const QByteArray piece = last ? list.mid(from) : list.mid(from, comma - from);
        // The loop condition reads DriveCount again, so this also ends the loop: a count of 4 with
        // the list "3,7" leaves two drives.
        if (last) s.DriveCount = n;
        const textfile::Decimal address = textfile::readDecimal(piece);
        if (!address.wellFormed) {
            // The addresses before the bad one stay valid, those after it are given up: a bad
            // third entry leaves two drives.
            s.DriveCount = n - 1;
            break;
        }
        if (address.value == 200) s.Address200Present = true;
        s.DriveAddresses[n] = address.value;
        s.DriveAddress = QByteArray::number(address.value);
        t.addAddressChoice(QString::number(address.value));
        from = comma + 1;
    }
    // Address 0 in first place is taken as 1; storedDriveAddress does the same, so both name the
    // same drive.
    if (s.DriveCount > 0 && s.DriveAddresses[1] == 0) {
        s.DriveAddresses[1] = 1;
        t.addAddressChoice(QStringLiteral("1"));
    }
    // The loop left the last address here; the first drive is to be the current one.
    s.DriveAddress = QByteArray::number(s.DriveAddresses[1]);
    t.showComboBox1(QString::fromLatin1(s.DriveAddress));
}

void deriveTimers(const Shared& s, int rememberedRate, SettingsTarget& t) {
    // At least one, so that an unknown number of drives does not give intervals of 0.
    const int drives = std::max(s.DriveCount, 1);
    if (s.DriveCount > 1) t.setTimerInterval(SettingsTarget::Timer::AddressProbe, s.DriveCount * 500);
    // The rate from the file comes first, then the one the port is set to, then 19200. Three
    // drives at 9600 baud give a status poll of 250 * 3 = 750, 6000 for list and watchdog, and
    // 1500 for the address probe.
    int base = pollBase(rememberedRate);
    if (base == 0) base = pollBase(t.baudrate());
    if (base == 0) base = pollBase(19200);
    t.setTimerInterval(SettingsTarget::Timer::StatusPoll, base * drives);
    t.setTimerInterval(SettingsTarget::Timer::ListLoad, drives * 2000);
    t.setTimerInterval(SettingsTarget::Timer::ConnectionWatchdog, drives * 2000);
}

}

void readSettings(const QByteArray& fileBytes, Shared& s, SettingsTarget& t, QStringList* notices) {
    textfile::LineReader reader(fileBytes);
    reader.read();  // heading

    const QByteArray line2 = reader.read();
    if (const auto v = valueOf(line2, "Autoscan=")) {
        // Any value but 1 counts as 0, as does a missing line, and the stored connection is then
        // used.
        s.Autoscan = textfile::readDecimal(*v).value == 1 ? 1 : 0;
    } else {
        s.Autoscan = 0;
    }

    const QByteArray line3 = reader.read();
    const QByteArray line4 = reader.read();
    const QByteArray line5 = reader.read();
    const QByteArray line6 = reader.read();
    const QByteArray line7 = reader.read();
    const QByteArray line8 = reader.read();
    const QByteArray line9 = reader.read();
    const QByteArray line10 = reader.read();

    if (s.Autoscan == 0) {
        bool portRead = false;
        if (const auto v = valueOf(line3, "COMPort=")) {
            const textfile::Decimal d = textfile::readDecimal(*v);
            // Set before the notice is built, which asks the target for its port and so names the
            // one really in use.
            t.setComPort(d.value);
            if (!d.wellFormed && notices)
                *notices << QStringLiteral("%1: keine Zahl, COM%2 wird verwendet / %1: not a number, COM%2 is used")
                                .arg(cp1252::decode(line3))
                                .arg(t.comPort());
            s.InterfaceText = QStringLiteral("COM%1:").arg(t.comPort());
            portRead = true;
        }

        int rememberedRate = 0;
        if (const auto v = valueOf(line4, "Baudrate=")) {
            // Kept as it stands in the file, even if unsupported: pollBase then gives 0 and
            // deriveTimers turns to the port's own rate.
            rememberedRate = textfile::readDecimal(*v).value;
            t.setBaudrate(isSupportedRate(rememberedRate) ? rememberedRate : 19200);
            if (!isSupportedRate(rememberedRate) && notices)
                *notices << QStringLiteral("%1: keine \u00dcbertragungsrate der DRIX, 19200 Baud werden verwendet / "
                                           "%1: not a rate the drives run at, 19200 baud is used")
                                .arg(cp1252::decode(line4));
            // Without a COMPort line the text still holds what was there before, and the rate
            // would be appended to that.
            if (!portRead) s.InterfaceText = QStringLiteral("COM%1:").arg(t.comPort());
            s.InterfaceText += cp1252::decode(*v) + QStringLiteral(" Baud - address ");
        }

        if (const auto v = valueOf(line5, "Hardwarehandshake=")) {
            const textfile::Decimal d = textfile::readDecimal(*v);
            noteMalformed(line5, d, notices);
            if (d.wellFormed) t.setHandshakeRtsCts(d.value == 1);
        }

        if (!line6.isEmpty()) {
            if (const auto v = valueOf(line6, "Anzahl DRIX=")) {
                const textfile::Decimal d = textfile::readDecimal(*v);
                noteMalformed(line6, d, notices);
                // DriveAddresses has room for kMaxDrives entries after entry 0, so a larger count
                // is cut down here.
                if (d.wellFormed) s.DriveCount = std::min(d.value, kMaxDrives);
            }
            deriveTimers(s, rememberedRate, t);
        }

        if (const auto v = valueOf(line7, "DRIXNr=")) readAddressList(*v, s, t);

        if (const auto v = valueOf(line8, "RS485=")) {
            const textfile::Decimal d = textfile::readDecimal(*v);
            noteMalformed(line8, d, notices);
            if (d.wellFormed) s.RS485Mode = d.value == 1;
        }
    }

    if (const auto v = valueOf(line9, "DRIX_HILFE=")) s.HelpFileGerman = cp1252::decode(*v);
    if (const auto v = valueOf(line10, "DRIX_HELP=")) s.HelpFileEnglish = cp1252::decode(*v);
}

SettingsReadResult readSettingsFile(const QString& path, Shared& s, SettingsTarget& t) {
    SettingsReadResult result;
    QFile file(path);
    // Without stored settings there is nothing to connect to directly: search.
    if (!file.exists()) {
        s.Autoscan = 1;
        return result;
    }
    result.fileFound = true;
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (!file.open(QIODevice::ReadOnly)) {
        s.Autoscan = 1;
        result.error = fileReadErrorText(shown, file.errorString()) + searchedInstead();
        return result;
    }
    // Ten short lines are all that is read: a far larger file is not held whole.
    const QByteArray bytes = file.read(kSettingsFileReadLimit);
    // Checked before the content, since a failed read can return few bytes or none, which would
    // then be reported as a file without settings.
    if (file.error() != QFileDevice::NoError) {
        s.Autoscan = 1;
        result.error = fileReadErrorText(shown, file.errorString()) + searchedInstead();
        return result;
    }
    // A file that is no settings file is no stored interface either: as
    // without a file, the drives are searched for, and the user is told.
    if (bytes.contains('\0')) {
        // Text saved as UTF-16 ends up here too, as its plain letters carry zero bytes.
        s.Autoscan = 1;
        result.error =
            QStringLiteral("%1 ist keine Textdatei (besch\u00e4digt?) / %1 is not a text file (damaged?)").arg(shown) +
            searchedInstead();
        return result;
    }
    if (!holdsAnySetting(bytes)) {
        s.Autoscan = 1;
        result.error =
            QStringLiteral("%1 enth\u00e4lt keine der Einstellungen (Zeile 2 beginnt nicht mit \"Autoscan=\") / "
                           "%1 holds none of the settings (line 2 does not begin with \"Autoscan=\")")
                .arg(shown) +
            searchedInstead();
        return result;
    }
    QStringList notices;
    readSettings(bytes, s, t, &notices);
    // Notices are no error: the file was used, and the path in front tells the user where to
    // correct it.
    if (!notices.isEmpty()) result.notice = shown + QStringLiteral(": ") + notices.join(QStringLiteral("; "));
    return result;
}

QString settingsFilePath() {
    return writableConfigFile(QString::fromLatin1(kSettingsFileName));
}

QString settingsReadPath() {
    return readableConfigFile(QString::fromLatin1(kSettingsFileName));
}

QByteArray storedDriveAddress(const QByteArray& fileBytes) {
    textfile::LineReader reader(fileBytes);
    for (int line = 1; line < 7; ++line) reader.read();
    const auto list = valueOf(reader.read(), "DRIXNr=");
    if (!list) return {};
    const qsizetype comma = list->indexOf(',');
    const textfile::Decimal first = textfile::readDecimal(comma < 0 ? *list : list->left(comma));
    if (!first.wellFormed) return {};
    return QByteArray::number(first.value == 0 ? 1 : first.value);
}

QByteArray storedDriveAddressOfFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as one without an address.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return storedDriveAddress(file.read(kSettingsFileReadLimit));
}

int storedBaudrate(int rate) {
    return isSupportedRate(rate) ? rate : 19200;
}

void prepareDrivesForWrite(Shared& s) {
    // With no drive found, the current address is stored as the only drive, so that the count in
    // the file and its address list agree.
    if (s.DriveCount <= 0) {
        s.DriveCount = 1;
        s.DriveAddresses[1] = textfile::readDecimal(s.DriveAddress).value;
    }
}

QByteArray settingsFileText(const Shared& s, const SerialSettingsValues& port) {
    const int drives = std::min(s.DriveCount, kMaxDrives);
    QString addresses;
    if (drives < 2) {
        addresses = QString::number(s.DriveAddresses[1]);
    } else {
        // Each address is followed by a comma, also the last: 3 and 7 give "3,7,". readAddressList
        // stops at the count from the line before, so the final comma does not start a third
        // address.
        for (int n = 1; n <= drives; ++n) addresses += QString::number(s.DriveAddresses[n]) + QLatin1Char(',');
    }
    // readSettings finds each value by its line, so a new line can only go at the end. Autoscan is
    // written as 0, which makes the next start use the stored connection instead of searching.
    const QStringList lines = {
        QStringLiteral("DRIX Schnittstellendaten:"),
        QStringLiteral("Autoscan=0"),
        QStringLiteral("COMPort=") + QString::number(port.comPort),
        QStringLiteral("Baudrate=") + QString::number(storedBaudrate(port.baudrate)),
        QStringLiteral("Hardwarehandshake=") + (port.handshakeRtsCts ? QLatin1Char('1') : QLatin1Char('0')),
        QStringLiteral("Anzahl DRIX=") + QString::number(s.DriveCount),
        QStringLiteral("DRIXNr=") + addresses,
        QStringLiteral("RS485=") + (s.RS485Mode ? QLatin1Char('1') : QLatin1Char('0')),
        QStringLiteral("DRIX_HILFE=") + s.HelpFileGerman,
        QStringLiteral("DRIX_HELP=") + s.HelpFileEnglish,
    };
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return cp1252::encode(text);
}

QString writeSettingsFile(const QString& path, Shared& s, const SerialSettingsValues& port) {
    // Must come before the text is built, and it changes the caller's Shared, not a copy.
    prepareDrivesForWrite(s);
    return writeFileAtomically(path, settingsFileText(s, port));
}
