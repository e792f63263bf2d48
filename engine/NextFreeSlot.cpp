#include "NextFreeSlot.h"

#include <numeric>

#include "Failure.h"

namespace kestrel {

NextFreeSlot::NextFreeSlot(std::int32_t count)
    : count_(count < 0 ? 0 : count), free_(count_), parent_(static_cast<std::size_t>(count_) + 1) {
    std::iota(parent_.begin(), parent_.end(), 0);
}

std::int32_t NextFreeSlot::root(std::int32_t s) {
    std::int32_t top = s;
    while (parent_[static_cast<std::size_t>(top)] != top) top = parent_[static_cast<std::size_t>(top)];
    // Point the whole path straight at its root, so later searches skip it.
    while (parent_[static_cast<std::size_t>(s)] != top) {
        const std::int32_t next = parent_[static_cast<std::size_t>(s)];
        parent_[static_cast<std::size_t>(s)] = top;
        s = next;
    }
    return top;
}

std::int32_t NextFreeSlot::take(std::int32_t from) {
    if (from < 0 || from >= count_ || free_ == 0) throw Failure::outOfRange();
    std::int32_t slot = root(from);
    if (slot == count_) slot = root(0);
    parent_[static_cast<std::size_t>(slot)] = slot + 1;
    --free_;
    return slot;
}

}  // namespace kestrel
