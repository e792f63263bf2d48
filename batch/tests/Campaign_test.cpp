// A campaign's parts that run nothing: its seeds, the variants' names, the
// report's lines, and the options a campaign takes or refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchOptions.h"
#include "Campaign.h"

namespace kestrel::batch {
namespace {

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
    };
    for (const auto& c : cases) {
        const CampaignSeeds seeds = SeedsOf(c.seed, c.seedLast, c.count, 99);
        EXPECT_EQ(seeds.first, c.first) << c.name;
        EXPECT_EQ(seeds.count, c.howMany) << c.name;
    }
}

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
    EXPECT_EQ(ReportLine(exited), "5\tv-1.bin\tab\t3\t\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");
    EXPECT_TRUE(exited.failed());

    VariantOutcome killed = exited;
    killed.exitStatus = 0;
    killed.signal = 11;
    EXPECT_EQ(ReportLine(killed), "5\tv-1.bin\tab\t\t11\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");
    EXPECT_TRUE(killed.failed());

    VariantOutcome late = exited;
    late.timedOut = true;
    EXPECT_EQ(ReportLine(late), "5\tv-1.bin\tab\ttimeout\t\t0.250\tkestrel-batch --seed 5 in.bin -o v-1.bin\n");

    VariantOutcome passed = exited;
    passed.exitStatus = 0;
    EXPECT_FALSE(passed.failed());

    VariantOutcome oddName = made;
    oddName.output = "a\tb\nc\\d\r";
    oddName.command = "x 'a\tb'";
    EXPECT_EQ(ReportLine(oddName), "5\ta\\tb\\nc\\\\d\\r\tab\t\t\t\tx 'a\\tb'\n");
}

std::string RefusalOf(const std::vector<std::string>& arguments) {
    try {
        ParseOptions(arguments);
    } catch (const UsageError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(Campaign, OptionsTakeAndRefuse) {
    const std::vector<std::string> random = {"in", "--pattern", "random", "-o", "v-%n.bin"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = random;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string refusal;
    } cases[] = {
        {"a count", with({"--count", "3"}), "accepted"},
        {"a seed range", with({"--seed", "5:9", "--jobs", "2", "--exec", "true %f", "--timeout", "0.5", "--keep", "all",
                               "--report", "r.tsv"}),
         "accepted"},
        {"swap with one in N draws too", {"in", "--pattern", "swap", "--one-in", "4", "--count", "2", "-o", "%s"}, "accepted"},
        {"a search draws nothing", {"in", "--count", "2", "-o", "v-%n.bin"},
         "variants need a run that draws from the seed: --pattern random or scramble, or a pattern with --one-in N"},
        {"sloped draws nothing", {"in", "--pattern", "sloped", "--count", "2", "-o", "%n"},
         "variants need a run that draws from the seed: --pattern random or scramble, or a pattern with --one-in N"},
        {"OUTPUT names no variant", {"in", "--pattern", "random", "-o", "out.bin", "--count", "2"},
         "OUTPUT must name each variant by %n (its number) or %s (its seed), not \"out.bin\""},
        {"standard output", {"in", "--pattern", "random", "-o", "-", "--count", "2"},
         "variants are files: -o - does not go with them"},
        {"a backwards range", with({"--seed", "9:5"}),
         "--seed needs a whole number from 0 to 18446744073709551615, or FIRST:LAST with FIRST up to LAST, not \"9:5\""},
        {"a range and a count", with({"--seed", "1:5", "--count", "5"}),
         "--count and --seed FIRST:LAST both say how many; give one of them"},
        {"no count", with({"--count", "0"}), "--count needs a whole number from 1 to 1000000000, not \"0\""},
        {"no jobs", with({"--count", "2", "--jobs", "0"}), "--jobs needs a whole number from 1 to 1024, not \"0\""},
        {"jobs without a campaign", with({"--jobs", "2"}), "--jobs needs --count N or --seed FIRST:LAST"},
        {"a report without a campaign", with({"--report", "r.tsv"}), "--report needs --count N or --seed FIRST:LAST"},
        {"keep without a target", with({"--count", "2", "--keep", "all"}), "--keep needs --exec"},
        {"a time limit without a target", with({"--count", "2", "--timeout", "3"}), "--timeout needs --exec"},
        {"keep what", with({"--count", "2", "--exec", "true", "--keep", "some"}), "--keep needs all or failures, not \"some\""},
        {"no time", with({"--count", "2", "--exec", "true", "--timeout", "0"}),
         "--timeout needs a number of seconds above 0 and up to 86400, not \"0\""},
        {"an empty target", with({"--count", "2", "--exec", ""}), "--exec needs a command"},
        {"a report on standard output by name", with({"--count", "2", "--report", "-"}),
         "--report needs a file name; without it the report goes to standard output"},
        {"a listing", with({"--count", "2", "--list"}), "--list does not go with variants"},
        {"a patch", with({"--count", "2", "--patch", "p.bps"}), "--patch does not go with variants"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalOf(c.arguments), c.refusal) << c.name;
}

}  // namespace
}  // namespace kestrel::batch
