/*
 * Checks that every changed image has the base's size, then walks the addresses in rising order
 * and passes each address that some image changes to a visitor. Eight-byte words where the base
 * and all images agree are skipped whole. MergeConflicts collects the addresses where changing
 * images disagree. MergedImage copies the base, and at each changed address it takes the byte of
 * the first changing image, searching in the order the rule sets.
 */
#include "ChangeMerge.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CountText.h"
#include "Failure.h"

namespace kestrel {

namespace {

// The size check runs before any byte is read: the loops below index every image at the base's
// offsets, so a shorter image would be read past its end.
void RequireBaseSize(std::span<const std::uint8_t> base, std::span<const std::span<const std::uint8_t>> changed) {
    for (const auto& image : changed)
        if (image.size() != base.size())
            throw Failure(Failure::InvalidValue, "a corruption of " + BytesText(image.size()) +
                                                     " cannot be merged into a file of " +
                                                     BytesText(base.size()));
}

// Where a word of eight bytes is the same in the base and every image, no
// byte of it needs a look: most of a corruption is unchanged.
bool WordUnchanged(std::span<const std::uint8_t> base, std::span<const std::span<const std::uint8_t>> changed,
                   std::size_t at) {
    for (const auto& image : changed)
        if (std::memcmp(base.data() + at, image.data() + at, 8) != 0) return false;
    return true;
}

// Calls visit(address) for every address, rising, that some
// image changes.
template <typename Visit>
void ForEachChangedAddress(std::span<const std::uint8_t> base,
                           std::span<const std::span<const std::uint8_t>> changed, Visit visit) {
    const std::size_t size = base.size();
    std::size_t at = 0;
    while (at < size) {
        // The at + 8 <= size test keeps the eight-byte compare inside the buffers; the tail of an
        // 11-byte image, its last 3 bytes, goes byte by byte.
        if (at + 8 <= size && WordUnchanged(base, changed, at)) {
            at += 8;
            continue;
        }
        const std::size_t end = std::min(at + 8, size);
        // Each byte of a word that differs somewhere is checked; the break stops at the first
        // image that changes it, so each address is visited once.
        for (; at < end; ++at)
            for (const auto& image : changed)
                if (image[at] != base[at]) {
                    visit(at);
                    break;
                }
    }
}

}  // namespace

std::vector<std::uint32_t> MergeConflicts(std::span<const std::uint8_t> base,
                                          std::span<const std::span<const std::uint8_t>> changed) {
    RequireBaseSize(base, changed);
    std::vector<std::uint32_t> conflicts;
    ForEachChangedAddress(base, changed, [&](std::size_t at) {
        // first is the byte the first changing image writes; with base 0x10 and images 0x10, 0x20,
        // 0x30, the second image sets it to 0x20 and the third makes a conflict. Two images
        // writing the same new byte do not conflict.
        bool seen = false;
        std::uint8_t first = 0;
        for (const auto& image : changed) {
            if (image[at] == base[at]) continue;
            if (!seen) {
                seen = true;
                first = image[at];
            } else if (image[at] != first) {
                conflicts.push_back(static_cast<std::uint32_t>(at));
                return;
            }
        }
    });
    return conflicts;
}

std::vector<std::uint8_t> MergedImage(std::span<const std::uint8_t> base,
                                      std::span<const std::span<const std::uint8_t>> changed, MergeRule rule) {
    RequireBaseSize(base, changed);
    // Starting from the base's bytes lets addresses that no image changes keep them.
    std::vector<std::uint8_t> merged(base.begin(), base.end());
    ForEachChangedAddress(base, changed, [&](std::size_t at) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            // With LastWins, i = 0 picks the last image, so the first changing image met is the
            // last in the given order; return ends the search there.
            const auto& image = changed[rule == MergeRule::FirstWins ? i : changed.size() - 1 - i];
            if (image[at] != base[at]) {
                merged[at] = image[at];
                return;
            }
        }
    });
    return merged;
}

}  // namespace kestrel
