#pragma once
// Originals that the start-up could not simply put back are kept in the state
// folder's "kept" folder, under a name that says whose original it is and
// when it was saved, until the user removes them.
#include <string>

namespace kestrel {

// "kept" in the state folder; empty when there is no state folder.
std::string KeptOriginalsFolderPath();

// Moves path (a file or a folder) into keptFolder as
// <name>.original-<date>-<time><extension> after the working file's name,
// never over anything that stands there. Returns the new place, or empty
// when it could not be moved.
std::string MoveIntoKept(const std::string& path, const std::string& keptFolder, const std::string& workingFile);

}  // namespace kestrel
