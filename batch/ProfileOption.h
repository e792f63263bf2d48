#pragma once
// --profile and --fix-checksums, --every and --one-in: what the batch reads
// from them, and the header regions and checksum fix of a run with a profile.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteRegion.h"
#include "Intensity.h"
#include "SystemProfile.h"

namespace kestrel::batch {

struct ProfileOption {
    bool detect = false;  // --profile auto
    ConsoleSystem system = ConsoleSystem::None;
    bool fixChecksums = false;
    bool on() const { return detect || system != ConsoleSystem::None; }
};

// Sets the system from its name: auto, none, nes, snes, gb, gba, md;
// anything else is a UsageError.
void ReadProfileName(ProfileOption& profile, const std::string& name);
// --every N or --one-in N: N a whole number from 1 to 4294967295.
Intensity IntensityFrom(const std::string& option, const std::string& text);

// What a run with a profile leaves alone and fixes, read from the image.
struct ProfiledImage {
    SystemLayout layout;
    std::vector<ByteRegion> leftAlone;
};

// The image read by the profile (detected from the header, the file's name
// a hint, with auto). Throws FileError when a system given by name has no
// room for its header in the image.
ProfiledImage ReadProfile(const ProfileOption& profile, const std::uint8_t* bytes, std::int64_t size,
                          const std::string& fileName);

}  // namespace kestrel::batch
