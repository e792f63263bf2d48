#pragma once
// The temporary files OUTPUT is written through. Their names carry the
// writing process's id, so that a later run can tell the leftovers of a run
// that was killed outright (SIGKILL, a power cut) from a run still writing.
#include <string>

#include <sys/types.h>

namespace kestrel::batch {

// ".NAME.kestrel-PID-XXXXXXXXXX" beside target, NAME cut short where the
// whole would be too long for a file name.
std::string TemporaryNameFor(const std::string& target);

// Removes, from folder, regular files named like TemporaryNameFor's that
// are more than a minute old and whose process no longer runs. Anything it
// cannot look at or remove is left alone.
void RemoveStaleTemporaries(const std::string& folder) noexcept;

}  // namespace kestrel::batch
