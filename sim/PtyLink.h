#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>

class QSocketNotifier;
class SimBus;

// Puts a SimBus behind a pseudo-terminal. The bus only hears the tool when the line speed
// the tool set on the terminal equals its own rate; the bus's clock follows real time.
class PtyLink : public QObject {
    Q_OBJECT
public:
    PtyLink(SimBus* bus, const QString& linkPath, int returnAfterMs, QObject* parent = nullptr);
    ~PtyLink() override;

    bool open(QString* error);  // prints the slave path as a line on stdout
    void close();
    QString slavePath() const { return m_slavePath; }
    // Appends a line to `path` for every read from and write to the terminal:
    // "r" or "w", the monotonic clock in microseconds, the byte count (for
    // the benchmarks' account of where a round trip's time goes).
    bool setTrace(const QString& path);

signals:
    void finished();  // the device vanished for good

private:
    void onReadable();
    void onWritable();
    void pollReopen();
    void tick();
    void scheduleTick();
    void send(const QByteArray& bytes);
    void setSlaveHeld(bool held);
    bool rateMatches() const;
    void vanish();

    SimBus* m_bus;
    QString m_linkPath;
    int m_returnAfterMs;
    int m_master = -1;
    QString m_slavePath;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QTimer m_reopenPoll;
    // The bus's clock wakes on a timerfd: a QTimer rounds to whole
    // milliseconds, which at 115200 baud is eleven bytes late.
    int m_clockFd = -1;
    QSocketNotifier* m_clockNotifier = nullptr;
    QElapsedTimer m_elapsed;
    qint64 m_lastUs = 0;
    QByteArray m_out;
    std::FILE* m_trace = nullptr;
    void trace(char what, qint64 bytes);
    bool m_slaveHeld = false;
    bool m_vanishing = false;
};
