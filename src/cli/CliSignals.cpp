#include "cli/CliSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace clisignals {

namespace {
int g_pipe[2] = {-1, -1};
int g_received = 0;
volatile sig_atomic_t g_count = 0;

void onSignal(int number) {
    // The third one is for a run that no longer listens: it ends at once.
    g_count = g_count + 1;
    if (g_count >= 3) ::_exit(kInterruptedExit);
    const int saved = errno;
    const char byte = char(number);
    // Nothing else is safe here; a full pipe only loses a repeat.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
}

void install() {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Owned by the application, so it goes with it.
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            if (g_received == 0) g_received = byte;
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int received() {
    return g_received;
}

}
