#pragma once
// Slots 0 to count - 1 that are taken one by one: "the first free slot at or
// after s, wrapping round to slot 0" in a few word operations, however full
// the slots are. Scramble uses it so that a run over millions of bytes does
// not walk past every byte already taken.
#include <cstdint>
#include <vector>

namespace kestrel {

class NextFreeSlot {
public:
    explicit NextFreeSlot(std::int32_t count);

    // Takes and returns the first free slot from `from` on (cyclically).
    // Fails when every slot is taken or `from` is not a slot.
    std::int32_t take(std::int32_t from);
    // Where take(from) will look first, for the caller to fetch ahead.
    const void* wordOf(std::int32_t slot) const { return &levels_[0][static_cast<std::size_t>(slot) / 64]; }

private:
    // One bit per slot, set while the slot is free; each level above has one
    // bit per word of the level below, set while that word has a free slot.
    std::int64_t firstFree(std::size_t level, std::int64_t from) const;
    void clear(std::int64_t slot);

    std::int32_t count_;
    std::int32_t free_;
    std::vector<std::vector<std::uint64_t>> levels_;
};

}  // namespace kestrel
