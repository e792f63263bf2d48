#pragma once
// IPS: "PATCH", then records (a 3-byte offset, a 2-byte length and that many
// bytes, or a length of 0 followed by a 2-byte run length and the one byte
// repeated), then "EOF". Offsets stop at 16 MiB, and nothing checks that the
// patch fits the file it is applied to.
#include <cstdint>
#include <span>
#include <vector>

#include "AppliedPatch.h"

namespace kestrel::patch {

// The first address an IPS offset cannot name (16 MiB).
inline constexpr std::uint32_t IpsReach = 0x1000000;
// The offset whose three bytes spell "EOF": a record there would read as the end.
inline constexpr std::uint32_t IpsEndMarker = 0x454F46;

// The patch that makes target from source: a record per stretch of changed
// bytes (a few unchanged bytes between two changes go with them, as they
// cost less than a record's head), a run of one byte as an RLE record where
// that is shorter. Bytes past source's end are all written. Refuses
// (PatchNotWritable) a target shorter than source, which IPS cannot make,
// and a change at or past 16 MiB, which it cannot reach.
std::vector<std::uint8_t> WriteIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target);

// source with the records applied; a record past source's end lengthens
// the image, the gap left as zeros. The truncation size some writers put
// after "EOF" is read and left unapplied, with a note. Every record is read
// and checked before the image is made. Throws PatchRefused.
AppliedPatch ApplyIpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget = LargestPatchTarget);

}  // namespace kestrel::patch
