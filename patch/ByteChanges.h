#pragma once
// A corruption as changes: each address whose byte differs from the
// original, with its new byte. Two images give the changes between them; a
// subset of them, put back on the original, gives the image a patch of just
// those changes is made from.
#include <cstdint>
#include <span>
#include <vector>

namespace kestrel::patch {

struct ByteChange {
    std::uint32_t address = 0;
    std::uint8_t byte = 0;
    friend bool operator==(const ByteChange&, const ByteChange&) = default;
};

// In rising address order, one per address.
using ChangeList = std::vector<ByteChange>;

// Every address below both images' ends where changed differs from original.
ChangeList ChangesBetween(std::span<const std::uint8_t> original, std::span<const std::uint8_t> changed);

// original with the changes made. Every address lies inside original
// (std::out_of_range otherwise).
std::vector<std::uint8_t> WithChanges(std::span<const std::uint8_t> original, const ChangeList& changes);

}  // namespace kestrel::patch
