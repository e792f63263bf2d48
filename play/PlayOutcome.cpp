/*
 * Turns a play outcome into the one line the Workbench shows and the play log keeps, with wording
 * chosen by the outcome's kind.
 */
#include "PlayOutcome.h"

#include <string.h>

namespace kestrel {

std::string PlayOutcomeText(const PlayOutcome& outcome) {
    switch (outcome.kind) {
    case PlayOutcome::Kind::StillRunning: return "still running";
    case PlayOutcome::Kind::Exited: return "exit status " + std::to_string(outcome.number);
    case PlayOutcome::Kind::Signalled: {
        std::string text = "ended by signal " + std::to_string(outcome.number);
        // The abbreviation comes without "SIG" and is null for an unknown number, so 11 reads
        // "ended by signal 11 (SIGSEGV)".
        if (const char* name = ::sigabbrev_np(outcome.number)) text += std::string(" (SIG") + name + ")";
        return text;
    }
    case PlayOutcome::Kind::EndedByKestrel: return "ended by Kestrel";
    case PlayOutcome::Kind::NotStarted: return "could not start: " + outcome.why;
    }
    return {};
}

}  // namespace kestrel
