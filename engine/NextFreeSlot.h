#pragma once
// Slots 0 to count - 1 that are taken one by one: "the first free slot at or
// after s, wrapping round to slot 0" in close to constant time, however full
// the slots are. Scramble uses it so that a run over millions of bytes does
// not walk past every byte already taken.
#include <cstdint>
#include <vector>

namespace kestrel {

class NextFreeSlot {
public:
    explicit NextFreeSlot(std::int32_t count);

    std::int32_t count() const { return count_; }
    // Takes and returns the first free slot from `from` on (cyclically).
    // Fails when every slot is taken or `from` is not a slot.
    std::int32_t take(std::int32_t from);

private:
    // parent_[s] leads towards the first free slot at or after s; a free slot
    // is its own root, and the extra slot `count_` stands for "wrap to 0".
    std::int32_t root(std::int32_t s);

    std::int32_t count_;
    std::int32_t free_;
    std::vector<std::int32_t> parent_;
};

}  // namespace kestrel
