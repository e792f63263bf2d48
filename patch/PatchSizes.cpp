#include "PatchSizes.h"

#include <algorithm>
#include <limits>

#include "PatchCursor.h"
#include "PatchErrors.h"
#include "PatchFormat.h"

namespace kestrel::patch {

namespace {

// The magic, three numbers of up to 9 bytes, the 12 bytes of three CRC32s,
// IPS's "EOF" and truncation size: less than this.
constexpr std::uint64_t FixedOverhead = 64;
constexpr std::uint64_t MostBytesPerByte = 10;

}  // namespace

std::uint64_t LargestPatchFor(std::uint64_t resultSize, std::uint64_t sourceSize) {
    const std::uint64_t larger = std::max(resultSize, sourceSize);
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    if (larger >= (most - FixedOverhead - LargestBpsMetadata) / MostBytesPerByte - 1) return most;
    // One more byte than the larger file: a UPS hunk may close on the byte just past it.
    return FixedOverhead + LargestBpsMetadata + MostBytesPerByte * (larger + 1);
}

std::optional<std::uint64_t> ClaimedResultSize(std::span<const std::uint8_t> patch, std::uint64_t sourceSize) {
    const std::optional<PatchFormat> format = FormatOfPatch(patch);
    if (!format || *format == PatchFormat::Ips) return std::nullopt;
    try {
        PatchCursor cursor(patch, patch.size());
        cursor.bytes(4, "the header");
        const std::uint64_t first = cursor.number("the source's size");
        const std::uint64_t second = cursor.number("the target's size");
        if (*format == PatchFormat::Ups && sourceSize != first && sourceSize == second) return first;
        return second;
    } catch (const PatchRefused&) {
        return std::nullopt;
    }
}

}  // namespace kestrel::patch
