#include "NextFreeSlot.h"

namespace kestrel {

namespace {

// Words for `bits` bits, all set.
void AppendAllSet(std::vector<std::uint64_t>& words, std::int64_t bits) {
    words.resize(words.size() + static_cast<std::size_t>((bits + 63) / 64), ~std::uint64_t{0});
    if (bits % 64 != 0) words.back() = (std::uint64_t{1} << (bits % 64)) - 1;
}

}  // namespace

NextFreeSlot::NextFreeSlot(std::int32_t count) : count_(count < 0 ? 0 : count) {
    // Exactly the words needed and the padding word: a scramble of 16 MiB
    // takes 2 MiB here, and growing the vector would briefly hold twice that.
    slots_.reserve(static_cast<std::size_t>((count_ + 63) / 64) + 1);
    AppendAllSet(slots_, count_);
    levelWords_[0] = slots_.size();
    slots_.push_back(0);
    levelCount_ = 1;
    for (std::int64_t bits = static_cast<std::int64_t>(levelWords_[0]); bits > 1; bits = static_cast<std::int64_t>(levelWords_[levelCount_++])) {
        levelStart_[levelCount_] = levels_.size();
        AppendAllSet(levels_, bits);
        levelWords_[levelCount_] = levels_.size() - levelStart_[levelCount_];
    }
}

// The first word from `from` on, at a level, that still has a free slot
// below it (level 0: the slot itself); -1 when there is none up to the end.
std::int64_t NextFreeSlot::firstFreeWord(std::size_t level, std::int64_t from) const {
    const std::int64_t word = from / 64;
    if (word >= static_cast<std::int64_t>(levelWords_[level])) return -1;
    const std::uint64_t* words = level == 0 ? slots_.data() : levels_.data() + levelStart_[level];
    const std::uint64_t here = words[word] & (~std::uint64_t{0} << (from % 64));
    if (here != 0) return word * 64 + std::countr_zero(here);
    if (level + 1 == levelCount_) return -1;  // the top level is a single word
    const std::int64_t next = firstFreeWord(level + 1, word + 1);
    if (next < 0) return -1;
    return next * 64 + std::countr_zero(words[next]);
}

std::int64_t NextFreeSlot::firstFree(std::int64_t from) const { return firstFreeWord(0, from); }

void NextFreeSlot::markFull(std::int64_t word) {
    for (std::size_t level = 1; level < levelCount_; ++level) {
        // The word below is full: so is its bit on this level.
        std::uint64_t& bits = levels_[levelStart_[level] + static_cast<std::size_t>(word / 64)];
        bits &= ~(std::uint64_t{1} << (word % 64));
        if (bits != 0) return;
        word /= 64;
    }
}

std::int32_t NextFreeSlot::takeFurther(std::int32_t from) {
    std::int64_t slot = firstFree(from);
    if (slot < 0) slot = firstFree(0);
    if (slot < 0) throw Failure::outOfRange();  // every slot is taken
    clear(slot);
    return static_cast<std::int32_t>(slot);
}

}  // namespace kestrel
