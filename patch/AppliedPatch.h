#pragma once
// What applying a patch gives: the new image, and what the reader has to say
// about a patch it read but did not follow to the letter.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::patch {

struct AppliedPatch {
    std::vector<std::uint8_t> image;
    std::vector<std::string> notes;  // one line each
    std::string metadata;            // a BPS patch's metadata field, as stored
};

// The largest image a patch may make: Kestrel's addresses are 32-bit. A
// reader refuses a larger target before it sets aside any room for it.
inline constexpr std::uint64_t LargestPatchTarget = 0x7FFFFFFF;

}  // namespace kestrel::patch
