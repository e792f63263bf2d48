#include "NextFreeSlot.h"

namespace kestrel {

NextFreeSlot::NextFreeSlot(std::int32_t count) : count_(count < 0 ? 0 : count), free_(count_) {
    std::int64_t bits = count_;
    std::size_t start = 0;
    do {
        const auto words = static_cast<std::size_t>((bits + 63) / 64);
        levelStart_[levels_] = start;
        levelWords_[levels_] = words;
        ++levels_;
        words_.resize(start + words, ~std::uint64_t{0});
        if (bits % 64 != 0) words_.back() = (std::uint64_t{1} << (bits % 64)) - 1;
        start += words;
        bits = static_cast<std::int64_t>(words);
    } while (bits > 1);
}

std::int64_t NextFreeSlot::firstFree(std::size_t level, std::int64_t from) const {
    const std::int64_t word = from / 64;
    if (word >= static_cast<std::int64_t>(levelWords_[level])) return -1;
    const std::uint64_t* words = words_.data() + levelStart_[level];
    const std::uint64_t here = words[word] & (~std::uint64_t{0} << (from % 64));
    if (here != 0) return word * 64 + std::countr_zero(here);
    if (level + 1 == levels_) return -1;  // the top level is a single word
    const std::int64_t next = firstFree(level + 1, word + 1);
    if (next < 0) return -1;
    return next * 64 + std::countr_zero(words[next]);
}

void NextFreeSlot::markFull(std::int64_t slot) {
    for (std::size_t level = 1; level < levels_; ++level) {
        slot /= 64;  // the word below is full: so is its bit on this level
        std::uint64_t& word = words_[levelStart_[level] + static_cast<std::size_t>(slot / 64)];
        word &= ~(std::uint64_t{1} << (slot % 64));
        if (word != 0) return;
    }
}

std::int32_t NextFreeSlot::takeBeyond(std::int32_t from) {
    std::int64_t slot = firstFree(0, from);
    if (slot < 0) slot = firstFree(0, 0);
    std::uint64_t& word = words_[static_cast<std::size_t>(slot / 64)];
    word &= ~(std::uint64_t{1} << (slot % 64));
    --free_;
    if (word == 0) markFull(slot);
    return static_cast<std::int32_t>(slot);
}

}  // namespace kestrel
