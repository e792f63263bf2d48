#include "PatternRun.h"

#include <algorithm>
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

Touched CheckedRange(std::int32_t size, std::int32_t first, std::int32_t last, std::uint8_t step) {
    if (step != 1 && step != 2) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
    if (first <= last && (first < 1 || last > size)) throw Failure::outOfRange();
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

// Asks for memory a few draws before it is needed: the candidates of a
// scramble lie anywhere in the range, so waiting for each would dominate.
inline void FetchAhead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

template <typename Draw>
void ScrambleBytes(std::uint8_t* work, const std::uint8_t* rom, const Touched& range, Draw& draw) {
    // Each touched byte takes the byte of a random candidate (an index of the
    // range's parity in two-byte mode), or, when that one is already taken,
    // of the next free candidate upwards, wrapping to the range's start.
    // Candidates and touched bytes are the same indices, so this permutes them.
    const std::int32_t n = range.count();
    NextFreeSlot slots(n);
    const std::int32_t parity = range.first % 2;
    const double width = static_cast<double>(range.last) - range.first;
    auto candidateOf = [&](double r) {
        std::int32_t t = NarrowToInt32(r * width + range.first);
        if (t < range.first) throw Failure::outOfRange();
        if (range.step == 2 && t % 2 != parity) t += 1;
        if (t > range.last) t = range.first;
        return (t - range.first) / range.step;
    };
    // The numbers are drawn in order, a batch ahead of their use, so the
    // bytes are those of drawing one number per touched byte.
    constexpr std::int32_t Batch = 32;
    std::int32_t candidates[Batch];
    for (std::int32_t done = 0; done < n; done += Batch) {
        const std::int32_t size = std::min(Batch, n - done);
        for (std::int32_t b = 0; b < size; ++b) {
            candidates[b] = candidateOf(draw());
            FetchAhead(slots.wordOf(candidates[b]));
            FetchAhead(rom + (range.first - 1) + static_cast<std::int64_t>(candidates[b]) * range.step);
        }
        for (std::int32_t b = 0; b < size; ++b) {
            const std::int32_t slot = slots.take(candidates[b]);
            const std::int64_t k = done + b;
            work[range.first - 1 + k * range.step] = rom[range.first - 1 + static_cast<std::int64_t>(slot) * range.step];
        }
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
void Apply(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size, std::int32_t rangeFirst,
           std::int32_t rangeLast, std::uint8_t patternStep, Pattern pattern, Draw& draw) {
    const Touched range = CheckedRange(size, rangeFirst, rangeLast, patternStep);
    if (range.count() == 0) return;
    switch (pattern) {
        case Pattern::Random: RandomBytes(work, range, draw); break;
        case Pattern::Scramble: ScrambleBytes(work, rom, range, draw); break;
        case Pattern::Swap: SwapBytes(work, rom, range); break;
        case Pattern::Sloped: SlopedBytes(work, range); break;
    }
}

std::int32_t CommonSize(const ByteImage& workCopy, const ByteImage& rom) { return std::min(workCopy.size(), rom.size()); }

}  // namespace

void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, const RandomDraw& draw) {
    Apply(workCopy.data(), rom.data(), CommonSize(workCopy, rom), rangeFirst, rangeLast, patternStep, pattern, draw);
}

void ApplyPattern(ByteImage& workCopy, const ByteImage& rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                  std::uint8_t patternStep, Pattern pattern, RandomSource& source) {
    Apply(workCopy.data(), rom.data(), CommonSize(workCopy, rom), rangeFirst, rangeLast, patternStep, pattern, source);
}

void ApplyPatternToBytes(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size, std::int32_t rangeFirst,
                         std::int32_t rangeLast, std::uint8_t patternStep, Pattern pattern, RandomSource& source) {
    Apply(work, rom, size, rangeFirst, rangeLast, patternStep, pattern, source);
}

}  // namespace kestrel
