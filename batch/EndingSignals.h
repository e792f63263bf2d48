#pragma once
// The signals that end kestrel-batch, whether a run or a campaign: one the
// process was started ignoring (nohup, a shell's trap '') stays ignored, and
// the signal of a file-size limit is ignored so that such a write fails as
// on a full disk, an error like any other.
#include <csignal>

namespace kestrel::batch {

// Those whose default action ends the process without a core dump. A run
// removes its temporary files first; a campaign stops cleanly.
inline constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

// Whether the process ignores signal now (checked before any handler of
// ours is set, it tells how the process was started).
bool IsIgnored(int signal);

// The ending signals the process does not ignore.
sigset_t HeededEndingSignals();

// First thing in main: SIGXFSZ ignored, how it was found kept for the
// programs the process starts.
void IgnoreFileSizeSignal();

// In a child about to run another program: SIGXFSZ as the process found it.
void RestoreFileSizeSignal();

}  // namespace kestrel::batch
