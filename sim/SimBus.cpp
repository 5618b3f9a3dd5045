#include "SimBus.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxCommandLength = 512;
}

SimBus::SimBus(const SimBusOptions& options) : m_options(options) {
    for (int address : options.addresses) m_drives.push_back(std::make_unique<SimDrive>(address, options));
    if (!options.addresses.isEmpty()) m_selected = options.addresses.first();
    if (options.pace && options.baudRate > 0) {
        m_byteUs = qint64(std::ceil(10e6 / options.baudRate));
        m_rxByteUs = m_byteUs;
    }
    if (options.faults.byteByByte) m_byteUs = std::max<qint64>(m_byteUs, 1000);
}

SimBus::~SimBus() = default;

QList<SimDrive*> SimBus::drives() const {
    QList<SimDrive*> out;
    for (const auto& d : m_drives) out.append(d.get());
    return out;
}

SimDrive* SimBus::drive(int address) const {
    for (const auto& d : m_drives) {
        if (d->address() == address) return d.get();
    }
    return nullptr;
}

void SimBus::feed(const QByteArray& bytesFromTool) {
    // With pacing, the received bytes cross the wire one after the other at 10 bit times
    // each, starting when they arrive (or when the bytes before them are through). Byte p of
    // m_input is complete at rxStart + (p - fresh + 1) * m_rxByteUs, fresh being the index
    // of the first byte of this call; it shifts with every removal from the front.
    const qint64 rxStart = std::max(m_nowUs, m_rxWireUs);
    m_rxWireUs = rxStart + m_rxByteUs * bytesFromTool.size();
    qint64 fresh = m_input.size();
    m_input += bytesFromTool;
    const auto consume = [&](qsizetype n) {
        m_input.remove(0, n);
        fresh -= n;
    };
    for (;;) {
        const int hash = m_input.indexOf('#');
        if (hash < 0) {
            m_input.clear();  // noise between commands
            break;
        }
        consume(hash);
        const int cr = m_input.indexOf('\r');
        const int nextHash = m_input.indexOf('#', 1);
        if (nextHash > 0 && (cr < 0 || nextHash < cr)) {
            consume(nextHash);  // a new "#" starts a new command
            continue;
        }
        if (cr < 0) {
            if (m_input.size() > kMaxCommandLength) m_input.clear();
            break;
        }
        const QByteArray line = m_input.left(cr + 1);
        // The tool never sends LF; a command followed by one is our own echo sent back to us
        // (master mode relays everything), and answering it would ping-pong forever.
        const bool relayedEcho = m_input.size() > cr + 1 && m_input.at(cr + 1) == '\n';
        const qint64 receivedUs = rxStart + (cr - fresh + 1) * m_rxByteUs;  // its CR is through
        consume(cr + 1);
        if (!relayedEcho) processCommand(line, std::max(m_nowUs, receivedUs));
    }
    flushDue();
}

void SimBus::processCommand(const QByteArray& line, qint64 receivedUs) {
    const int number = ++m_commandCount;
    QByteArray body = line.mid(1, line.size() - 2);
    bool all = false;
    int address = m_selected;
    if (body.startsWith('*')) {
        all = true;
        body.remove(0, 1);
    } else {
        int digits = 0;
        while (digits < body.size() && body.at(digits) >= '0' && body.at(digits) <= '9') ++digits;
        if (digits > 0) {
            address = body.left(digits).toInt();
            m_selected = address;
            body.remove(0, digits);
        }
    }

    QList<Piece> pieces;
    const QString text = QString::fromLatin1(body);
    for (const auto& d : m_drives) {
        if (!all && d->address() != address) continue;
        const SimDrive::Reply r = d->execute(text);
        QByteArray first = m_options.rs485 ? QByteArray() : line;
        first += '\n';
        first += r.head;
        if (all) {
            // A broadcast: each drive's whole answer is one piece, without the ack gap.
            // Joined, the pieces of all drives merge into one; separate, each follows the
            // one before after the broadcast gap.
            const QByteArray whole = first + r.ack;
            if (m_options.broadcastAcks == SimBroadcastAcks::Joined && !pieces.isEmpty())
                pieces.last().bytes += whole;
            else
                pieces.append({whole, pieces.isEmpty() ? 0 : qint64(m_options.broadcastGapMs) * 1000});
            continue;
        }
        pieces.append({first, 0});
        if (!r.ack.isEmpty()) pieces.append({r.ack, r.head.isEmpty() ? 0 : qint64(m_options.ackGapMs) * 1000});
    }

    const SimFaults& f = m_options.faults;
    bool drop = f.dropReplies.contains(number);
    bool vanish = f.vanishAfter > 0 && number == f.vanishAfter;
    qint64 delayUs = qint64(f.delayMs) * 1000;
    for (qsizetype i = 0; i < m_armed.size();) {
        const Armed& a = m_armed.at(i);
        if (!line.contains(a.match)) {
            ++i;
            continue;
        }
        drop = drop || a.kind == Armed::Drop;
        vanish = vanish || a.kind == Armed::Vanish;
        if (a.kind == Armed::Delay) delayUs += qint64(a.ms) * 1000;
        m_armed.removeAt(i);
    }
    if (drop) pieces.clear();
    if (!pieces.isEmpty() && f.garbageEvery > 0 && number % f.garbageEvery == 0) pieces.prepend({garbage(), 0});
    schedule(pieces, receivedUs + delayUs);
    if (vanish) {
        Segment marker;
        marker.vanish = true;
        marker.startUs = std::max(m_lineFreeUs, m_nowUs);
        m_queue.append(marker);
    }
}

QByteArray SimBus::garbage() {
    // Bytes with no meaning in the command language, so they never form "ok", "#" or "**".
    QByteArray out;
    m_noise = m_noise * 1664525u + 1013904223u;
    const int n = 3 + int((m_noise >> 24) % 6);
    for (int i = 0; i < n; ++i) {
        m_noise = m_noise * 1664525u + 1013904223u;
        out += char(0x80 + (m_noise >> 25) % 0x7f);
    }
    return out;
}

void SimBus::schedule(const QList<Piece>& pieces, qint64 earliestUs) {
    if (pieces.isEmpty()) return;
    qint64 t = std::max(m_lineFreeUs, earliestUs);
    for (int i = 0; i < pieces.size(); ++i) {
        Segment s;
        s.bytes = pieces[i].bytes;
        s.byteUs = m_byteUs;
        s.startUs = (i == 0 ? t : m_lineFreeUs) + pieces[i].gapUs;
        m_lineFreeUs = s.startUs + s.byteUs * s.bytes.size();
        m_queue.append(s);
    }
}

qint64 SimBus::nextOutputUs() const {
    if (m_queue.isEmpty()) return -1;
    const Segment& s = m_queue.first();
    if (s.vanish || s.byteUs == 0) return s.startUs;
    return s.startUs + s.byteUs * (s.sent + 1);
}

qint64 SimBus::pieceEndUs() const {
    if (m_queue.isEmpty()) return -1;
    const Segment& s = m_queue.first();
    if (s.vanish || s.byteUs == 0) return s.startUs;
    return s.startUs + s.byteUs * s.bytes.size();
}

void SimBus::flushDue() {
    if (m_flushing) return;  // a callback fed us more; the loop below picks it up
    m_flushing = true;
    while (!m_queue.isEmpty()) {
        Segment& s = m_queue.first();
        if (s.startUs > m_nowUs) break;
        if (s.vanish) {
            m_queue.removeFirst();
            if (onVanish) onVanish();
            continue;
        }
        int due = int(s.bytes.size());
        if (s.byteUs > 0) due = int(std::min<qint64>(s.bytes.size(), (m_nowUs - s.startUs) / s.byteUs));
        if (due <= s.sent) break;
        const QByteArray chunk = s.bytes.mid(s.sent, due - s.sent);
        s.sent = due;
        const bool done = s.sent == s.bytes.size();
        if (done) m_queue.removeFirst();
        if (onOutput) {
            if (m_options.faults.byteByByte) {
                for (char c : chunk) onOutput(QByteArray(1, c));
            } else {
                onOutput(chunk);
            }
        }
        if (!done) break;
    }
    m_flushing = false;
}

void SimBus::advanceUs(qint64 us) {
    if (us < 0) return;
    for (const auto& d : m_drives) d->advance(us);
    m_nowUs += us;
    flushDue();
}
