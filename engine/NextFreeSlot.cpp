#include "NextFreeSlot.h"

#include <bit>

#include "Failure.h"

namespace kestrel {

namespace {

// A level of `bits` bits, all set.
std::vector<std::uint64_t> AllSet(std::int64_t bits) {
    std::vector<std::uint64_t> words(static_cast<std::size_t>((bits + 63) / 64), ~std::uint64_t{0});
    if (bits % 64 != 0) words.back() = (std::uint64_t{1} << (bits % 64)) - 1;
    return words;
}

}  // namespace

NextFreeSlot::NextFreeSlot(std::int32_t count) : count_(count < 0 ? 0 : count), free_(count_) {
    std::int64_t bits = count_;
    do {
        levels_.push_back(AllSet(bits));
        bits = static_cast<std::int64_t>(levels_.back().size());
    } while (bits > 1);
}

std::int64_t NextFreeSlot::firstFree(std::size_t level, std::int64_t from) const {
    const std::vector<std::uint64_t>& words = levels_[level];
    const std::int64_t word = from / 64;
    if (word >= static_cast<std::int64_t>(words.size())) return -1;
    const std::uint64_t here = words[static_cast<std::size_t>(word)] & (~std::uint64_t{0} << (from % 64));
    if (here != 0) return word * 64 + std::countr_zero(here);
    if (level + 1 == levels_.size()) return -1;  // the top level is a single word
    const std::int64_t next = firstFree(level + 1, word + 1);
    if (next < 0) return -1;
    return next * 64 + std::countr_zero(words[static_cast<std::size_t>(next)]);
}

void NextFreeSlot::clear(std::int64_t slot) {
    for (std::vector<std::uint64_t>& words : levels_) {
        std::uint64_t& word = words[static_cast<std::size_t>(slot / 64)];
        word &= ~(std::uint64_t{1} << (slot % 64));
        if (word != 0) return;
        slot /= 64;  // that word is full now: so is its bit one level up
    }
}

std::int32_t NextFreeSlot::take(std::int32_t from) {
    if (from < 0 || from >= count_ || free_ == 0) throw Failure::outOfRange();
    std::int64_t slot = firstFree(0, from);
    if (slot < 0) slot = firstFree(0, 0);
    clear(slot);
    --free_;
    return static_cast<std::int32_t>(slot);
}

}  // namespace kestrel
