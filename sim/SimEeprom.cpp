/*
 * Converts between a parameter list with program lines and a small text file, one entry per line,
 * in two marked sections. Both functions return false with a text in error when they fail, and the
 * reader fills a local image first, so the caller's image changes only on full success. Text is
 * Latin-1 in both directions.
 */
#include "SimEeprom.h"

#include <QFile>
#include <QSaveFile>

namespace {
const QByteArray kHeader = "DRIX-SIM-EEPROM 1";
}

bool readSimEeprom(const QString& path, SimEepromImage* image, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    if (f.size() > 1024 * 1024) {
        *error = QStringLiteral("file too large");
        return false;
    }
    QList<QByteArray> lines = f.readAll().split('\n');
    // The writer ends every line with a line feed, so the split leaves one empty element at the
    // end. Only that one goes; other empty lines count as content.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty() || lines.first().trimmed() != kHeader) {
        *error = QStringLiteral("missing header");
        return false;
    }
    SimEepromImage out;
    enum { None, Parameters, Program } section = None;
    for (int i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line == "[parameters]") {
            section = Parameters;
        } else if (line == "[program]") {
            section = Program;
        } else if (section == Parameters) {
            const int eq = line.indexOf('=');
            // Rejects a line without "=" as well as one with an empty name. Only the first "="
            // separates, so "A=1=2" gives the name A and the value "1=2".
            if (eq <= 0) {
                *error = QStringLiteral("line %1 is not name=value").arg(i + 1);
                return false;
            }
            out.parameters.append({QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1))});
        } else if (section == Program) {
            out.program.append(QString::fromLatin1(line));
        } else {
            *error = QStringLiteral("line %1 stands outside a section").arg(i + 1);
            return false;
        }
    }
    *image = out;
    return true;
}

bool writeSimEeprom(const QString& path, const SimEepromImage& image, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    QByteArray data = kHeader + "\n[parameters]\n";
    for (const auto& p : image.parameters) data += p.first.toLatin1() + '=' + p.second.toLatin1() + '\n';
    data += "[program]\n";
    for (const QString& line : image.program) data += line.toLatin1() + '\n';
    f.write(data);
    // QSaveFile replaces the target only here, so a failed save leaves the earlier file in place.
    // Errors from write also surface here.
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}
