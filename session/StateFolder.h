#pragma once
// Kestrel's own folders under the XDG base directories. The state folder
// holds what must outlive a process: the recovery copies, rescue copies that
// could not go beside the working file, the run log. The cache folder is a
// second place for a recovery copy that the state folder cannot take.
// $XDG_STATE_HOME/Kestrel (~/.local/state/Kestrel) and $XDG_CACHE_HOME/Kestrel
// (~/.cache/Kestrel); the variable counts only when it is an absolute path
// (as the XDG base directory rules say).
#include <string>

namespace kestrel {

// The folder's path; empty when neither XDG_STATE_HOME nor HOME is usable.
// Nothing is created.
std::string StateFolderPath();

// The same folder, created (private to the user) when missing. Empty when it
// cannot be made or is not a folder: callers then do without it.
std::string MakeStateFolder();

// $XDG_CACHE_HOME/Kestrel by the same rules; empty when neither
// XDG_CACHE_HOME nor HOME is usable. Nothing is created.
std::string CacheFolderPath();

}  // namespace kestrel
