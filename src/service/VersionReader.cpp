#include "service/VersionReader.h"

VersionAnswer readVersionAnswer(const QByteArray& rxText, bool rs485) {
    VersionAnswer a;
    QByteArray copy = rxText;
    if (!rs485) {
        const int cr = copy.indexOf('\r');
        if (cr >= 0) copy.remove(0, cr + 1);
    }
    if (!copy.contains('\r') || copy.size() <= 14) return a;
    const int at = copy.indexOf("Version");
    if (at < 0) return a;
    QByteArray line = copy.mid(at, 15);
    const int cr = line.indexOf('\r');
    if (cr < 0) return a;
    line.remove(cr, 1);
    a.complete = true;
    a.labelText = QString::fromLatin1(line);
    // Date digits DDMMYY are joined as YYMMDD so that the number grows with the date.
    const QByteArray joined = line.mid(10, 2) + line.mid(8, 2) + line.mid(12, 2);
    bool ok = false;
    int v = joined.toInt(&ok);
    // A date has no sign: "-" in the digits' place is noise, not a date before any other.
    if (!ok || v < 0) {
        // Leading digits count, as the controller's own number reader does.
        int digits = 0;
        while (digits < joined.size() && joined[digits] >= '0' && joined[digits] <= '9') ++digits;
        v = joined.left(digits).toInt();
    }
    a.P1028Text = (v >= 30202 && v < 990000) ? "40" : "8";
    a.FirmwareVersion = v > 990000 ? 0 : v;
    a.ExtendedFirmware = joined.size() >= 5 && joined[4] == '5';
    return a;
}
