#pragma once
// BPS: "BPS1", the source's and target's sizes, a metadata field, actions
// that build the target from the front (SourceRead, TargetRead, SourceCopy,
// TargetCopy), then the CRC32s of the source, the target and the patch. A
// patch therefore applies only to the file it was made from, and says so.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "AppliedPatch.h"

namespace kestrel::patch {

// The patch that makes target from source: SourceRead where the two agree,
// TargetRead for changed bytes, and a run of one repeated byte as that byte
// followed by a TargetCopy of itself. No match finder: a corruption moves
// nothing. Refuses (PatchNotWritable) metadata longer than
// LargestBpsMetadata, which no reader of Kestrel's would take.
std::vector<std::uint8_t> WriteBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                                        std::string_view metadata = {});

// source with every action applied. A target larger than largestTarget and
// metadata longer than LargestBpsMetadata are refused from the header. Each
// action is checked (what it reads lies inside the source or the target
// already made, what it writes inside the target) and the target's size is
// the one the actions make, all before the room for the target is taken; then the patch's own CRC32 and the
// source's size and CRC32 (a mismatch names the CRC32 the patch expects),
// and afterwards the target's. Throws PatchRefused.
AppliedPatch ApplyBpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget = LargestPatchTarget);
// The same, the target made in source's room where the actions allow it
// (no SourceCopy): no second image, no copy of the unchanged bytes. source
// is used up either way.
AppliedPatch ApplyBpsPatch(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>&& source,
                           std::uint64_t largestTarget = LargestPatchTarget);

}  // namespace kestrel::patch
