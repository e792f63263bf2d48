#pragma once
// Kestrel's own folder for what must outlive a process: the recovery copies,
// rescue copies that could not go beside the working file, the run log.
// $XDG_STATE_HOME/Kestrel, or ~/.local/state/Kestrel when that is unset or
// not an absolute path (as the XDG base directory rules say).
#include <string>

namespace kestrel {

// The folder's path; empty when neither XDG_STATE_HOME nor HOME is usable.
// Nothing is created.
std::string StateFolderPath();

// The same folder, created (private to the user) when missing. Empty when it
// cannot be made or is not a folder: callers then do without it.
std::string MakeStateFolder();

}  // namespace kestrel
