/*
 * Opens a pseudo-terminal and keeps its master side non-blocking, so that a test can play the
 * device on it. A negative m_master stands for a terminal that failed to open or was closed;
 * reading, writing and closing check it first.
 */
#include "SerialTestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

Pty::Pty() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) return;
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        closeMaster();
        return;
    }
    m_slave = QString::fromLocal8Bit(::ptsname(m_master));
}

Pty::~Pty() {
    closeMaster();
}

qsizetype Pty::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        // With the buffer full, poll waits up to five seconds for room, so the count returned can
        // be short.
        pollfd p{m_master, POLLOUT, 0};
        if (::poll(&p, 1, 5000) <= 0) break;  // the tool does not read: give up
    }
    return done;
}

QByteArray Pty::readAvailable() {
    QByteArray out;
    char buf[512];
    for (;;) {
        const ssize_t n = m_master >= 0 ? ::read(m_master, buf, sizeof buf) : -1;
        if (n <= 0) break;
        out.append(buf, n);
    }
    return out;
}

void Pty::closeMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}
