#pragma once
// The four pattern runs as a function of the copy, the range, the step, the
// pattern and a random source.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ByteImage.h"
#include "Xoshiro256pp.h"

namespace kestrel {

enum class Pattern { Random, Scramble, Swap, Sloped };

// The window's caption after a pattern run.
inline constexpr const char* PatternCaption = "Kestrel - Pattern Completed!";

// "&Random", "&Scramble", "&Swap", "&Sloped"; anything else names no pattern.
std::optional<Pattern> PatternFromCaption(const std::string& caption);

// Uniform numbers in [0, 1), the same sequence for the same seed in the
// window and the batch tool.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : engine_(Xoshiro256pp::FromSeed(seed)) {}
    double operator()() { return engine_.unit(); }
    // The next number as the whole number k of k × 2^-53: what operator()
    // would give, before the scaling.
    std::uint64_t nextMultiple() { return engine_() >> 11; }

private:
    Xoshiro256pp engine_;
};

using RandomDraw = std::function<double()>;

// Seconds since midnight, the seed the window uses.
double SecondsSinceMidnight();
// The seconds as a single-precision number, fraction included, turned into a
// seed: runs a moment apart draw different bytes.
std::uint64_t SeedFromSeconds(double seconds);

// Writes the pattern into workCopy (a copy of rom) at RangeFirst, RangeFirst +
// step, ... up to RangeLast. Random and Scramble draw from draw().
void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, const RandomDraw& draw);
// The same bytes for the same numbers, drawing straight from the source.
void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, RandomSource& source);
// The same over bytes held elsewhere (the batch tool's loaded file): work and rom hold `size`
// bytes each, work[0] being index 1, and work starts as a copy of rom. Random,
// Swap and Sloped may be given the image itself as work (no copy at all);
// Scramble needs a copy.
void ApplyPatternToBytes(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size, std::int32_t rangeFirst,
                         std::int32_t rangeLast, std::uint8_t patternStep, Pattern pattern, RandomSource& source);

}  // namespace kestrel
