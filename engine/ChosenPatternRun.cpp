#include "ChosenPatternRun.h"

#include "Failure.h"

namespace kestrel {

namespace {

// The bytes a pattern touches, 0-based: first, first + step, ...
std::int64_t TouchedCount(std::int32_t rangeFirst, std::int32_t rangeLast, std::int32_t step) {
    return rangeFirst > rangeLast ? 0 : (static_cast<std::int64_t>(rangeLast) - rangeFirst) / step + 1;
}

void ScrambleChosen(std::uint8_t* work, const std::uint8_t* rom, std::int32_t rangeFirst, std::int32_t rangeLast,
                    std::int32_t step, std::uint64_t seed, const Intensity& intensity,
                    const std::vector<ByteRegion>& leftAlone) {
    // The chosen bytes side by side, scrambled as a one-byte range of their
    // own, then put back where they came from in the same order.
    const std::int64_t count = TouchedCount(rangeFirst, rangeLast, step);
    std::vector<std::uint8_t> chosen;
    PositionChooser(intensity, seed).forEachChosen(count, [&](std::int64_t k) {
        const std::int64_t at = rangeFirst - 1 + k * step;
        if (!InAnyRegion(leftAlone, at)) chosen.push_back(rom[at]);
    });
    if (chosen.empty()) return;
    std::vector<std::uint8_t> scrambled(chosen);
    const auto length = static_cast<std::int32_t>(chosen.size());
    RandomSource source(seed);
    ApplyPatternToBytes(scrambled.data(), chosen.data(), length, 1, length, 1, Pattern::Scramble, source);
    std::size_t next = 0;
    PositionChooser(intensity, seed).forEachChosen(count, [&](std::int64_t k) {
        const std::int64_t at = rangeFirst - 1 + k * step;
        if (!InAnyRegion(leftAlone, at)) work[at] = scrambled[next++];
    });
}

}  // namespace

void ApplyPatternToChosenBytes(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size,
                               std::int32_t rangeFirst, std::int32_t rangeLast, std::uint8_t patternStep,
                               Pattern pattern, std::uint64_t seed, const Intensity& intensity,
                               const std::vector<ByteRegion>& leftAlone) {
    if (intensity.choosesAll() && leftAlone.empty()) {
        RandomSource source(seed);
        ApplyPatternToBytes(work, rom, size, rangeFirst, rangeLast, patternStep, pattern, source);
        return;
    }
    if (patternStep != 1 && patternStep != 2) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
    if (rangeFirst > rangeLast) return;
    if (rangeFirst < 1 || rangeLast > size) throw Failure::outOfRange();
    const std::int32_t step = patternStep;
    if (pattern == Pattern::Scramble) {
        ScrambleChosen(work, rom, rangeFirst, rangeLast, step, seed, intensity, leftAlone);
        return;
    }

    // The pattern's own bytes over the range, as a run with every position
    // chosen writes them; the chosen positions take theirs from here.
    const std::int32_t length = rangeLast - rangeFirst + 1;
    const std::int64_t offset = rangeFirst - 1;
    std::vector<std::uint8_t> patterned(rom + offset, rom + offset + length);
    RandomSource source(seed);
    ApplyPatternToBytes(patterned.data(), patterned.data(), length, 1, length, patternStep, pattern, source);

    PositionChooser chooser(intensity, seed);
    if (pattern == Pattern::Swap) {
        // The pairs: (first, first + step), then 2 × step further on, while
        // the pair's second byte lies in the range.
        const std::int64_t half = step;
        const std::int64_t pairs = rangeLast - rangeFirst >= half ? (rangeLast - half - rangeFirst) / (2 * half) + 1 : 0;
        chooser.forEachChosen(pairs, [&](std::int64_t pair) {
            const std::int64_t a = offset + pair * 2 * half;
            const std::int64_t b = a + half;
            if (InAnyRegion(leftAlone, a) || InAnyRegion(leftAlone, b)) return;
            work[a] = patterned[static_cast<std::size_t>(a - offset)];
            work[b] = patterned[static_cast<std::size_t>(b - offset)];
        });
        return;
    }
    chooser.forEachChosen(TouchedCount(rangeFirst, rangeLast, step), [&](std::int64_t k) {
        const std::int64_t at = offset + k * step;
        if (!InAnyRegion(leftAlone, at)) work[at] = patterned[static_cast<std::size_t>(k * step)];
    });
}

}  // namespace kestrel
