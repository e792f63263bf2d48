#include "Xoshiro256pp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PatternRun.h"

namespace kestrel {
namespace {

std::vector<std::uint64_t> Draw(Xoshiro256pp generator, int count) {
    std::vector<std::uint64_t> numbers;
    for (int k = 0; k < count; ++k) numbers.push_back(generator());
    return numbers;
}

// The first numbers from states given outright. {1, 2, 3, 4} is the state
// the generator's authors' reference code is usually checked with; {0, 0, 0, 1}
// is a sparse one whose numbers show the bits spreading. Both were checked
// against a separate transcription of the published algorithm.
TEST(Xoshiro256pp, GivesThePublishedNumbersFromKnownStates) {
    const struct {
        const char* name;
        Xoshiro256pp::State state;
        std::vector<std::uint64_t> numbers;
    } cases[] = {
        {"1, 2, 3, 4",
         {1, 2, 3, 4},
         {41943041u, 58720359u, 3588806011781223u, 3591011842654386u, 9228616714210784205u, 9973669472204895162u,
          14011001112246962877u, 12406186145184390807u, 15849039046786891736u, 10450023813501588000u}},
        {"0, 0, 0, 1",
         {0, 0, 0, 1},
         {0x0000000000800000u, 0x0000000000800011u, 0x0002200000800011u, 0x0002200044000020u, 0x00022000448008A1u,
          0x01102100802208A0u, 0x0114002284200880u, 0x0402896644A64095u, 0x8A14A0A244ACC891u, 0x8C88BA4680B20495u}},
    };
    for (const auto& c : cases) EXPECT_EQ(Draw(Xoshiro256pp(c.state), 10), c.numbers) << c.name;
}

TEST(SplitMix64, GivesThePublishedNumbersForItsSeed) {
    SplitMix64 spread(1234567);
    const std::uint64_t expected[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
                                      4593380528125082431u, 16408922859458223821u};
    for (std::uint64_t number : expected) EXPECT_EQ(spread(), number);
}

TEST(Xoshiro256pp, SeedsThroughSplitMix64) {
    // Seed 42: the state is the first four SplitMix64 numbers of 42.
    EXPECT_EQ(Draw(Xoshiro256pp::FromSeed(42), 6),
              Draw(Xoshiro256pp({0xBDD732262FEB6E95u, 0x28EFE333B266F103u, 0x47526757130F9F52u, 0x581CE1FF0E4AE394u}), 6));
    EXPECT_EQ(Draw(Xoshiro256pp::FromSeed(42), 2), (std::vector<std::uint64_t>{15021278609987233951u, 5881210131331364753u}));
    EXPECT_NE(Draw(Xoshiro256pp::FromSeed(0), 4), Draw(Xoshiro256pp::FromSeed(1), 4));
}

TEST(Xoshiro256pp, UnitNumbersAreTheTop53BitsTimesTwoToTheMinus53) {
    // States whose first number is 0, all ones, and the 1, 2, 3, 4 one.
    const struct { Xoshiro256pp::State state; double unit; } cases[] = {
        {{0, 1, 0, 0}, 0.0},
        {{0, 0, 0, ~std::uint64_t{0}}, 1.0 - 0x1p-53},  // the largest, still below 1
        {{1, 2, 3, 4}, (41943041u >> 11) * 0x1p-53},
    };
    for (const auto& c : cases) {
        Xoshiro256pp generator(c.state);
        EXPECT_EQ(generator.unit(), c.unit);
    }
}

TEST(RandomSource, DrawsTheGeneratorsUnitNumbersForItsSeed) {
    // The multiples of 2^-53 that seed 42 gives, worked out apart from Kestrel.
    const std::uint64_t multiples[] = {7334608696282829u, 2871684634439142u, 8862130818352285u,
                                       6315268036991750u, 7147253048184973u, 5297120068880923u};
    RandomSource source(42);
    for (std::uint64_t multiple : multiples) EXPECT_EQ(source(), static_cast<double>(multiple) * 0x1p-53);
}

}  // namespace
}  // namespace kestrel
