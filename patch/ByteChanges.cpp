/*
 * Lists the addresses where two images differ and applies such a list back onto an original.
 * Scanning in index order gives the list in rising address order.
 */
#include "ByteChanges.h"

#include <algorithm>
#include <stdexcept>

namespace kestrel::patch {

ChangeList ChangesBetween(std::span<const std::uint8_t> original, std::span<const std::uint8_t> changed) {
    ChangeList changes;
    // Bytes past the shorter image's end are skipped, so a lengthened image gives only changes
    // inside both images.
    const std::size_t common = std::min(original.size(), changed.size());
    for (std::size_t i = 0; i < common; ++i)
        if (original[i] != changed[i]) changes.push_back({static_cast<std::uint32_t>(i), changed[i]});
    return changes;
}

std::vector<std::uint8_t> WithChanges(std::span<const std::uint8_t> original, const ChangeList& changes) {
    std::vector<std::uint8_t> image(original.begin(), original.end());
    for (const ByteChange& change : changes) image.at(change.address) = change.byte;
    return image;
}

}  // namespace kestrel::patch
