#pragma once
// Slots 0 to count - 1 that are taken one by one: "the first free slot at or
// after s, wrapping round to slot 0" in a few word operations, however full
// the slots are. Scramble uses it so that a run over millions of bytes does
// not walk past every byte already taken.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "Failure.h"

namespace kestrel {

class NextFreeSlot {
public:
    explicit NextFreeSlot(std::int32_t count);

    // Takes and returns the first free slot from `from` on (cyclically).
    // Fails when every slot is taken or `from` is not a slot.
    std::int32_t take(std::int32_t from) {
        if (from < 0 || from >= count_ || free_ == 0) throw Failure::outOfRange();
        // Most takes end in the word that holds `from`: one bit per slot, a
        // sixty-fourth of the bytes being scrambled, so it mostly sits in cache.
        std::uint64_t& word = words_[static_cast<std::size_t>(from) / 64];
        const std::uint64_t here = word & (~std::uint64_t{0} << (from % 64));
        if (here == 0) return takeBeyond(from);
        const std::int32_t slot = (from & ~63) + std::countr_zero(here);
        word &= ~(std::uint64_t{1} << (slot % 64));
        --free_;
        if (word == 0) markFull(slot);
        return slot;
    }
    // Where take(from) will look first, for the caller to fetch ahead.
    const void* wordOf(std::int32_t slot) const { return &words_[static_cast<std::size_t>(slot) / 64]; }

private:
    // One bit per slot, set while the slot is free; each level above has one
    // bit per word of the level below, set while that word has a free slot.
    // The levels lie one after the other in words_, level 0 first.
    std::int64_t firstFree(std::size_t level, std::int64_t from) const;
    std::int32_t takeBeyond(std::int32_t from);
    // The word below level 1 that holds slot has no free slot left.
    void markFull(std::int64_t slot);

    std::int32_t count_;
    std::int32_t free_;
    std::vector<std::uint64_t> words_;
    std::array<std::size_t, 8> levelStart_{};  // 2^31 slots need six levels
    std::array<std::size_t, 8> levelWords_{};
    std::size_t levels_ = 0;
};

}  // namespace kestrel
