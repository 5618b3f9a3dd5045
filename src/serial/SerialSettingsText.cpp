/*
 * Converts a settings record to fixed-width text and back. The encoder appends fields in order
 * while the decoder reads them at fixed positions, so a changed width or order must be made in
 * both. Decoding tests the prefix, length and check value before it stores a field, then stops at
 * the first field that fails.
 */
#include "serial/SerialSettingsText.h"

#include <limits>

namespace {

// Left-padded with '0'; a longer number keeps its first digits.
QString field(qint64 value, int width) {
    // Cutting to the width keeps all later fields at their positions: 9600 in six places gives
    // "009600", 1234 in three gives "123".
    return QString::number(value).rightJustified(width, '0', true);
}

int checkValue(const QString& text) {
    int x = 0;
    // Stops before the check field at 92, so the encoder and the decoder cover the same
    // characters. For the prefix "RRS1" the two R cancel out and S (83) with 1 (49) gives 98.
    for (int i = 0; i < 92 && i < text.size(); ++i) x ^= text.at(i).unicode();
    return x;
}

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}
    // The field at [pos, pos + width) as a decimal number; digits only.
    bool number(int pos, int width, qint64& out) const {
        // A field that runs past the end of the text fails as a whole.
        if (pos + width > m_text.size()) return false;
        qint64 v = 0;
        for (int i = pos; i < pos + width; ++i) {
            const QChar c = m_text.at(i);
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c.unicode() - '0');
        }
        // Written only once the whole field has proved numeric, so a failed read leaves `out`
        // alone.
        out = v;
        return true;
    }

private:
    // A reference, so the text must outlive the Reader.
    const QString& m_text;
};

}  // namespace

QString EncodeSerialSettings(const TSerialSettings& s) {
    if (!s.Valid) return {};
    QString t = QStringLiteral("RRS1");
    t += field(s.COMPort, 3);
    t += field(s.Baudrate, 6);
    t += field(s.DataBits, 1) + field(s.ParityBit, 1) + field(s.StopBits, 1);
    t += field(s.BufSizeTrm, 8) + field(s.BufSizeRec, 8);
    for (quint8 b : {s.HandshakeRtsCts, s.HandshakeDtrDsr, s.HandshakeXOnXOff, s.RTSActive, s.DTRActive})
        t += field(b ? 1 : 0, 1);
    t += field(s.XOnChar, 3) + field(s.XOffChar, 3);
    t += field(s.XOffLimit, 8) + field(s.XOnLimit, 8);
    t += field(s.ErrorChar, 3) + field(s.EofChar, 3) + field(s.EventChar, 3);
    for (quint8 b : {s.ContinueOnXOff, s.UseErrorChar, s.EliminateNullChar, s.AbortOnError}) t += field(b ? 1 : 0, 1);
    t += field(s.RecTimeOut, 10) + field(s.TrmTimeOut, 10);
    // At this point t holds exactly the 92 characters that the check covers.
    t += field(checkValue(t), 3);
    return t;
}

void DecodeSerialSettings(const QString& text, TSerialSettings& s) {
    // Cleared first, so each early return below leaves the record marked invalid.
    s.Valid = 0;
    if (text.size() <= 4 || !text.startsWith(QLatin1String("RRS1"))) return;
    const Reader r(text);
    qint64 check = 0;
    if (text.size() < kSettingsTextLength || !r.number(92, 3, check) || check != checkValue(text)) return;

    qint64 v = 0;
    // Ten digits can exceed 32 bits: 9999999999 is read as a 64-bit number and refused here.
    const auto int32 = [&](int pos, int width, qint32& out) {
        if (!r.number(pos, width, v) || v > std::numeric_limits<qint32>::max()) return false;
        out = qint32(v);
        return true;
    };
    // `below` is exclusive: 5 admits the codes 0 to 4, and 256 admits any byte.
    const auto byte = [&](int pos, int width, quint8& out, int below) {
        if (!r.number(pos, width, v) || v >= below) return false;
        out = quint8(v);
        return true;
    };
    const auto flag = [&](int pos, quint8& out) {
        if (!r.number(pos, 1, v)) return false;
        out = v > 0 ? 1 : 0;
        return true;
    };
    if (!int32(4, 3, s.COMPort)) return;
    // Read into a local first, so a rate outside 50 ... 921600 does not overwrite s.Baudrate.
    qint32 baud = 0;
    if (!int32(7, 6, baud) || baud < 50 || baud > 921600) return;
    s.Baudrate = baud;
    if (!byte(13, 1, s.DataBits, 5) || !byte(14, 1, s.ParityBit, 5) || !byte(15, 1, s.StopBits, 3)) return;
    if (!int32(16, 8, s.BufSizeTrm) || !int32(24, 8, s.BufSizeRec)) return;
    if (!flag(32, s.HandshakeRtsCts) || !flag(33, s.HandshakeDtrDsr) || !flag(34, s.HandshakeXOnXOff) ||
        !flag(35, s.RTSActive) || !flag(36, s.DTRActive))
        return;
    if (!byte(37, 3, s.XOnChar, 256) || !byte(40, 3, s.XOffChar, 256)) return;
    if (!int32(43, 8, s.XOffLimit) || !int32(51, 8, s.XOnLimit)) return;
    if (!byte(59, 3, s.ErrorChar, 256) || !byte(62, 3, s.EofChar, 256) || !byte(65, 3, s.EventChar, 256)) return;
    if (!flag(68, s.ContinueOnXOff) || !flag(69, s.UseErrorChar) || !flag(70, s.EliminateNullChar) ||
        !flag(71, s.AbortOnError))
        return;
    if (!int32(72, 10, s.RecTimeOut) || !int32(82, 10, s.TrmTimeOut)) return;
    s.Valid = 1;
}
