#pragma once
// How many of a pattern's positions a run writes: every one (the default),
// every Nth, or a seeded random 1 in N. A position is a byte the pattern
// would write, or for Swap a swapped pair, so a pair is never split.
#include <cstdint>

#include "Xoshiro256pp.h"

namespace kestrel {

enum class IntensityKind { EveryByte, EveryNth, OneInN };

struct Intensity {
    IntensityKind kind = IntensityKind::EveryByte;
    std::uint32_t n = 1;
    // Every 1st and 1 in 1 choose every position, as the default does.
    bool choosesAll() const { return kind == IntensityKind::EveryByte || n <= 1; }
};

// The seed of the 1-in-N choice: a stream of its own, so that the pattern's
// own draws, and so its values, are those the same seed gives without it.
std::uint64_t ChoiceSeed(std::uint64_t patternSeed);

// Answers, position by position from the first, whether the run writes it.
// Every Nth takes the first position and every Nth after it. 1 in N takes a
// position when the choice stream's next number r (in [0, 1)) is below 1/N,
// one number per position whether taken or not.
class PositionChooser {
public:
    PositionChooser(const Intensity& intensity, std::uint64_t patternSeed);
    // Whether the next position is chosen. Runs ask forEachChosen instead.
    bool next();

    // Calls take(k) for each chosen one of the next count positions, k
    // counting from 0 in rising order: the positions count calls of next()
    // choose. A run asks this for millions of positions, so the choice
    // stream is copied into a local that the bytes the caller writes cannot
    // alias, and stays in registers.
    template <typename Take>
    void forEachChosen(std::int64_t count, Take&& take) {
        if (intensity_.choosesAll()) {
            for (std::int64_t k = 0; k < count; ++k) take(k);
            return;
        }
        if (intensity_.kind == IntensityKind::EveryNth) {
            std::int64_t k = untilNext_;
            for (; k < count; k += intensity_.n) take(k);
            untilNext_ = static_cast<std::uint32_t>(k - count);
            return;
        }
        Xoshiro256pp choice = choice_;
        const std::uint64_t below = takenBelow_;
        for (std::int64_t k = 0; k < count; ++k)
            if ((choice() >> 11) < below) take(k);
        choice_ = choice;
    }

private:
    Intensity intensity_;
    std::uint32_t untilNext_ = 0;  // every Nth: positions to skip before the next taken one
    // 1 in N: a number m of m × 2^-53 is taken while below this bound.
    std::uint64_t takenBelow_ = 0;
    Xoshiro256pp choice_;
};

}  // namespace kestrel
