/*
 * Turns SIGTERM and SIGHUP into a Qt signal by way of a pipe: the handler writes the signal number
 * as one byte, the notifier wakes the event loop, and ReadPipe emits Received there, outside the
 * handler. The pipe belongs to the process, so a second object made while one holds it catches
 * nothing.
 */
#include "app/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kEndSignals{SIGTERM, SIGHUP};

// Read end, write end; -1 while no object catches the signals.
int g_pipe[2] = {-1, -1};

void OnEndSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kEndSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    // Non-blocking, so that ReadPipe's loop ends at an empty pipe.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::ReadPipe);
    SetHandler(OnEndSignal);
}

EndSignals::~EndSignals() {
    if (!m_notifier)
        return;
    // The default action comes back before the pipe closes, so no later signal writes to a closed
    // descriptor.
    SetHandler(SIG_DFL);
    delete m_notifier;
    for (int& fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

void EndSignals::ReadPipe() {
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit Received(byte);
}
