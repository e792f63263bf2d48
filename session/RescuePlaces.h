#pragma once
// Where a failure's rescue copy goes: beside the working file under its own
// name ("GAME .SMC", else the next free "GAME (2).SMC", ...); when that folder
// cannot take it (gone, read-only, full, a name too long), Kestrel's state
// folder, then the home folder. The original then still exists somewhere,
// and the failure message says where.
#include <string>

#include "WorkingImage.h"

namespace kestrel {

// Writes the base image whole and returns the path it now has. Throws the
// failure beside the working file when no place took it.
std::string SaveRescueCopy(const WorkingImage& image);

}  // namespace kestrel
