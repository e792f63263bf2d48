// A pattern run with an intensity or regions left alone: which positions it
// writes, which bytes it writes there, and that with every position chosen
// it writes the bytes a plain run writes.
#include "ChosenPatternRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace kestrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t Seed = 20260613;

Bytes Counting(std::int32_t size) {
    Bytes bytes(static_cast<std::size_t>(size));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x10});
    return bytes;
}

Bytes RunChosen(const Bytes& rom, std::int32_t first, std::int32_t last, std::uint8_t step, Pattern pattern,
                const Intensity& intensity, const std::vector<ByteRegion>& leftAlone = {}) {
    Bytes work = rom;
    ApplyPatternToChosenBytes(work.data(), rom.data(), static_cast<std::int32_t>(rom.size()), first, last, step,
                              pattern, Seed, intensity, leftAlone);
    return work;
}

Bytes RunPlain(const Bytes& rom, std::int32_t first, std::int32_t last, std::uint8_t step, Pattern pattern) {
    Bytes work = rom;
    RandomSource source(Seed);
    ApplyPatternToBytes(work.data(), rom.data(), static_cast<std::int32_t>(rom.size()), first, last, step, pattern,
                        source);
    return work;
}

// 0-based indices where two images differ.
std::vector<int> Changed(const Bytes& before, const Bytes& after) {
    std::vector<int> at;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) at.push_back(static_cast<int>(i));
    return at;
}

// Sloped over zeros writes 1, 2, 3, ... at its positions (fewer than 255
// here), so every byte it writes shows as a change.
struct EveryNthCase {
    const char* name;
    Pattern pattern;
    std::uint8_t step;
    std::int32_t first, last;  // 1-based
    std::uint32_t n;
    std::vector<int> changed;  // 0-based
};

class EveryNthPositions : public ::testing::TestWithParam<EveryNthCase> {};

TEST_P(EveryNthPositions, AreTheFirstAndEveryNthAfterIt) {
    const EveryNthCase& c = GetParam();
    const Bytes rom = c.pattern == Pattern::Sloped ? Bytes(32, 0) : Counting(32);
    const Bytes work = RunChosen(rom, c.first, c.last, c.step, c.pattern, Intensity{IntensityKind::EveryNth, c.n});
    EXPECT_EQ(Changed(rom, work), c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    BothByteModes, EveryNthPositions,
    ::testing::Values(
        // Touched 1-based 2..12, positions 0..10; every 3rd: 0, 3, 6, 9 = 2, 5, 8, 11.
        EveryNthCase{"SlopedOneByte", Pattern::Sloped, 1, 2, 12, 3, {1, 4, 7, 10}},
        // Touched 1, 3, ..., 15 (positions 0..7); every 2nd: 1, 5, 9, 13.
        EveryNthCase{"SlopedTwoBytes", Pattern::Sloped, 2, 1, 15, 2, {0, 4, 8, 12}},
        // Pairs (1,2) (3,4) (5,6) (7,8) (9,10); every 2nd: (1,2) (5,6) (9,10).
        EveryNthCase{"SwapOneByte", Pattern::Swap, 1, 1, 10, 2, {0, 1, 4, 5, 8, 9}},
        // Pairs (1,3) (5,7) (9,11) (13,15); every 2nd: (1,3) (9,11).
        EveryNthCase{"SwapTwoBytes", Pattern::Swap, 2, 1, 16, 2, {0, 2, 8, 10}},
        // More than the positions there are: only the first.
        EveryNthCase{"NPastTheEnd", Pattern::Sloped, 2, 4, 9, 50, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference for 1 in N: the choice stream's numbers as fractions, each
// position taken when its number is below 1/N.
std::vector<bool> ReferenceOneInN(std::size_t positions, std::uint32_t n) {
    Xoshiro256pp choice = Xoshiro256pp::FromSeed(ChoiceSeed(Seed));
    std::vector<bool> taken;
    for (std::size_t k = 0; k < positions; ++k) taken.push_back(choice.unit() < 1.0 / n);
    return taken;
}

TEST(OneInNPositions, FollowTheChoiceStreamInBothByteModes) {
    const struct {
        Pattern pattern;
        std::uint8_t step;
        std::int32_t first, last;
        std::uint32_t n;
    } cases[] = {
        {Pattern::Sloped, 1, 3, 200, 3},  {Pattern::Sloped, 2, 4, 201, 4},
        {Pattern::Swap, 1, 1, 256, 3},    {Pattern::Swap, 2, 2, 256, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << int(c.step) << " n " << c.n);
        const bool swap = c.pattern == Pattern::Swap;
        const Bytes rom = swap ? Counting(256) : Bytes(256, 0);
        const Bytes work = RunChosen(rom, c.first, c.last, c.step, c.pattern, Intensity{IntensityKind::OneInN, c.n});
        // Positions of Sloped are bytes; of Swap, pairs of width 2 × step.
        const int width = swap ? 2 * c.step : c.step;
        const std::size_t positions = static_cast<std::size_t>((c.last - (swap ? c.step : 0) - c.first) / width + 1);
        std::vector<int> expected;
        const std::vector<bool> taken = ReferenceOneInN(positions, c.n);
        for (std::size_t k = 0; k < positions; ++k) {
            if (!taken[k]) continue;
            const int at = c.first - 1 + static_cast<int>(k) * width;
            expected.push_back(at);
            if (swap) expected.push_back(at + c.step);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Changed(rom, work), expected);
        // Neither nothing nor everything: about one in N.
        const auto takenCount = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), true));
        EXPECT_GT(takenCount, positions / c.n / 2);
        EXPECT_LT(takenCount, positions * 2 / c.n);
    }
}

TEST(ChosenPatternRun, EveryPositionChosenGivesAPlainRunsBytes) {
    const Bytes rom = Counting(300);
    const Intensity everyPosition[] = {{}, {IntensityKind::EveryNth, 1}, {IntensityKind::OneInN, 1}};
    for (Pattern pattern : {Pattern::Random, Pattern::Scramble, Pattern::Swap, Pattern::Sloped})
        for (std::uint8_t step : {1, 2})
            for (const Intensity& intensity : everyPosition) {
                SCOPED_TRACE(::testing::Message() << "pattern " << static_cast<int>(pattern) << " step "
                                                  << int(step) << " kind " << static_cast<int>(intensity.kind));
                const Bytes plain = RunPlain(rom, 7, 290, step, pattern);
                ASSERT_NE(plain, rom);
                EXPECT_EQ(RunChosen(rom, 7, 290, step, pattern, intensity), plain);
            }
}

TEST(ChosenPatternRun, RandomWritesTheBytesTheSameSeedGivesWithout) {
    // The 1-in-N choice draws from its own stream: a chosen byte is the one a
    // plain run with the same seed writes there.
    const Bytes rom(400, 0xAA);
    for (std::uint8_t step : {1, 2}) {
        const Bytes plain = RunPlain(rom, 1, 400, step, Pattern::Random);
        for (const Intensity intensity : {Intensity{IntensityKind::EveryNth, 5}, Intensity{IntensityKind::OneInN, 5}}) {
            const Bytes work = RunChosen(rom, 1, 400, step, Pattern::Random, intensity);
            std::size_t written = 0;
            for (std::size_t i = 0; i < rom.size(); ++i) {
                if (work[i] == rom[i]) continue;
                ++written;
                EXPECT_EQ(work[i], plain[i]) << "at " << i;
            }
            EXPECT_GT(written, 400u / step / 10);
            EXPECT_LT(written, 400u / step / 2);
        }
    }
}

TEST(ChosenPatternRun, ScramblePermutesOnlyTheChosenBytes) {
    // Distinct bytes, so that a permutation shows as one.
    const Bytes rom = Counting(240);
    for (std::uint8_t step : {1, 2})
        for (const Intensity intensity : {Intensity{IntensityKind::EveryNth, 3}, Intensity{IntensityKind::OneInN, 3}}) {
            SCOPED_TRACE(::testing::Message() << "step " << int(step) << " kind " << static_cast<int>(intensity.kind));
            const Bytes work = RunChosen(rom, 5, 236, step, Pattern::Scramble, intensity);
            // The chosen positions, by the same choice the run makes.
            PositionChooser chooser(intensity, Seed);
            Bytes chosenBefore, chosenAfter;
            for (int i = 4; i < 236; i += step) {
                if (chooser.next()) {
                    chosenBefore.push_back(rom[static_cast<std::size_t>(i)]);
                    chosenAfter.push_back(work[static_cast<std::size_t>(i)]);
                } else {
                    EXPECT_EQ(work[static_cast<std::size_t>(i)], rom[static_cast<std::size_t>(i)]) << "at " << i;
                }
            }
            for (int i = 0; i < 240; ++i)
                if (i < 4 || i >= 236 || (i - 4) % step != 0) {
                    EXPECT_EQ(work[static_cast<std::size_t>(i)], rom[static_cast<std::size_t>(i)]) << "at " << i;
                }
            EXPECT_NE(chosenAfter, chosenBefore) << "nothing moved";
            std::sort(chosenAfter.begin(), chosenAfter.end());
            EXPECT_EQ(chosenAfter, chosenBefore);
        }
}

TEST(ChosenPatternRun, RegionsLeftAloneKeepTheirBytesAndSwapKeepsPairsWhole) {
    const Bytes rom = Counting(64);
    const std::vector<ByteRegion> leftAlone = {{9, 13}, {40, 40}};
    for (Pattern pattern : {Pattern::Random, Pattern::Scramble, Pattern::Swap, Pattern::Sloped})
        for (std::uint8_t step : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "pattern " << static_cast<int>(pattern) << " step " << int(step));
            const Bytes work = RunChosen(rom, 1, 64, step, pattern, Intensity{}, leftAlone);
            const Bytes plain = RunPlain(rom, 1, 64, step, pattern);
            for (const ByteRegion& r : leftAlone)
                for (auto i = r.first; i <= r.last; ++i)
                    EXPECT_EQ(work[static_cast<std::size_t>(i)], rom[static_cast<std::size_t>(i)]) << "at " << i;
            if (pattern == Pattern::Swap) {
                // A pair with a byte left alone is not swapped at all, so
                // its other byte stays too. 0-based pairs: one-byte (8,9)
                // and (40,41); two-byte (8,10), (12,14) and (40,42).
                const std::vector<int> kept = step == 1 ? std::vector<int>{8, 41} : std::vector<int>{8, 14, 42};
                for (int i : kept) EXPECT_EQ(work[static_cast<std::size_t>(i)], rom[static_cast<std::size_t>(i)]) << "at " << i;
                for (int i = 0; i < 64; ++i)
                    if (!InAnyRegion(leftAlone, i) && std::find(kept.begin(), kept.end(), i) == kept.end()) {
                        EXPECT_EQ(work[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i)]) << "at " << i;
                    }
            }
            if (pattern == Pattern::Scramble) {
                // The bytes left alone are not taken elsewhere either.
                Bytes before, after;
                for (int i = 0; i < 64; i += step)
                    if (!InAnyRegion(leftAlone, i)) {
                        before.push_back(rom[static_cast<std::size_t>(i)]);
                        after.push_back(work[static_cast<std::size_t>(i)]);
                    }
                std::sort(after.begin(), after.end());
                EXPECT_EQ(after, before);
            }
        }
}

}  // namespace
}  // namespace kestrel
