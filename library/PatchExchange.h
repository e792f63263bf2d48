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

// The name first offered for a patch of workingFile's changes:
// <file name>.kestrel.<ips|bps>.
std::string ExportFileName(const std::string& workingFile, patch::PatchFormat format);

// Where a patch named fileName is first offered: in the state folder's
// patches folder, or beside the working file when there is no state folder.
std::string DefaultExportPath(const std::string& stateFolder, const std::string& workingFile,
                              const std::string& fileName);

// base with working's bytes at the given addresses only: the image that a
// patch of just those changes makes. The addresses lie inside both images,
// which have one size (std::out_of_range otherwise).
std::vector<std::uint8_t> WithChangesAt(std::span<const std::uint8_t> base, std::span<const std::uint8_t> working,
                                        std::span<const std::uint32_t> addresses);

// Why an image of imageSize bytes cannot become the working file's content,
// in one line that begins with what is refused ("Not imported") and gives
// both sizes; empty when it can.
std::string SizeRefusal(const std::string& refused, std::size_t imageSize, std::size_t workingSize);
inline std::string ImportSizeRefusal(std::size_t importedSize, std::size_t workingSize) {
    return SizeRefusal("Not imported", importedSize, workingSize);
}

// What importing a patch file gives: the working file's new content, or the
// one line that tells why there is none.
struct ImportedPatch {
    std::vector<std::uint8_t> image;
    std::string refusal;  // empty when imported
};

// The patch file at path applied to base, the working file's original,
// whose size the result must have. Refused before the patch is applied, and
// so before room is taken for what it claims: a file larger than any patch
// for a result of that size can need, unread, and a patch whose header
// gives a result of another size (ImportSizeRefusal).
ImportedPatch ImportPatchFile(const std::string& path, std::span<const std::uint8_t> base);

}  // namespace kestrel
