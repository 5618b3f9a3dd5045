#include "PtyLink.h"

#include "SimBus.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t speedFor(int baud) {
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

constexpr int kReopenPollMs = 20;
constexpr qint64 kIdleTickUs = 100000;  // drives catch up on every received byte anyway
// Within a long piece the bytes due are written in chunks this far apart;
// the last byte of a piece leaves the moment it is through.
constexpr qint64 kChunkUs = 1000;
// A hang-up flushes what the tool has not read yet; give it time to take the last reply.
constexpr int kVanishGraceMs = 200;

}  // namespace

PtyLink::PtyLink(SimBus* bus, const QString& linkPath, int returnAfterMs, QObject* parent)
    : QObject(parent), m_bus(bus), m_linkPath(linkPath), m_returnAfterMs(returnAfterMs) {
    m_reopenPoll.setInterval(kReopenPollMs);
    connect(&m_reopenPoll, &QTimer::timeout, this, &PtyLink::pollReopen);
    m_clockFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd >= 0) {
        m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
        connect(m_clockNotifier, &QSocketNotifier::activated, this, [this] {
            quint64 expirations = 0;
            if (::read(m_clockFd, &expirations, sizeof expirations) < 0 && errno != EAGAIN) return;
            tick();
        });
    }
    m_bus->onOutput = [this](const QByteArray& bytes) { send(bytes); };
    m_bus->onVanish = [this] {
        m_vanishing = true;
        QTimer::singleShot(kVanishGraceMs, this, &PtyLink::vanish);
    };
    m_elapsed.start();
}

PtyLink::~PtyLink() {
    close();
    delete m_clockNotifier;
    if (m_clockFd >= 0) ::close(m_clockFd);
    if (m_trace) std::fclose(m_trace);
    m_bus->onOutput = nullptr;
    m_bus->onVanish = nullptr;
}

bool PtyLink::setTrace(const QString& path) {
    if (m_trace) std::fclose(m_trace);
    m_trace = std::fopen(QFile::encodeName(path).constData(), "w");
    return m_trace != nullptr;
}

void PtyLink::trace(char what, qint64 bytes) {
    if (!m_trace) return;
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(m_trace, "%c %lld %lld\n", what, static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000,
                 static_cast<long long>(bytes));
}

bool PtyLink::open(QString* error) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: ") + QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    char name[256] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        *error = QStringLiteral("cannot name the pseudo-terminal");
        close();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);

    // Raw line, so nothing the tool receives is echoed or translated by the terminal layer.
    termios tio{};
    if (::tcgetattr(m_master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_master, TCSANOW, &tio);
    }

    if (!m_linkPath.isEmpty()) {
        const QFileInfo existing(m_linkPath);
        if (existing.isSymLink()) {
            QFile::remove(m_linkPath);
        } else if (existing.exists()) {
            *error = QStringLiteral("%1 exists and is not a symbolic link").arg(m_linkPath);
            close();
            return false;
        }
        if (!QFile::link(m_slavePath, m_linkPath)) {
            *error = QStringLiteral("cannot create the link %1").arg(m_linkPath);
            close();
            return false;
        }
    }

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLink::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLink::onWritable);
    // Until someone opens the slave, the master reports a hang-up on every poll.
    setSlaveHeld(false);

    std::fprintf(stdout, "%s\n", name);
    std::fflush(stdout);
    m_lastUs = m_elapsed.nsecsElapsed() / 1000;
    scheduleTick();
    return true;
}

void PtyLink::close() {
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    m_reopenPoll.stop();
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink() &&
        QFileInfo(m_linkPath).symLinkTarget() == m_slavePath)
        QFile::remove(m_linkPath);
    m_out.clear();
    m_slaveHeld = false;
}

void PtyLink::setSlaveHeld(bool held) {
    m_slaveHeld = held;
    if (m_readNotifier) m_readNotifier->setEnabled(held);
    if (held) {
        m_reopenPoll.stop();
    } else {
        m_out.clear();  // nobody listens; a real line would lose it too
        if (m_writeNotifier) m_writeNotifier->setEnabled(false);
        m_bus->discardInput();
        m_reopenPoll.start();
    }
}

void PtyLink::pollReopen() {
    if (m_master < 0) return;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return;
    if (p.revents & POLLHUP) return;  // still nobody at the other end
    setSlaveHeld(true);
    onReadable();
}

bool PtyLink::rateMatches() const {
    // On Linux the master's termios requests reach the linked slave, so this is the speed
    // the tool configured.
    termios tio{};
    if (::tcgetattr(m_master, &tio) != 0) return false;
    const speed_t wanted = speedFor(m_bus->options().baudRate);
    return wanted != B0 && ::cfgetospeed(&tio) == wanted;
}

void PtyLink::onReadable() {
    if (m_master < 0) return;
    char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            trace('r', n);
            any = true;
            tick();                     // bring the clock up to date before the command is taken
            if (m_vanishing) continue;  // going away: the rest is not heard
            if (rateMatches())
                m_bus->feed(QByteArray(buffer, int(n)));
            else
                m_bus->discardInput();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!any) {
                pollfd p{m_master, POLLIN, 0};
                if (::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP)) setSlaveHeld(false);
            }
            break;
        }
        // EIO (or end of file): the tool closed the slave; wait for it to come back.
        setSlaveHeld(false);
        break;
    }
    scheduleTick();
}

void PtyLink::send(const QByteArray& bytes) {
    if (m_master < 0 || !m_slaveHeld) return;
    // The tool may have closed the port since the last read told us: a
    // terminal would keep what is written now for whoever opens it next,
    // where a serial line loses it.
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP)) {
        setSlaveHeld(false);
        return;
    }
    m_out += bytes;
    onWritable();
}

void PtyLink::onWritable() {
    while (!m_out.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_out.constData(), size_t(m_out.size()));
        if (n > 0) {
            trace('w', n);
            m_out.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (m_writeNotifier) m_writeNotifier->setEnabled(true);
            return;
        }
        m_out.clear();
        break;
    }
    if (m_writeNotifier) m_writeNotifier->setEnabled(false);
}

void PtyLink::tick() {
    const qint64 now = m_elapsed.nsecsElapsed() / 1000;
    m_bus->advanceUs(now - m_lastUs);
    m_lastUs = now;
    scheduleTick();
}

void PtyLink::scheduleTick() {
    if (m_clockFd < 0) return;
    const qint64 now = m_bus->nowUs();
    qint64 wakeUs = now + kIdleTickUs;
    const qint64 due = m_bus->nextOutputUs();
    if (due >= 0) {
        // Never before a byte is through; in chunks within a piece, and at
        // once when its last byte is.
        const qint64 end = m_bus->pieceEndUs();
        wakeUs = std::min(std::max(due, now + kChunkUs), std::max(end, due));
    }
    // The bus's clock stands where the last tick left it; real time has moved on since.
    const qint64 waitUs =
        std::clamp<qint64>(wakeUs - now - (m_elapsed.nsecsElapsed() / 1000 - m_lastUs), 1, kIdleTickUs);
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(waitUs / 1000000);
    spec.it_value.tv_nsec = long(waitUs % 1000000) * 1000;
    ::timerfd_settime(m_clockFd, 0, &spec, nullptr);
}

void PtyLink::vanish() {
    close();
    m_vanishing = false;
    if (m_returnAfterMs <= 0) {
        emit finished();
        return;
    }
    QTimer::singleShot(m_returnAfterMs, this, [this] {
        QString error;
        if (!open(&error)) {
            std::fprintf(stderr, "drix-sim: %s\n", qPrintable(error));
            emit finished();
        }
    });
}
