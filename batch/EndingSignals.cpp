/*
 * Reads signal dispositions without changing them, gathers the ending signals not ignored, and
 * keeps how SIGXFSZ was found so a child can undo IgnoreFileSizeSignal.
 */
#include "EndingSignals.h"

namespace kestrel::batch {

namespace {

// SIGXFSZ as the process found it, for the programs it starts.
bool fileSizeSignalIgnoredAtStart = false;

}  // namespace

bool IsIgnored(int signal) {
    struct sigaction present {};
    return ::sigaction(signal, nullptr, &present) == 0 && present.sa_handler == SIG_IGN;
}

sigset_t HeededEndingSignals() {
    sigset_t heeded;
    sigemptyset(&heeded);
    for (int signal : EndingSignals)
        if (!IsIgnored(signal)) sigaddset(&heeded, signal);
    return heeded;
}

void IgnoreFileSizeSignal() {
    // Read before the ignore that follows, or it would always be found ignored.
    fileSizeSignalIgnoredAtStart = IsIgnored(SIGXFSZ);
    std::signal(SIGXFSZ, SIG_IGN);
}

void RestoreFileSizeSignal() {
    if (!fileSizeSignalIgnoredAtStart) std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace kestrel::batch
