// A campaign's parts that run nothing: its seeds, the variants' names and
// the report's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Campaign.h"

namespace kestrel::batch {
namespace {

// Each case runs with number 3 and seed 1002: %n becomes 3, %s becomes 1002, %% becomes one %, and
// an unknown %x or a lone trailing % stays as written, so "%x-%n%" gives "%x-3%".
TEST(Campaign, VariantNamesTakeTheNumberTheSeedAndALiteralPercent) {
    const struct {
        const char* pattern;
        const char* name;
    } cases[] = {
        {"out-%n.bin", "out-3.bin"},   {"%s.sfc", "1002.sfc"},      {"v%n-%s", "v3-1002"},
        {"100%%-%n", "100%-3"},        {"%x-%n%", "%x-3%"},          {"dir/%n/%n.bin", "dir/3/3.bin"},
        {"%%n-%s", "%n-1002"},  // a doubled % is one %, never the start of %n
    };
    for (const auto& c : cases) EXPECT_EQ(VariantName(c.pattern, 3, 1002), c.name) << c.pattern;
}

// A pattern names each variant only if an unescaped %n or %s is left in it, so "v-%%n.bin" and "%"
// give every variant the same name.
TEST(Campaign, OnlyANumberOrASeedMakesTheNamesDiffer) {
    const struct {
        const char* pattern;
        bool differ;
    } cases[] = {
        {"v-%n.bin", true}, {"%s", true},        {"dir-%n/v.bin", true}, {"100%%-%s", true}, {"%%%n", true},
        {"v-%%n.bin", false}, {"%%s", false}, {"v.bin", false},      {"v-%x-%", false}, {"%", false},
    };
    // Comparing number 1 with seed 7 against number 2 with seed 8 changes both values at once, so
    // either placeholder alone makes the names differ.
    for (const auto& c : cases) {
        EXPECT_EQ(NamesEachVariant(c.pattern), c.differ) << c.pattern;
        // What the names are is the judge.
        EXPECT_EQ(VariantName(c.pattern, 1, 7) != VariantName(c.pattern, 2, 8), c.differ) << c.pattern;
    }
}

// Only a relative name that starts with '-' gets "./" in front, so the target cannot read it as an
// option; a name with a directory or an absolute path is passed unchanged.
TEST(Campaign, ATargetNeverTakesAVariantForAnOption) {
    const struct {
        const char* variant;
        const char* given;
    } cases[] = {
        {"-x-1.bin", "./-x-1.bin"}, {"--help", "./--help"},        {"-", "./-"},
        {"v-1.bin", "v-1.bin"},     {"/tmp/-x-1.bin", "/tmp/-x-1.bin"}, {"dir/-x.bin", "dir/-x.bin"},
    };
    for (const auto& c : cases) EXPECT_EQ(TargetPath(c.variant), c.given) << c.variant;
}

// With a count, the first seed is --seed, or the drawn 99 when it is absent; with a range, the
// count is last minus first plus one, so 10..12 gives 3, and the range that ends at the largest
// 64-bit seed still gives 3.
TEST(Campaign, SeedsComeFromTheCountOrTheRange) {
    const struct {
        const char* name;
        std::optional<std::uint64_t> seed, seedLast, count;
        std::uint64_t first, howMany;
    } cases[] = {
        {"count from --seed", 7, std::nullopt, 5, 7, 5},
        {"count from the drawn seed", std::nullopt, std::nullopt, 5, 99, 5},
        {"a range", 10, 12, std::nullopt, 10, 3},
        {"a range of one", 4, 4, std::nullopt, 4, 1},
        {"a range to the largest seed", ~std::uint64_t{0} - 2, ~std::uint64_t{0}, std::nullopt, ~std::uint64_t{0} - 2, 3},
    };
    for (const auto& c : cases) {
        const CampaignSeeds seeds = SeedsOf(c.seed, c.seedLast, c.count, 99);
        EXPECT_EQ(seeds.first, c.first) << c.name;
        EXPECT_EQ(seeds.count, c.howMany) << c.name;
    }
}

// A report line holds seven tab-separated fields (seed, output, sha256, exit status, signal,
// seconds, command) and ends with a newline; a variant that was not played leaves three of them
// empty.
TEST(Campaign, ReportLinesKeepOneRowPerVariantWhateverTheNames) {
    VariantOutcome made;
    made.seed = 5;
    made.output = "v-1.bin";
    made.sha256 = "ab";
    made.command = "kestrel-batch --seed 5 in.bin -o v-1.bin";
    EXPECT_EQ(ReportLine(made), "5\tv-1.bin\tab\t\t\t\tkestrel-batch --seed 5 in.bin -o v-1.bin\n") << "no target";

    VariantOutcome exited = made;
    exited.played = true;
    exited.exitStatus = 3;
    exited.seconds = 0.25;
    // Seconds have three decimals, so 0.25 prints as 0.250, and a nonzero exit status marks the
    // variant failed.
    EXPECT_EQ(ReportLine(exited), "5\tv-1.bin\tab\t3\t\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");
    EXPECT_TRUE(exited.failed());

    VariantOutcome killed = exited;
    killed.exitStatus = 0;
    killed.signal = 11;
    // With a signal, the exit-status field is empty and the signal number takes its own field.
    EXPECT_EQ(ReportLine(killed), "5\tv-1.bin\tab\t\t11\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");
    EXPECT_TRUE(killed.failed());

    VariantOutcome late = exited;
    late.timedOut = true;
    // A timeout puts the word timeout where the exit status would go.
    EXPECT_EQ(ReportLine(late), "5\tv-1.bin\tab\ttimeout\t\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");

    VariantOutcome passed = exited;
    passed.exitStatus = 0;
    EXPECT_FALSE(passed.failed());

    VariantOutcome oddName = made;
    oddName.output = "a\tb\nc\\d\r";
    oddName.command = "x 'a\tb'";
    // Tab, newline, carriage return and backslash are escaped as \t, \n, \r and \\, so an odd name
    // still gives one row of seven fields.
    EXPECT_EQ(ReportLine(oddName), "5\ta\\tb\\nc\\\\d\\r\tab\t\t\t\tx 'a\\tb'\n");
}

}  // namespace
}  // namespace kestrel::batch
