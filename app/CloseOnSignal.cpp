/*
 * Turns closing signals into a callback run by the event loop: the handler writes one byte into a
 * pipe, and a notifier on its read end wakes the loop, which drains the pipe and calls onSignal
 * once.
 */
#include "CloseOnSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {
namespace {

int signalPipe[2] = {-1, -1};

extern "C" void writeSignalByte(int signalNumber) {
    // errno is saved and put back so the interrupted code never sees the write's error.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // If pipe2 fails, no handler is installed and the signals keep their default action.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::readSignal);

    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : ClosingSignals) ::sigaction(s, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

CloseOnSignal::~CloseOnSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : ClosingSignals) ::sigaction(s, &action, nullptr);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void CloseOnSignal::readSignal() {
    char buffer[16];
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (onSignal_) onSignal_();
}

}  // namespace kestrel
