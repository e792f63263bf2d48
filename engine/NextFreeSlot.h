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
    std::int32_t take(std::int32_t from) { return take(slots_.data(), static_cast<std::uint32_t>(count_), from); }
    // Takes a slot for each of the `count` entries in turn, from the entry's
    // value on, and puts it in the entry's place; the words the entries need
    // are fetched a few entries ahead. The same as take() entry by entry.
    void takeEach(std::int32_t* entries, std::int32_t count) {
        // Locals, so that storing the entries never makes the compiler read
        // the set's own fields again.
        std::uint64_t* words = slots_.data();
        const auto limit = static_cast<std::uint32_t>(count_);
        constexpr std::int32_t Ahead = 16;
        for (std::int32_t k = 0; k < count; ++k) {
            if (k + Ahead < count) FetchWordOf(words, entries[k + Ahead]);
            entries[k] = take(words, limit, entries[k]);
        }
    }
    // Where take(from) will look first, for the caller to fetch ahead.
    const void* wordOf(std::int32_t slot) const { return &slots_[static_cast<std::size_t>(slot) / 64]; }

private:
    static void FetchWordOf(const std::uint64_t* words, std::int32_t slot) {
#if defined(__GNUC__)
        __builtin_prefetch(words + static_cast<std::uint32_t>(slot) / 64);
#else
        (void)words;
        (void)slot;
#endif
    }
    std::int32_t take(std::uint64_t* words, std::uint32_t limit, std::int32_t from) {
        const auto at = static_cast<std::uint32_t>(from);  // a negative `from` becomes too large
        if (at >= limit) throw Failure::outOfRange();
        // Most takes end in the word that holds `from` or in the word after
        // it: both are read, and the choice between them needs no branch, so
        // a scramble rarely leaves this path. One bit per slot is an eighth
        // of the bytes being scrambled, so the words mostly sit in cache.
        const std::size_t word = at / 64;
        const std::uint64_t current = words[word];
        const std::uint64_t after = words[word + 1];  // the padding word after the last is 0
        const std::uint64_t here = current & (~std::uint64_t{0} << (at % 64));
        // Chosen by masks, not by a jump the processor would guess wrong
        // whenever the word runs out.
        const std::uint64_t beyond = here == 0;                    // 1 when the word after it is the one
        const std::uint64_t useAfter = std::uint64_t{0} - beyond;  // all ones then
        const std::size_t found = word + beyond;
        const std::uint64_t bits = here | (after & useAfter);
        const std::uint64_t whole = (current & ~useAfter) | (after & useAfter);
        if (bits == 0) return takeFurther(from);
        const std::uint64_t rest = whole & ~(bits & (std::uint64_t{0} - bits));  // the lowest bit of `bits` taken
        words[found] = rest;
        if (rest == 0) markFull(static_cast<std::int64_t>(found));
        return static_cast<std::int32_t>(found * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }

    // slots_: one bit per slot, set while the slot is free, and one padding
    // word. Each level above has one bit per word of the level below, set
    // while that word has a free slot; they lie one after the other in
    // levels_, level 1 first, up to a single word.
    std::int64_t firstFree(std::int64_t from) const;
    std::int64_t firstFreeWord(std::size_t level, std::int64_t from) const;
    std::int32_t takeFurther(std::int32_t from);
    void clear(std::int64_t slot) {
        std::uint64_t& word = slots_[static_cast<std::size_t>(slot / 64)];
        word &= ~(std::uint64_t{1} << (slot % 64));
        if (word == 0) markFull(slot / 64);
    }
    // Word `word` of the slots has no free slot left.
    void markFull(std::int64_t word);

    // No count of the free slots: keeping one would chain every take to the
    // one before it through memory. A full set is found by the search instead.
    std::int32_t count_;
    std::vector<std::uint64_t> slots_;
    std::vector<std::uint64_t> levels_;
    std::array<std::size_t, 8> levelStart_{};  // index 1 on; 2^31 slots need six levels in all
    std::array<std::size_t, 8> levelWords_{};  // index 0 is the slots' own words
    std::size_t levelCount_ = 0;
};

}  // namespace kestrel
