#pragma once
// How large a patch and its result can be, told before the patch is
// applied: a caller that takes a result of a known size refuses a patch
// from its size or its header, not after making an image of what it claims.
#include <cstdint>
#include <optional>
#include <span>

namespace kestrel::patch {

// The longest BPS metadata field Kestrel reads or writes. Its length is a
// number in the header; without a bound on it, no patch size would be too
// large for a given result.
inline constexpr std::uint64_t LargestBpsMetadata = 1u << 20;

// The most bytes a patch in any format Kestrel reads can need to make a
// result of resultSize bytes from a source of sourceSize bytes, a patch that
// writes no byte twice. Per byte of the larger of the two files it takes at
// most: IPS 8 (a run of one), BPS 10 (an action and a copy's offset of up to
// 9 bytes, or an action and the byte itself), UPS 10 (a hunk's distance and
// one XOR byte); besides that, headers, sizes, footers and BPS metadata.
std::uint64_t LargestPatchFor(std::uint64_t resultSize, std::uint64_t sourceSize);

// The size of the result a BPS or UPS patch gives for a source of
// sourceSize bytes, as its header says (a UPS patch undone when sourceSize
// is the size after it, and not before). None for IPS, which does not say,
// and for a header that cannot be read: applying the patch tells why.
std::optional<std::uint64_t> ClaimedResultSize(std::span<const std::uint8_t> patch, std::uint64_t sourceSize);

}  // namespace kestrel::patch
