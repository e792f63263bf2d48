#pragma once
// Which patch format a patch is in, told by its first bytes, and applying
// whichever it is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AppliedPatch.h"

namespace kestrel::patch {

enum class PatchFormat { Ips, Bps, Ups };

// By the header: "PATCH", "BPS1" or "UPS1".
std::optional<PatchFormat> FormatOfPatch(std::span<const std::uint8_t> patch);

// By a file name's extension, any case: .ips, .bps (the formats Kestrel writes).
std::optional<PatchFormat> WrittenFormatNamed(const std::string& path);

// "IPS", "BPS", "UPS".
const char* FormatName(PatchFormat format);

// The patch applied by the reader of its format. Throws PatchRefused, also
// for a patch of no format Kestrel reads.
AppliedPatch ApplyPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                        std::uint64_t largestTarget = LargestPatchTarget);
// The same, source's room reused for the target where the format allows it.
AppliedPatch ApplyPatch(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>&& source,
                        std::uint64_t largestTarget = LargestPatchTarget);

}  // namespace kestrel::patch
