#pragma once
// How a play of the working file ended, as the Workbench shows it and the
// play log keeps it.
#include <string>

namespace kestrel {

struct PlayOutcome {
    enum class Kind {
        StillRunning,    // started, and not ended yet (or would not end)
        Exited,          // ended on its own with a status
        Signalled,       // ended by a signal that Kestrel did not send
        EndedByKestrel,  // Kestrel ended it: a new play, a write of the file, Stop
        NotStarted,      // the command could not be split or started
    };
    Kind kind = Kind::StillRunning;
    int number = 0;   // the exit status or the signal
    std::string why;  // NotStarted: the reason, one line
};

// "still running", "exit status 3", "ended by signal 11 (SEGV)",
// "ended by Kestrel", "could not start: <why>".
std::string PlayOutcomeText(const PlayOutcome& outcome);

}  // namespace kestrel
