#pragma once
// The bytes where a working image differs from its base image, for a table
// of millions of rows that stores none of them: one pass counts the changes
// of each block, and a row, the next or previous change from an address and
// the change map are then found from those counts and a scan of one block.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrel {

struct ByteDifference {
    std::uint32_t address = 0;
    std::uint8_t before = 0;  // in the base image
    std::uint8_t after = 0;   // in the working image
    friend bool operator==(const ByteDifference&, const ByteDifference&) = default;
};

class ChangeIndex {
public:
    // A row costs a scan of at most one block; 16 KiB keep that to a
    // microsecond or so, and the counts of a 64 MiB image to 32 KiB.
    static constexpr std::size_t DefaultBlockSize = 16 * 1024;

    // Compares the images up to the shorter one's end. Both must outlive the
    // index and stay unchanged while it is used: a write to either needs a
    // new index.
    ChangeIndex(std::span<const std::uint8_t> base, std::span<const std::uint8_t> working,
                std::size_t blockSize = DefaultBlockSize);

    // The number of addresses compared.
    std::size_t size() const { return size_; }
    // The number of changed bytes.
    std::uint64_t count() const { return blockStarts_.back(); }

    // The change in row `row`, in rising address order. Throws
    // Failure::outOfRange() when row is not below count().
    ByteDifference at(std::uint64_t row) const;

    // The number of changes below address: the row of the first change at or
    // after it. Addresses past the end count every change.
    std::uint64_t changesBefore(std::uint64_t address) const;

    // The first change at or after address, and the last one before it.
    std::optional<ByteDifference> nextFrom(std::uint64_t address) const;
    std::optional<ByteDifference> previousBefore(std::uint64_t address) const;

    // Every changed address, rising: what a narrowing starts on. Blocks
    // without a change are passed over.
    std::vector<std::uint32_t> addresses() const;

    // The image cut into `slices` equal slices (slice i holds the addresses
    // from i * size / slices up to (i + 1) * size / slices), and the number of
    // changed bytes in each.
    std::vector<std::uint64_t> changeMap(std::size_t slices) const;

private:
    ByteDifference differenceAt(std::size_t address) const;

    const std::uint8_t* base_;
    const std::uint8_t* working_;
    std::size_t size_;
    std::size_t blockSize_;
    // blockStarts_[b]: the changes before block b; one more entry than blocks,
    // the last being the count of them all.
    std::vector<std::uint64_t> blockStarts_;
};

// The number of addresses in [0, count) where a and b differ.
std::uint64_t CountDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count);

}  // namespace kestrel
