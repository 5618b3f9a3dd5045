#pragma once

#include "SimDrive.h"
#include "SimOptions.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// A serial line with one or several simulated drives. The owner feeds it the bytes the
// tool writes and drives its clock; what the drives send back leaves through onOutput
// once its time has come (at once when neither pacing, gaps nor delays apply). With
// pacing, an answer starts no earlier than its command's own wire time after the
// command's first byte arrived (the drive acts on the command at once).
//
// Framing: "#" + address (or "*" for all drives, or nothing for the drive addressed last)
// + body + CR. On RS-232 the drive echoes the command as received; then, on both kinds of
// line, it sends LF, its reply lines (each ended by LF CR) and "ok0".."ok4" + LF CR.
class SimBus {
public:
    explicit SimBus(const SimBusOptions& options = {});
    ~SimBus();

    std::function<void(const QByteArray&)> onOutput;
    std::function<void()> onVanish;  // once, after the reply to command faults.vanishAfter has left

    void feed(const QByteArray& bytesFromTool);
    // The reply to the next command received is lost on the line.
    void dropNextReply() { m_options.faults.dropReplies.append(m_commandCount + 1); }
    // No reply to the n-th command from now on (1: the next).
    void dropReplyIn(int n) { m_options.faults.dropReplies.append(m_commandCount + n); }
    // Faults armed for the first command from now whose line contains `match`,
    // so that a test hits a phase by what it sends, wherever it falls in the count.
    void dropReplyTo(const QByteArray& match) { m_armed.append({match, Armed::Drop, 0}); }
    void delayReplyTo(const QByteArray& match, int ms) { m_armed.append({match, Armed::Delay, ms}); }
    void vanishAfterReplyTo(const QByteArray& match) { m_armed.append({match, Armed::Vanish, 0}); }
    bool armedFaultsPending() const { return !m_armed.isEmpty(); }
    void advance(qint64 ms) { advanceUs(ms * 1000); }
    void advanceUs(qint64 us);
    // Drops a command that is half received, as bytes at a wrong line speed would garble it.
    void discardInput() { m_input.clear(); }

    qint64 nowUs() const { return m_nowUs; }
    qint64 nextOutputUs() const;  // -1 when nothing waits
    // When the last byte of the piece now leaving is through; -1 when nothing waits.
    qint64 pieceEndUs() const;
    bool outputPending() const { return !m_queue.isEmpty(); }
    int commandCount() const { return m_commandCount; }
    const SimBusOptions& options() const { return m_options; }
    QList<SimDrive*> drives() const;
    SimDrive* drive(int address) const;  // by its present parameter 1050

private:
    struct Segment {
        QByteArray bytes;
        qint64 startUs = 0;
        qint64 byteUs = 0;
        int sent = 0;
        bool vanish = false;
    };
    struct Piece {
        QByteArray bytes;
        qint64 gapUs = 0;
    };
    struct Armed {
        QByteArray match;
        enum Kind { Drop, Delay, Vanish } kind;
        int ms;
    };

    // receivedUs: when the command's CR is through (with pacing at its wire time).
    void processCommand(const QByteArray& line, qint64 receivedUs);
    void schedule(const QList<Piece>& pieces, qint64 earliestUs);
    void flushDue();
    QByteArray garbage();

    SimBusOptions m_options;
    QList<Armed> m_armed;
    std::vector<std::unique_ptr<SimDrive>> m_drives;
    QByteArray m_input;
    QList<Segment> m_queue;
    qint64 m_nowUs = 0;
    qint64 m_lineFreeUs = 0;
    qint64 m_byteUs = 0;    // per byte sent
    qint64 m_rxByteUs = 0;  // per byte received (only with pacing)
    qint64 m_rxWireUs = 0;  // when the last byte received is through the wire
    int m_commandCount = 0;
    int m_selected = 0;
    quint32 m_noise = 0x2545F491u;
    bool m_flushing = false;
};
