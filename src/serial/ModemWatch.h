#pragma once
// Waits for modem input line changes of a terminal device on a thread of its
// own (TIOCMIWAIT) and reports them through a callback on that thread.
#include "serial/SerialBackend.h"

#include <QThread>
#include <atomic>
#include <pthread.h>

class ModemWatch : public QThread {
public:
    ModemWatch(int fd, ModemCallback callback);
    ~ModemWatch() override;
    // Ends the wait and the thread; returns once it has ended.
    void stop();

    static bool readLines(int fd, ModemLines& lines);
    static QThread::Priority qtPriority(TThreadPriority p);

protected:
    void run() override;

private:
    int m_fd;
    ModemCallback m_callback;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    pthread_t m_thread{};
};
