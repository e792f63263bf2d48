#include "PatternRun.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Failure.h"
#include "Narrowing.h"
#include "NextFreeSlot.h"

namespace kestrel {

std::optional<Pattern> PatternFromCaption(const std::string& caption) {
    if (caption == "&Random") return Pattern::Random;
    if (caption == "&Scramble") return Pattern::Scramble;
    if (caption == "&Swap") return Pattern::Swap;
    if (caption == "&Sloped") return Pattern::Sloped;
    return std::nullopt;
}

double SecondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const double fraction =
        duration<double>(now.time_since_epoch()).count() - static_cast<double>(whole);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (fraction < 0 ? 0 : fraction);
}

std::uint64_t SeedFromSeconds(double seconds) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(seconds));
}

namespace {

// Bytes touched by a pattern: rangeFirst, rangeFirst + step, ... up to rangeLast.
struct Touched {
    std::int32_t first;
    std::int32_t last;
    std::int32_t step;
    std::int32_t count() const { return first > last ? 0 : (last - first) / step + 1; }
};

Touched CheckedRange(const ByteImage& workCopy, const ByteImage& rom, std::int32_t first, std::int32_t last,
                     std::uint8_t step) {
    if (step != 1 && step != 2) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
    if (first <= last && (first < 1 || last > rom.size() || last > workCopy.size())) throw Failure::outOfRange();
    return Touched{first, last, step};
}

template <typename Draw>
void RandomBytes(std::uint8_t* work, const Touched& range, Draw& draw) {
    const std::int32_t n = range.count();
    for (std::int32_t k = 0; k < n; ++k) {
        // Rounding to the nearest byte, ties to even: 0 and 255 come half as often.
        work[range.first - 1 + k * range.step] = NarrowToByte(draw() * 255.0);
    }
}

template <typename Draw>
void ScrambleBytes(std::uint8_t* work, const std::uint8_t* rom, const Touched& range, Draw& draw) {
    // Each touched byte takes the byte of a random candidate (an index of the
    // range's parity in two-byte mode), or, when that one is already taken,
    // of the next free candidate upwards, wrapping to the range's start.
    // Candidates and touched bytes are the same indices, so this permutes them.
    const std::int32_t n = range.count();
    if (n == 0) return;
    NextFreeSlot slots(n);
    const std::int32_t parity = range.first % 2;
    const double width = static_cast<double>(range.last) - range.first;
    for (std::int32_t k = 0; k < n; ++k) {
        std::int32_t t = NarrowToInt32(draw() * width + range.first);
        if (t < range.first) throw Failure::outOfRange();
        if (range.step == 2 && t % 2 != parity) t += 1;
        if (t > range.last) t = range.first;
        const std::int32_t slot = slots.take((t - range.first) / range.step);
        work[range.first - 1 + k * range.step] = rom[range.first - 1 + slot * range.step];
    }
}

void SwapBytes(std::uint8_t* work, const std::uint8_t* rom, const Touched& range) {
    const std::int64_t half = range.step;
    const std::int64_t width = 2 * half;
    for (std::int64_t i = range.first; i <= range.last - half; i += width) {
        work[i - 1] = rom[i + half - 1];
        work[i + half - 1] = rom[i - 1];
    }
}

void SlopedBytes(std::uint8_t* work, const Touched& range) {
    std::int32_t value = 0;
    std::int16_t step = 1;
    const std::int32_t n = range.count();
    for (std::int32_t k = 0; k < n; ++k) {
        value += step;
        work[range.first - 1 + k * range.step] = static_cast<std::uint8_t>(value);
        if (value > 254) step = -1;
        if (value < 1) step = 1;
    }
}

template <typename Draw>
void Apply(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
           std::uint8_t patternStep, Pattern pattern, Draw& draw) {
    const Touched range = CheckedRange(workCopy, rom, rangeFirst, rangeLast, patternStep);
    if (range.count() == 0) return;
    switch (pattern) {
        case Pattern::Random: RandomBytes(workCopy.data(), range, draw); break;
        case Pattern::Scramble: ScrambleBytes(workCopy.data(), rom.data(), range, draw); break;
        case Pattern::Swap: SwapBytes(workCopy.data(), rom.data(), range); break;
        case Pattern::Sloped: SlopedBytes(workCopy.data(), range); break;
    }
}

}  // namespace

void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, const RandomDraw& draw) {
    Apply(workCopy, rom, rangeFirst, rangeLast, patternStep, pattern, draw);
}

void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, RandomSource& source) {
    Apply(workCopy, rom, rangeFirst, rangeLast, patternStep, pattern, source);
}

}  // namespace kestrel
