#pragma once
// Originals that the start-up could not simply put back are moved into the
// kept folder (KeptOriginalStore.h), under a name that says whose original it
// is and when it was saved, until the user removes them.
#include <string>

#include "KeptOriginalStore.h"

namespace kestrel {

// Moves path (a file or a folder) into keptFolder as
// <name>.original-<date>-<time><extension> after the working file's name and
// the time path was last changed, never over anything that stands there.
// Returns the new place, or empty when it could not be moved.
std::string MoveIntoKept(const std::string& path, const std::string& keptFolder, const std::string& workingFile);

}  // namespace kestrel
