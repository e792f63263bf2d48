#include "PatternRun.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <type_traits>
#include <vector>

#include "Failure.h"
#include "Narrowing.h"
#include "NextFreeSlot.h"
#include "VectorState.h"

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
    if constexpr (std::is_same_v<Draw, RandomSource>) {
        // r × 255 for r = m × 2^-53 is m × (255 × 2^-53) rounded once, the
        // same rounding: scaling by a power of two is exact. The product is
        // below 255, so the byte needs no range check.
        constexpr double Scale = 255.0 * 0x1p-53;
        for (std::int32_t k = 0; k < n; ++k) {
            const double scaled = static_cast<double>(static_cast<std::int64_t>(draw.nextMultiple())) * Scale;
            work[range.first - 1 + k * range.step] = static_cast<std::uint8_t>(static_cast<std::int32_t>(RoundHalfEven(scaled)));
        }
    } else {
        for (std::int32_t k = 0; k < n; ++k) {
            // Rounding to the nearest byte, ties to even: 0 and 255 come half as often.
            work[range.first - 1 + k * range.step] = NarrowToByte(draw() * 255.0);
        }
    }
}

// Asks for memory before it is needed: the bytes a scramble takes lie
// anywhere in the range, and waiting for each in turn would dominate.
inline void FetchAhead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

template <std::int32_t Step, typename Draw>
void ScrambleBytes(std::uint8_t* work, const std::uint8_t* rom, const Touched& range, Draw& draw) {
    // Each touched byte takes the byte of a random candidate (an index of the
    // range's parity in two-byte mode), or, when that one is already taken,
    // of the next free candidate upwards, wrapping to the range's start.
    // Candidates and touched bytes are the same indices, so this permutes
    // them. Candidate s (from 0) is the index range.first + s × Step.
    const std::int32_t n = range.count();
    NextFreeSlot slots(n);
    const std::int32_t parity = range.first % 2;
    const double width = static_cast<double>(range.last) - range.first;
    const std::uint8_t* from = rom + (range.first - 1);
    std::uint8_t* into = work + (range.first - 1);
    auto candidateFrom = [&](std::int32_t t) {
        if (Step == 2 && t % 2 != parity) t += 1;
        if (t > range.last) t = range.first;
        return (t - range.first) / Step;
    };
    // r × width for r = m × 2^-53 is m × (width × 2^-53) rounded once, the
    // same rounding (scaling by a power of two is exact); with r below 1 the
    // rounded sum lies in the range, so it needs no range check.
    const double scale = width * 0x1p-53;
    auto nextCandidate = [&] {
        if constexpr (std::is_same_v<Draw, RandomSource>) {
            const double scaled = static_cast<double>(static_cast<std::int64_t>(draw.nextMultiple())) * scale;
            return candidateFrom(static_cast<std::int32_t>(RoundHalfEven(scaled + range.first)));
        } else {
            const std::int32_t t = NarrowToInt32(draw() * width + range.first);
            if (t < range.first) throw Failure::outOfRange();
            return candidateFrom(t);
        }
    };

    // Blocks of touched bytes, three passes each. The numbers are drawn and
    // turned into candidates first, in a loop of their own. Then each byte's
    // slot is found, in order, since every take depends on the takes before
    // it; the free-slot word a take needs is fetched a few takes ahead. Then
    // the bytes are copied from their slots: the slots are known by then, so
    // the reads are independent and the processor keeps many in flight.
    constexpr std::int32_t Block = 4096;
    constexpr std::int32_t FetchDistance = 16;
    std::vector<std::int32_t> slot(static_cast<std::size_t>(std::min(n, Block)));
    for (std::int32_t done = 0; done < n; done += Block) {
        const std::int32_t size = std::min(Block, n - done);
        for (std::int32_t b = 0; b < size; ++b) slot[static_cast<std::size_t>(b)] = nextCandidate();
        for (std::int32_t b = 0; b < std::min(size, FetchDistance); ++b)
            FetchAhead(slots.wordOf(slot[static_cast<std::size_t>(b)]));
        slots.takeEach(slot.data(), size);
        std::uint8_t* out = into + static_cast<std::int64_t>(done) * Step;
        for (std::int32_t b = 0; b < size; ++b)
            out[static_cast<std::int64_t>(b) * Step] = from[static_cast<std::int64_t>(slot[static_cast<std::size_t>(b)]) * Step];
    }
}

void SwapBytes(std::uint8_t* work, const std::uint8_t* rom, const Touched& range) {
    const std::int64_t half = range.step;
    const std::int64_t width = 2 * half;
    for (std::int64_t i = range.first; i <= range.last - half; i += width) {
        // Both read before either is written: the copy may be the image itself.
        const std::uint8_t first = rom[i - 1];
        const std::uint8_t second = rom[i + half - 1];
        work[i - 1] = second;
        work[i + half - 1] = first;
    }
}

// One period of the ramp: 1, 2, ..., 255, 254, ..., 1, 0; the running value
// and its step come back to where they started after these 510 bytes.
constexpr std::int32_t SlopePeriod = 510;
constexpr std::array<std::uint8_t, SlopePeriod> SlopeRamp = [] {
    std::array<std::uint8_t, SlopePeriod> ramp{};
    std::int32_t value = 0;
    std::int32_t step = 1;
    for (std::uint8_t& byte : ramp) {
        value += step;
        byte = static_cast<std::uint8_t>(value);
        if (value > 254) step = -1;
        if (value < 1) step = 1;
    }
    return ramp;
}();

void SlopedBytes(std::uint8_t* work, const Touched& range) {
    const std::int64_t n = range.count();
    std::uint8_t* out = work + (range.first - 1);
    if (range.step == 1) {
        // Whole periods by copying: the bytes are the same every 510.
        for (std::int64_t done = 0; done < n; done += SlopePeriod)
            std::memcpy(out + done, SlopeRamp.data(), static_cast<std::size_t>(std::min<std::int64_t>(SlopePeriod, n - done)));
        return;
    }
    // Two-byte mode: the bytes between keep their base values.
    for (std::int64_t done = 0; done < n; done += SlopePeriod) {
        const std::int64_t size = std::min<std::int64_t>(SlopePeriod, n - done);
        std::uint8_t* period = out + 2 * done;
        for (std::int64_t k = 0; k < size; ++k) period[2 * k] = SlopeRamp[static_cast<std::size_t>(k)];
    }
}

// Runs body with a copy of the random source held in the loop's own
// variables: the bytes are written through byte pointers, which as far as the
// compiler knows could alias the source's state, and it would otherwise load
// and store that state again for every byte. Other draws are used as they are.
template <typename Draw, typename Body>
void WithLocalSource(Draw& draw, Body&& body) {
    if constexpr (std::is_same_v<Draw, RandomSource>) {
        RandomSource local = draw;
        body(local);
        draw = local;
    } else {
        body(draw);
    }
}

template <typename Draw>
void Apply(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size, std::int32_t rangeFirst,
           std::int32_t rangeLast, std::uint8_t patternStep, Pattern pattern, Draw& draw) {
    const Touched range = CheckedRange(size, rangeFirst, rangeLast, patternStep);
    if (range.count() == 0) return;
    ClearWideVectorState();
    switch (pattern) {
        case Pattern::Random:
            WithLocalSource(draw, [&](auto& source) { RandomBytes(work, range, source); });
            break;
        case Pattern::Scramble:
            WithLocalSource(draw, [&](auto& source) {
                if (range.step == 1)
                    ScrambleBytes<1>(work, rom, range, source);
                else
                    ScrambleBytes<2>(work, rom, range, source);
            });
            break;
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
