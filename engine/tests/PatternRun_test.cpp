/*
 * Checks the byte patterns that ApplyPattern writes over a 1-based, inclusive range of a
 * ByteImage: Swap, Sloped, Random and Scramble, touching every byte (step 1) or every other byte
 * (step 2). Each call reads from the untouched rom and writes into a separate work image, except
 * the in-place ApplyPatternToBytes test, which gives one buffer as both. Scramble is held to
 * ScrambleByProbe, a slow reference that marks taken slots and probes forward with wraparound,
 * under several draw sources and range lengths. The file also covers refusals, NextFreeSlot's
 * wrapping search and RandomSource's repeatability.
 */
#include "PatternRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "Failure.h"
#include "NextFreeSlot.h"

namespace kestrel {
namespace {

// std::iota on uint8_t gives 0x10, 0x11, … and wraps past 0xFF, so in 1-based terms index i holds
// 0x0F + i while size stays under 241.
ByteImage Counting(std::int32_t size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x10});
    return ByteImage(std::move(bytes));
}

// Runs a pattern on a copy of rom, drawing from the given numbers in turn.
ByteImage Apply(const ByteImage& rom, std::int32_t first, std::int32_t last, std::uint8_t step, Pattern pattern,
                std::vector<double> draws = {}) {
    // The pattern reads rom and writes work, so earlier writes never feed later reads.
    ByteImage work = rom;
    std::size_t next = 0;
    // draws.at throws std::out_of_range if the pattern draws more numbers than were given, so a
    // call with no draws also proves that nothing was drawn.
    ApplyPattern(work, rom, first, last, step, pattern, [&] { return draws.at(next++); });
    return work;
}

// Indices are 1-based and inclusive: Slice(image, 5, 9) copies vector elements 4 through 8.
std::vector<std::uint8_t> Slice(const ByteImage& image, std::int32_t first, std::int32_t last) {
    return {image.bytes().begin() + (first - 1), image.bytes().begin() + last};
}

TEST(PatternFromCaption, KnowsTheFourMenuCaptions) {
    EXPECT_EQ(PatternFromCaption("&Random"), Pattern::Random);
    EXPECT_EQ(PatternFromCaption("&Scramble"), Pattern::Scramble);
    EXPECT_EQ(PatternFromCaption("&Swap"), Pattern::Swap);
    EXPECT_EQ(PatternFromCaption("&Sloped"), Pattern::Sloped);
    EXPECT_EQ(PatternFromCaption("<None>"), std::nullopt);
    EXPECT_EQ(PatternFromCaption("Random"), std::nullopt);
}

// Step 1 swaps neighbours in pairs and leaves a lone last byte as it is; step 2 swaps bytes two
// apart in groups of four, and the odd offsets between them stay put.
TEST(Swap, TradesNeighboursOrBytesTwoApart) {
    const ByteImage rom = Counting(20);  // b0 = 0x10 at index 5 below
    auto b = [](int k) { return static_cast<std::uint8_t>(0x10 + 4 + k); };
    const struct {
        const char* name;
        std::int32_t length;
        std::uint8_t step;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"one byte, five", 5, 1, {b(1), b(0), b(3), b(2), b(4)}},
        {"two bytes, eight", 8, 2, {b(2), b(1), b(0), b(3), b(6), b(5), b(4), b(7)}},
        {"two bytes, seven", 7, 2, {b(2), b(1), b(0), b(3), b(6), b(5), b(4)}},
        {"one byte, one", 1, 1, {b(0)}},
        {"two bytes, two", 2, 2, {b(0), b(1)}},
    };
    for (const auto& c : cases) {
        const ByteImage work = Apply(rom, 5, 5 + c.length - 1, c.step, Pattern::Swap);
        EXPECT_EQ(Slice(work, 5, 5 + c.length - 1), c.bytes) << c.name;
        // Bytes before and after the range must come through unchanged.
        EXPECT_EQ(Slice(work, 1, 4), Slice(rom, 1, 4)) << c.name;
        EXPECT_EQ(Slice(work, 5 + c.length, 20), Slice(rom, 5 + c.length, 20)) << c.name;
    }
}

// The ramp advances once per touched byte, not once per index, and runs 1…255, then 254…0, then
// climbs again.
TEST(Sloped, RampsUpAndDownFromOneOnEveryTouchedByte) {
    const ByteImage rom(std::vector<std::uint8_t>(1300, 0xEE));
    std::vector<std::uint8_t> ramp;
    for (int v = 1; v <= 255; ++v) ramp.push_back(static_cast<std::uint8_t>(v));
    for (int v = 254; v >= 0; --v) ramp.push_back(static_cast<std::uint8_t>(v));
    for (int v = 1; v <= 90; ++v) ramp.push_back(static_cast<std::uint8_t>(v));
    // 255 + 255 + 90 = 600 values.
    ASSERT_EQ(ramp.size(), 600u);

    EXPECT_EQ(Slice(Apply(rom, 3, 602, 1, Pattern::Sloped), 3, 602), ramp);

    // Range 3..1201 with step 2 touches (1201 − 3) / 2 + 1 = 600 bytes, the same count as the
    // step-1 run, so both use the same ramp.
    const ByteImage work = Apply(rom, 3, 1201, 2, Pattern::Sloped);
    for (std::int32_t k = 0; k < 600; ++k) {
        EXPECT_EQ(work(3 + 2 * k), ramp[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(work(4 + 2 * k), 0xEE) << k;
    }
}

TEST(Random, RoundsHalfToEvenSoTheEndsComeHalfAsOften) {
    // Evenly spread draws stand for a uniform source.
    const int perValue = 40;
    std::vector<double> draws;
    // r × 255 = (k + 0.5) / 40. Byte 0 takes k = 0..19 (product below 0.5) and byte 255 takes k =
    // 10180..10199, so each end gets 20 draws. Every other value covers a full unit and gets 40.
    // No product lands exactly on a half.
    for (int k = 0; k < 255 * perValue; ++k) draws.push_back((k + 0.5) / (255.0 * perValue));
    const auto length = static_cast<std::int32_t>(draws.size());
    // The image's length equals the number of draws and the step is 1, so each draw is used
    // exactly once, in order.
    const ByteImage work = Apply(ByteImage(std::vector<std::uint8_t>(draws.size())), 1, length, 1, Pattern::Random, draws);
    std::array<int, 256> counts{};
    for (std::uint8_t byte : work.bytes()) ++counts[byte];
    EXPECT_EQ(counts[0], perValue / 2);
    EXPECT_EQ(counts[255], perValue / 2);
    for (int v = 1; v < 255; ++v) EXPECT_EQ(counts[static_cast<std::size_t>(v)], perValue) << v;

    // Products that are exact halves go to the even neighbour: 0.5 → 0, 1.5 → 2, 2.5 → 2, 127.5 →
    // 128.
    const struct { double r; std::uint8_t byte; } exact[] = {
        {0.0, 0}, {0.5 / 255, 0}, {1.5 / 255, 2}, {2.5 / 255, 2}, {0.5, 128}, {0.999999, 255},
    };
    // Only index 2 is in range, so exactly one draw is consumed.
    for (const auto& c : exact)
        EXPECT_EQ(Apply(ByteImage({9, 9, 9}), 2, 2, 1, Pattern::Random, {c.r})(2), c.byte) << c.r;
}

TEST(Random, ASeedGivesTheSameBytesEverywhere) {
    // Seed 42's first sixteen bytes, worked out apart from Kestrel from the
    // generator's numbers (r × 255, halves to even). The batch tool's --seed
    // and a window run at the same seed give these too.
    const std::vector<std::uint8_t> expected{208, 81, 251, 179, 202, 150, 32, 154, 53, 238, 143, 217, 173, 18, 103, 139};
    const ByteImage rom(std::vector<std::uint8_t>(40, 0xEE));
    ByteImage work = rom;
    RandomSource source(42);
    // The RandomSource is passed itself, not wrapped in a RandomDraw. Range 3..18 holds the 16
    // expected bytes.
    ApplyPattern(work, rom, 3, 18, 1, Pattern::Random, source);
    EXPECT_EQ(Slice(work, 3, 18), expected);
}

TEST(Random, TheSourcesOwnPathGivesTheBytesOfRoundingEachNumberTimes255) {
    // Drawn straight from the source, Random scales the generator's whole
    // numbers in one step; through a draw function it multiplies each number
    // by 255 and rounds it. Both must give the same bytes, halves included.
    const std::int32_t size = 1 << 20;
    const ByteImage rom(std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0xEE));
    // Each seed is run through two paths: the source itself, and a RandomDraw built from a fresh
    // source with the same seed. Both must give equal images.
    for (std::uint64_t seed : {0u, 42u, 20260101u}) {
        ByteImage direct = rom, drawn = rom;
        RandomSource source(seed);
        ApplyPattern(direct, rom, 1, size, 1, Pattern::Random, source);
        ApplyPattern(drawn, rom, 1, size, 1, Pattern::Random, RandomDraw(RandomSource(seed)));
        EXPECT_EQ(direct, drawn) << seed;
    }
}

// Range 2..11 with step 2 touches 2, 4, 6, 8 and 10: five draws, all 0, so each of those bytes
// becomes 0.
TEST(Random, TwoByteModeKeepsTheBytesBetween) {
    const ByteImage rom = Counting(12);
    const ByteImage work = Apply(rom, 2, 11, 2, Pattern::Random, {0, 0, 0, 0, 0});
    // Index 12 is even but lies past last, so it keeps its rom byte.
    for (std::int32_t i = 1; i <= 12; ++i) EXPECT_EQ(work(i), i % 2 == 0 && i <= 11 ? 0 : rom(i)) << i;
}

// Scramble exactly as the probe is told: mark by mark, slot after slot.
ByteImage ScrambleByProbe(const ByteImage& rom, std::int32_t first, std::int32_t last, std::int32_t step,
                          const RandomDraw& draw) {
    ByteImage work = rom;
    // An empty range returns before any draw is taken.
    if (first > last) return work;
    // Marks are indexed by the absolute 1-based index, so it needs last + 1 entries; entries below
    // first stay unused.
    std::vector<bool> marks(static_cast<std::size_t>(last + 1), false);
    // In step-2 mode only slots with the same parity as first are candidates.
    const std::int32_t p = first % 2;
    for (std::int32_t i = first; i <= last; i += step) {
        // The target lies in [first, last]. For example, with first 5, last 9 and a draw of 0.5,
        // it is 0.5 × 4 + 5 = 7.
        std::int32_t t = static_cast<std::int32_t>(std::nearbyint(draw() * (last - first) + first));
        for (;;) {
            // Bumping to the right parity can step past last; the next line then wraps to first,
            // which already has the right parity.
            if (step == 2 && t % 2 != p) t += 1;
            if (t > last) t = first;
            // The number of candidate slots equals the number of touched i, so a free slot always
            // remains and this loop ends.
            if (!marks[static_cast<std::size_t>(t)]) break;
            t += step;
        }
        marks[static_cast<std::size_t>(t)] = true;
        // Each touched position takes the byte from a distinct candidate slot, so the touched
        // bytes are permuted among themselves.
        work(i) = rom(t);
    }
    return work;
}

TEST(Scramble, GivesTheProbesBytesForTheSameNumbers) {
    const ByteImage rom = Counting(64);
    // Draw sources that stress the probe: uniform, always the same slot
    // (every probe walks the taken run), and always the top (every probe wraps).
    const struct { const char* name; std::function<RandomDraw(std::uint64_t)> source; } sources[] = {
        {"uniform", [](std::uint64_t seed) { return RandomDraw(RandomSource(seed)); }},
        {"constant middle", [](std::uint64_t) { return RandomDraw([] { return 0.5; }); }},
        {"constant top", [](std::uint64_t) { return RandomDraw([] { return 0.999999; }); }},
        {"constant bottom", [](std::uint64_t) { return RandomDraw([] { return 0.0; }); }},
    };
    for (const auto& source : sources) {
        for (std::uint8_t step : {1, 2}) {
            for (std::int32_t first : {1, 2, 5}) {
                for (std::int32_t length = 1; length <= 40; ++length) {
                    const std::int32_t last = first + length - 1;
                    // The seed differs per case. For example, length 10, first 2 and step 1 give
                    // 1310 + 14 + 1 = 1325.
                    const std::uint64_t seed = static_cast<std::uint64_t>(length * 131 + first * 7 + step);
                    ByteImage fast = rom;
                    // Lengths up to 40 from first 5 end at 44, inside the 64-byte image.
                    ApplyPattern(fast, rom, first, last, step, Pattern::Scramble, source.source(seed));
                    EXPECT_EQ(fast, ScrambleByProbe(rom, first, last, step, source.source(seed)))
                        << source.name << " step " << int(step) << " first " << first << " length " << length;
                }
            }
        }
    }
}

TEST(Scramble, GivesTheProbesBytesOnRangesThatFillEveryLevelOfTheFreeSlotSearch) {
    // Past 64 and 4,096 candidates the next free one is found through a
    // second and a third level; long runs of taken slots and wraps must
    // still end where the probe ends.
    const struct { const char* name; std::int32_t length; std::function<RandomDraw()> source; } cases[] = {
        {"uniform", 300, [] { return RandomDraw(RandomSource(3)); }},
        {"uniform", 4100, [] { return RandomDraw(RandomSource(4)); }},
        {"uniform", 270000, [] { return RandomDraw(RandomSource(5)); }},
        {"constant middle", 4100, [] { return RandomDraw([] { return 0.5; }); }},
        {"constant middle", 9000, [] { return RandomDraw([] { return 0.5; }); }},
        {"constant top", 5000, [] { return RandomDraw([] { return 0.999999; }); }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.length) + 10);
        // Adding k / 256 keeps the byte sequence from repeating every 256 indices, so a wrong slot
        // is likely to show as a wrong byte.
        for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 256);
        const ByteImage rom(bytes);
        for (std::uint8_t step : {1, 2}) {
            const std::int32_t first = 2, last = first + c.length - 1;
            ByteImage fast = rom;
            ApplyPattern(fast, rom, first, last, step, Pattern::Scramble, c.source());
            // ASSERT stops at the first mismatch instead of reporting thousands more.
            ASSERT_EQ(fast, ScrambleByProbe(rom, first, last, step, c.source()))
                << c.name << " length " << c.length << " step " << int(step);
        }
    }
}

TEST(Scramble, TheSourcesOwnPathGivesTheProbesBytes) {
    // Drawn straight from the source, Scramble scales the generator's whole
    // numbers in one step; the probe multiplies each number by the width and
    // rounds. Ranges of odd and even widths and starts, both modes.
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 256);
    const ByteImage rom(bytes);
    // These ranges give widths 299999, 299997, 1 and 123451, with odd and even starts.
    const struct { std::int32_t first, last; } ranges[] = {{1, 300000}, {2, 299999}, {1001, 1002}, {5, 123456}};
    for (const auto& r : ranges) {
        for (std::uint8_t step : {1, 2}) {
            ByteImage fast = rom;
            RandomSource source(77);
            // The source goes straight in, while the reference draws through RandomDraw from a
            // second source with the same seed.
            ApplyPattern(fast, rom, r.first, r.last, step, Pattern::Scramble, source);
            ASSERT_EQ(fast, ScrambleByProbe(rom, r.first, r.last, step, RandomDraw(RandomSource(77))))
                << r.first << ".." << r.last << " step " << int(step);
        }
    }
}

TEST(Scramble, PermutesTheTouchedBytesAndKeepsTheOthers) {
    std::vector<std::uint8_t> bytes(70000);
    RandomSource fill(7);
    // fill() is below 1, so fill() × 256 truncates to 0..255.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(fill() * 256);
    const ByteImage rom(bytes);
    for (std::uint8_t step : {1, 2}) {
        for (std::int32_t first : {100, 101}) {
            const std::int32_t last = 65000;
            RandomSource source(99);
            ByteImage work = rom;
            ApplyPattern(work, rom, first, last, step, Pattern::Scramble, source);
            // Equal per-value counts over the touched indices show the touched bytes keep the same
            // multiset.
            std::array<int, 256> before{}, after{};
            for (std::int32_t i = first; i <= last; i += step) {
                ++before[rom(i)];
                ++after[work(i)];
            }
            EXPECT_EQ(before, after) << int(step) << ' ' << first;
            EXPECT_NE(Slice(work, first, last), Slice(rom, first, last)) << "it did scramble";
            for (std::int32_t i = 1; i <= rom.size(); ++i) {
                // Untouched covers both bytes outside the range and, in step 2, the bytes between
                // touched ones.
                const bool touched = i >= first && i <= last && (i - first) % step == 0;
                if (!touched) {
                    ASSERT_EQ(work(i), rom(i)) << int(step) << ' ' << first << " index " << i;
                }
            }
        }
    }
}

TEST(Scramble, TwoByteModeTakesBytesOnlyFromTouchedIndices) {
    // Even indices hold even bytes, odd indices odd bytes: no odd byte may
    // land on an even index.
    std::vector<std::uint8_t> bytes(400);
    // k is 0-based, so k + 1 is the index: even indices get even bytes up to 198, odd indices odd
    // bytes up to 199.
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>((k + 1) % 2 == 0 ? 2 * (k % 100) : 2 * (k % 100) + 1);
    const ByteImage rom(bytes);
    RandomSource source(3);
    ByteImage work = rom;
    // Range 10..390 with step 2 touches only even indices.
    ApplyPattern(work, rom, 10, 390, 2, Pattern::Scramble, source);
    for (std::int32_t i = 10; i <= 390; i += 2) EXPECT_EQ(work(i) % 2, 0) << i;
}

TEST(Patterns, RandomSwapAndSlopedGiveTheSameBytesWorkingOnTheImageItself) {
    // The batch tool runs these three on the loaded bytes themselves, with
    // no separate copy: each byte must be read before anything overwrites it.
    std::vector<std::uint8_t> bytes(3000);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 13 + k / 256);
    const ByteImage rom(bytes);
    for (Pattern pattern : {Pattern::Random, Pattern::Swap, Pattern::Sloped}) {
        for (std::uint8_t step : {1, 2}) {
            // Starting at 7, last 2901 is itself touched in step 2 and 2900 is not; in step 1 the
            // two lengths, 2895 and 2894, are odd and even.
            for (std::int32_t last : {2900, 2901}) {
                ByteImage copy = rom;
                // The same seed on both paths gives Random identical numbers.
                RandomSource separate(5);
                ApplyPattern(copy, rom, 7, last, step, pattern, separate);
                std::vector<std::uint8_t> same = bytes;
                RandomSource inPlace(5);
                // The same pointer is given as destination and source.
                ApplyPatternToBytes(same.data(), same.data(), static_cast<std::int32_t>(same.size()), 7, last, step,
                                    pattern, inPlace);
                EXPECT_EQ(same, copy.bytes()) << static_cast<int>(pattern) << " step " << int(step) << " last " << last;
            }
        }
    }
}

TEST(Patterns, OneByteRangeAndEmptyRange) {
    const ByteImage rom = Counting(16);
    // A one-byte range has only itself as a candidate, so the byte stays. One draw is supplied
    // because one is taken.
    EXPECT_EQ(Apply(rom, 7, 7, 1, Pattern::Scramble, {0.7}), rom);
    EXPECT_EQ(Apply(rom, 7, 7, 2, Pattern::Scramble, {0.7}), rom);
    for (Pattern pattern : {Pattern::Random, Pattern::Scramble, Pattern::Swap, Pattern::Sloped})
        EXPECT_EQ(Apply(rom, 9, 8, 2, pattern), rom) << "nothing drawn, nothing touched";
}

TEST(Patterns, RefuseARangeOutsideTheImageOrABadStep) {
    const ByteImage rom = Counting(16);
    ByteImage work = rom;
    RandomSource source(1);
    // Index 0 lies before the 1-based start; 17 is past the 16-byte image; 0 is not a valid step.
    EXPECT_THROW(ApplyPattern(work, rom, 0, 5, 1, Pattern::Sloped, source), Failure);
    EXPECT_THROW(ApplyPattern(work, rom, 10, 17, 1, Pattern::Swap, source), Failure);
    EXPECT_THROW(ApplyPattern(work, rom, 1, 5, 0, Pattern::Random, source), Failure);
    // After all three refusals the image must still equal rom.
    EXPECT_EQ(work, rom) << "refused before touching a byte";
}

TEST(NextFreeSlot, TakesTheFirstFreeSlotOnwardsAndWraps) {
    NextFreeSlot slots(5);
    // Slots are 0-based. From 3: 3, then 4, then a wrap to 0. From 4, with 4 and 0 taken, it gives
    // 1; from 0 it gives 2.
    const struct { std::int32_t from, taken; } steps[] = {{3, 3}, {3, 4}, {3, 0}, {4, 1}, {0, 2}};
    for (const auto& s : steps) EXPECT_EQ(slots.take(s.from), s.taken) << s.from;
    // All five slots are taken, so any further take throws.
    EXPECT_THROW(slots.take(0), Failure);
    // A 3-slot search holds 0..2, so 3 is out of range.
    EXPECT_THROW(NextFreeSlot(3).take(3), Failure);
}

TEST(RandomSource, SeedsGiveRepeatableNumbersBelowOne) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int k = 0; k < 1000; ++k) {
        const double x = a();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
        EXPECT_EQ(x, b());
        // Seeds 42 and 43 must differ at least once in 1000 draws.
        differs = differs || x != c();
    }
    EXPECT_TRUE(differs);
    const double now = SecondsSinceMidnight();
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 86401.0);
    // The fraction of a second must change the seed.
    EXPECT_NE(SeedFromSeconds(3600.25), SeedFromSeconds(3600.5));
}

}  // namespace
}  // namespace kestrel
