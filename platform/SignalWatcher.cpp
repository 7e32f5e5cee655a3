/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received Qt signal through a pipe kept in file-scope
 * state, because a handler has no object to reach. The destructor restores the default actions
 * before it closes the pipe.
 */
#include "platform/SignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

extern "C" void onSignal(int signal) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // The write end is non-blocking, so a full pipe drops the number instead of blocking inside
    // the handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent) {
    if (pipeEnds[0] >= 0) throw std::logic_error("one signal watcher at a time");
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return; // the signals keep their default actions: the program ends at once
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    reinstall();
}

SignalWatcher::~SignalWatcher() {
    if (pipeEnds[0] < 0) return;
    for (const int s : EndingSignals)
        setHandler(s, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalWatcher::reinstall() {
    if (pipeEnds[0] < 0) return;
    for (const int s : EndingSignals)
        setHandler(s, onSignal);
}

void SignalWatcher::readPipe() {
    unsigned char number = 0;
    // Reads until the empty non-blocking pipe returns no byte, emitting received once per queued
    // signal.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(number);
}
