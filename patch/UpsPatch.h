#pragma once
// UPS, read only: "UPS1", the sizes of the file before and after, then
// hunks (a distance to skip, then bytes XORed onto the file up to and with
// a 0 byte), then the CRC32s of the file before, after, and of the patch.
// As XOR undoes itself, the patch applies both ways: to the file before it
// makes the file after, and to the file after, the file before.
#include <cstdint>
#include <span>

#include "AppliedPatch.h"

namespace kestrel::patch {

// The file the patch makes from source (or, when source is the patch's
// result, the file it was made from, with a note saying so). Bytes past
// source's end read as 0. A result larger than largestTarget is refused
// from the header, before a hunk is read. The hunks are checked before anything is made;
// the patch's own CRC32 and source's size and CRC32 pick the direction or
// refuse the file; the result's CRC32 is checked afterwards. Throws
// PatchRefused.
AppliedPatch ApplyUpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget = LargestPatchTarget);

}  // namespace kestrel::patch
