#pragma once
// The four pattern runs as a function of the copy, the range, the step, the
// pattern and a random source.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "ByteImage.h"

namespace kestrel {

enum class Pattern { Random, Scramble, Swap, Sloped };

// The window's caption after a pattern run.
inline constexpr const char* PatternCaption = "Kestrel - Pattern Completed!";

// "&Random", "&Scramble", "&Swap", "&Sloped"; anything else names no pattern.
std::optional<Pattern> PatternFromCaption(const std::string& caption);

// Uniform numbers in [0, 1).
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : engine_(seed) {}
    double operator()() { return distribution_(engine_); }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> distribution_{0.0, 1.0};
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
// bytes each, work[0] being index 1, and work starts as a copy of rom.
void ApplyPatternToBytes(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size, std::int32_t rangeFirst,
                         std::int32_t rangeLast, std::uint8_t patternStep, Pattern pattern, RandomSource& source);

}  // namespace kestrel
