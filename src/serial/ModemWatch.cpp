/*
 * Runs a thread that sleeps in the driver until a modem input line changes, then calls back on
 * that thread. run() reports the starting levels once, then compares levels and driver counters
 * after each wake-up. It ends when the device refuses a request or when stop() sets m_stop and
 * breaks the wait with a signal. The destructor calls stop(), so the thread never outlives the
 * object.
 */
#include "serial/ModemWatch.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace {

// TIOCMIWAIT has no time-out; a signal without SA_RESTART ends the wait.
int wakeSignal() {
    // Installed once per process. The empty handler matters: the default action of a real-time
    // signal would end the process.
    static const int sig = [] {
        const int s = SIGRTMIN + 3;
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        ::sigaction(s, &sa, nullptr);
        return s;
    }();
    return sig;
}

unsigned countChanges(const serial_icounter_struct& a, const serial_icounter_struct& b) {
    unsigned c = 0;
    if (a.cts != b.cts) c |= mcCts;
    if (a.dsr != b.dsr) c |= mcDsr;
    if (a.rng != b.rng) c |= mcRing;
    if (a.dcd != b.dcd) c |= mcDcd;
    return c;
}

unsigned lineChanges(const ModemLines& a, const ModemLines& b) {
    unsigned c = 0;
    if (a.Cts != b.Cts) c |= mcCts;
    if (a.Dsr != b.Dsr) c |= mcDsr;
    if (a.Ri != b.Ri) c |= mcRing;
    if (a.Dcd != b.Dcd) c |= mcDcd;
    return c;
}

}  // namespace

ModemWatch::ModemWatch(int fd, ModemCallback callback) : m_fd(fd), m_callback(std::move(callback)) {
    wakeSignal();
}

ModemWatch::~ModemWatch() {
    stop();
}

bool ModemWatch::readLines(int fd, ModemLines& lines) {
    int status = 0;
    if (::ioctl(fd, TIOCMGET, &status) != 0) return false;
    lines.Cts = status & TIOCM_CTS;
    lines.Dsr = status & TIOCM_DSR;
    lines.Ri = status & TIOCM_RNG;
    lines.Dcd = status & TIOCM_CAR;
    return true;
}

QThread::Priority ModemWatch::qtPriority(TThreadPriority p) {
    switch (p) {
    case tpIdle: return QThread::IdlePriority;
    case tpLowest: return QThread::LowestPriority;
    case tpLower: return QThread::LowPriority;
    case tpNormal: return QThread::NormalPriority;
    case tpHigher: return QThread::HighPriority;
    case tpHighest: return QThread::HighestPriority;
    case tpTimeCritical: return QThread::TimeCriticalPriority;
    }
    return QThread::NormalPriority;
}

void ModemWatch::run() {
    // The thread id is stored before m_started is set, since stop() uses the id only after seeing
    // that flag.
    m_thread = ::pthread_self();
    m_started = true;
    ModemLines lines;
    readLines(m_fd, lines);
    if (m_stop) return;
    m_callback(lines, 0);
    serial_icounter_struct before{};
    // Without driver counters the loop still works, from the levels alone.
    const bool counters = ::ioctl(m_fd, TIOCGICOUNT, &before) == 0;
    while (!m_stop) {
        if (::ioctl(m_fd, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CAR) != 0) {
            // Back to the loop condition, which sees m_stop if stop() sent the signal; any other
            // signal just resumes the wait.
            if (errno == EINTR) continue;
            return;  // the device cannot report line changes, or is gone
        }
        if (m_stop) return;
        ModemLines now;
        if (!readLines(m_fd, now)) return;
        unsigned changes = lineChanges(lines, now);
        serial_icounter_struct after{};
        if (counters && ::ioctl(m_fd, TIOCGICOUNT, &after) == 0) {
            // If CTS goes on and off before the levels are read, they look unchanged, but its
            // counter has moved from, say, 7 to 9 and sets mcCts.
            changes |= countChanges(before, after);  // also pulses too short to see in the levels
            before = after;
        }
        lines = now;
        if (changes) m_callback(now, changes);
    }
}

void ModemWatch::stop() {
    m_stop = true;
    if (!isRunning()) {
        wait();
        return;
    }
    // Keep nudging: the signal may land just before the thread enters its wait.
    for (int i = 0; i < 500 && !wait(10); ++i)
        if (m_started) ::pthread_kill(m_thread, wakeSignal());
    // Reached once the thread has ended, or after 500 rounds of 10 ms, about 5 s; then it waits
    // without limit, for instance for a callback still running.
    wait();
}
