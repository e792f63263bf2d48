#pragma once
// Changes going out of Kestrel and coming in: a patch of the working file's
// changes written where no emulator applies it by itself, and a patch or
// another copy of the same file read in as the working file's new bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PatchFormat.h"

namespace kestrel {

// "patches" in the state folder, where an exported patch goes unless the
// user picks another place.
inline constexpr const char* PatchesFolderName = "patches";

// True when an emulator loading workingFile would apply the patch at
// patchPath on top of it: it stands in the same folder under the file's own
// name or stem with .ips or .bps (GAME.ips, GAME.sfc.bps; any case).
bool IsAppliedBesideWorkingFile(const std::string& patchPath, const std::string& workingFile);

// The path first offered for a patch of workingFile's changes:
// <stateFolder>/patches/<file name>.kestrel.<ips|bps>.
std::string DefaultExportPath(const std::string& stateFolder, const std::string& workingFile,
                              patch::PatchFormat format);

// Why an imported image of importedSize bytes cannot become the working
// file's content, in one line that gives both sizes; empty when it can.
std::string ImportSizeRefusal(std::size_t importedSize, std::size_t workingSize);

}  // namespace kestrel
