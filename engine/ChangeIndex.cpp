#include "ChangeIndex.h"

#include <algorithm>
#include <cstring>

#include "Failure.h"

namespace kestrel {

namespace {

// Sixteen bytes compared at once: the compiler's vector types give plain
// SSE2 (or NEON) code without the processor's intrinsics.
using Lanes = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t LaneWidth = sizeof(Lanes);
constexpr std::size_t RoundBytes = 4 * LaneWidth;
// Each lane of a sum counts up to 255, and a round adds four to it.
constexpr std::size_t MostRounds = 255 / 4;

std::uint64_t LaneTotal(Lanes sums) {
    std::uint64_t words[2];
    std::memcpy(words, &sums, sizeof words);
    std::uint64_t total = 0;
    for (std::uint64_t word : words) {
        // Pairs of lanes into 16-bit sums, then those four into the top 16 bits.
        const std::uint64_t pairs = (word & 0x00FF00FF00FF00FFu) + ((word >> 8) & 0x00FF00FF00FF00FFu);
        total += (pairs * 0x0001000100010001u) >> 48;
    }
    return total;
}

Lanes Load(const std::uint8_t* at) {
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

// Walks from `from` past `remaining` changes; returns the address of the next
// change. The caller knows there is one before `end`.
std::size_t SkipChanges(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t end,
                        std::uint64_t remaining) {
    constexpr std::size_t Stride = 256;
    while (end - from > Stride) {
        const std::uint64_t here = CountDifferences(a + from, b + from, Stride);
        if (here > remaining) break;
        remaining -= here;
        from += Stride;
    }
    for (;; ++from) {
        if (a[from] == b[from]) continue;
        if (remaining == 0) return from;
        --remaining;
    }
}

}  // namespace

std::uint64_t CountDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
    // Equal bytes are counted, as one compare gives them; the rest differ.
    std::uint64_t equal = 0;
    std::size_t i = 0;
    while (count - i >= RoundBytes) {
        const std::size_t rounds = std::min((count - i) / RoundBytes, MostRounds);
        Lanes sums{};
        for (std::size_t round = 0; round < rounds; ++round, i += RoundBytes) {
            // An equal lane compares as all ones, -1: subtracting counts it.
            sums -= (Lanes)(Load(a + i) == Load(b + i));
            sums -= (Lanes)(Load(a + i + LaneWidth) == Load(b + i + LaneWidth));
            sums -= (Lanes)(Load(a + i + 2 * LaneWidth) == Load(b + i + 2 * LaneWidth));
            sums -= (Lanes)(Load(a + i + 3 * LaneWidth) == Load(b + i + 3 * LaneWidth));
        }
        equal += LaneTotal(sums);
    }
    for (; i < count; ++i) equal += a[i] == b[i];
    return count - equal;
}

ChangeIndex::ChangeIndex(std::span<const std::uint8_t> base, std::span<const std::uint8_t> working,
                         std::size_t blockSize)
    : base_(base.data()), working_(working.data()), size_(std::min(base.size(), working.size())),
      blockSize_(std::max<std::size_t>(blockSize, 1)) {
    const std::size_t blocks = (size_ + blockSize_ - 1) / blockSize_;
    blockStarts_.reserve(blocks + 1);
    std::uint64_t changes = 0;
    blockStarts_.push_back(0);
    for (std::size_t start = 0; start < size_; start += blockSize_) {
        changes += CountDifferences(base_ + start, working_ + start, std::min(blockSize_, size_ - start));
        blockStarts_.push_back(changes);
    }
}

ByteDifference ChangeIndex::differenceAt(std::size_t address) const {
    return {static_cast<std::uint32_t>(address), base_[address], working_[address]};
}

ByteDifference ChangeIndex::at(std::uint64_t row) const {
    if (row >= count()) throw Failure::outOfRange();
    // The block whose changes hold the row: the last that starts at or before it.
    const auto after = std::upper_bound(blockStarts_.begin(), blockStarts_.end(), row);
    const auto block = static_cast<std::size_t>(after - blockStarts_.begin()) - 1;
    const std::size_t start = block * blockSize_;
    const std::size_t end = std::min(start + blockSize_, size_);
    return differenceAt(SkipChanges(base_, working_, start, end, row - blockStarts_[block]));
}

std::uint64_t ChangeIndex::changesBefore(std::uint64_t address) const {
    if (address >= size_) return count();
    const auto block = static_cast<std::size_t>(address / blockSize_);
    const std::size_t start = block * blockSize_;
    return blockStarts_[block] + CountDifferences(base_ + start, working_ + start, address - start);
}

std::optional<ByteDifference> ChangeIndex::nextFrom(std::uint64_t address) const {
    const std::uint64_t row = changesBefore(address);
    if (row == count()) return std::nullopt;
    return at(row);
}

std::optional<ByteDifference> ChangeIndex::previousBefore(std::uint64_t address) const {
    const std::uint64_t row = changesBefore(address);
    if (row == 0) return std::nullopt;
    return at(row - 1);
}

std::vector<std::uint32_t> ChangeIndex::addresses() const {
    std::vector<std::uint32_t> changed;
    changed.reserve(count());
    for (std::size_t block = 0; block + 1 < blockStarts_.size(); ++block) {
        if (blockStarts_[block + 1] == blockStarts_[block]) continue;
        const std::size_t end = std::min((block + 1) * blockSize_, size_);
        for (std::size_t address = block * blockSize_; address < end; ++address)
            if (base_[address] != working_[address]) changed.push_back(static_cast<std::uint32_t>(address));
    }
    return changed;
}

std::vector<std::uint64_t> ChangeIndex::changeMap(std::size_t slices) const {
    std::vector<std::uint64_t> counts(slices);
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < slices; ++i) {
        const std::uint64_t end = static_cast<std::uint64_t>(size_) * (i + 1) / slices;
        const std::uint64_t upToEnd = changesBefore(end);
        counts[i] = upToEnd - before;
        before = upToEnd;
    }
    return counts;
}

}  // namespace kestrel
