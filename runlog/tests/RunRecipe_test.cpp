// A recipe must give the batch the parameters the window's run used, even
// when a field holds a text the batch's options would refuse, and write
// values the batch takes without --wrap-values wherever one exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "AddressRange.h"
#include "MatchTable.h"
#include "RunLog.h"
#include "RunRecipe.h"

namespace kestrel {
namespace {

constexpr std::int32_t kMaxAddress = 0xFF;  // a 256-byte image

// What the batch's options take: 1 to `most` digits, hexadecimal or decimal.
bool BatchDigits(const std::string& text, std::size_t most, bool hex) {
    return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), [hex](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (hex && std::isxdigit(static_cast<unsigned char>(c)));
    });
}

struct Typed {
    const char* start;
    const char* end;
    const char* value;
    const char* change;
    const char* to;
    int extraValuePosition = 0;
    bool oneByte = false;
};

// What the window's search reads from the fields (End as the check leaves it).
SearchParameters WindowParameters(const Typed& typed) {
    RunFields fields{typed.start, typed.end, typed.value, typed.change, typed.to};
    const RangeCheck range = CheckRange(fields.start, fields.end, kMaxAddress);
    EXPECT_TRUE(range.accepted);
    fields.end = range.endText;
    PreparedRun run = PrepareRange(fields, typed.extraValuePosition);
    if (run.extraValueWasEmpty) fields.extraValue = "0";
    PrepareSearch(run, fields, RunOptions{typed.oneByte, true, true});
    return run.parameters;
}

// What kestrel-batch makes of the recipe's option texts.
SearchParameters BatchParameters(const RunRecipe& recipe) {
    const RangeCheck range = CheckRange(recipe.start, recipe.end, kMaxAddress);
    EXPECT_TRUE(range.accepted);
    const RunFields fields{recipe.start, range.endText, recipe.value, recipe.change, recipe.to};
    PreparedRun run = PrepareRange(fields, recipe.before ? 1 : 0);
    PrepareSearch(run, fields, RunOptions{recipe.oneByte, recipe.increase, true});
    return run.parameters;
}

// What a run reads of them: in one-byte mode the low bytes alone, and no
// extra value.
void ExpectSameParameters(const SearchParameters& a, const SearchParameters& b) {
    EXPECT_EQ(a.RangeFirst, b.RangeFirst);
    EXPECT_EQ(a.RangeLast, b.RangeLast);
    EXPECT_EQ(a.OneByteSearch, b.OneByteSearch);
    if (a.OneByteSearch) {
        EXPECT_EQ(a.SearchPair.low, b.SearchPair.low);
        EXPECT_EQ(a.ReplacePair.low, b.ReplacePair.low);
        return;
    }
    EXPECT_EQ(a.SearchPair, b.SearchPair);
    EXPECT_EQ(a.ReplacePair, b.ReplacePair);
    EXPECT_EQ(a.ExtraValue != 0, b.ExtraValue != 0);
    EXPECT_EQ(a.ExtraPair, b.ExtraPair);
    EXPECT_EQ(a.ExtraTwoBytes, b.ExtraTwoBytes);
    EXPECT_EQ(a.ExtraOffset, b.ExtraOffset);
}

TEST(RunRecipe, EveryFieldTextGivesTheBatchTheWindowsParameters) {
    const Typed cases[] = {
        {"8", "80", "0", "4660", "22136"},
        {"0a", "fF", "86", "4660", "1", 1},                   // lower-case hex as typed
        {"0", "FFFFFF", "342", "4660", "99999", 1},           // End past the image: the batch clamps it too
        {"", "40", "", "65", "66"},                           // empty Start and Value read 0
        {"1x", "3F zz", "12y", "300x", "7.5"},                // pasted texts
        {"2", "80", "-5", "-1", "-65536", 1},                 // stored negative values
        {"2", "80", "-65536", "0", "0", 1},                   // non-zero, yet a pair of 00 00
        {"2", "80", "-255", "0", "0"},                        // two bytes whose low pair is below 256
        {"2", "80", "70000", "70000", "65536"},               // past a pair: 4464, 4464, 0
        {"2", "80", "65537", "0", "0"},                       // two bytes, 00 01: only 65537 gives them
        {"2", "80", "342", "321", "300", 0, true},            // one-byte: 65 and 44, the Value unread
        {"2", "80", "", "65", "255", 1, true},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(std::string("start ") + typed.start + " end " + typed.end + " value " + typed.value + " change " +
                     typed.change + " to " + typed.to);
        const SearchParameters window = WindowParameters(typed);
        const RunRecipe recipe =
            SearchRecipe(RunFields{typed.start, typed.end, typed.value, typed.change, typed.to}, kMaxAddress, window,
                         ExclusionList{});
        for (const std::string* text : {&recipe.start, &recipe.end})
            EXPECT_TRUE(BatchDigits(*text, 6, true)) << *text;
        const int largest = typed.oneByte ? 255 : 65535;
        for (const std::string* text : {&recipe.value, &recipe.change, &recipe.to}) {
            ASSERT_TRUE(BatchDigits(*text, 5, false)) << *text;
            // Only an extra value no smaller one can stand for needs --wrap-values.
            EXPECT_EQ(std::stoi(*text) > largest, recipe.wrapValues && text == &recipe.value) << *text;
        }
        ExpectSameParameters(BatchParameters(recipe), window);
    }
}

TEST(RunRecipe, TextsTheBatchAcceptsAreKeptAsTyped) {
    const Typed typed{"0a", "FFFFFF", "0086", "04660", "1", 1};
    const RunRecipe recipe = SearchRecipe(RunFields{typed.start, typed.end, typed.value, typed.change, typed.to},
                                          kMaxAddress, WindowParameters(typed), ExclusionList{});
    EXPECT_EQ(recipe.start, "0a");
    EXPECT_EQ(recipe.end, "FFFFFF");
    EXPECT_EQ(recipe.value, "0086");
    EXPECT_EQ(recipe.change, "04660");
    EXPECT_EQ(recipe.to, "1");
    EXPECT_TRUE(recipe.before);
}

TEST(RunRecipe, ValuesPastWhatTheRunReadAreWrittenAsItUsedThem) {
    const struct {
        Typed typed;
        const char* change;
        const char* to;
        const char* value;
        bool wrapValues;
    } cases[] = {
        {{"2", "80", "70000", "70000", "99999"}, "4464", "34463", "4464", false},
        {{"2", "80", "65536", "0", "0"}, "0", "0", "65536", true},
        {{"2", "80", "342", "321", "300", 0, true}, "65", "44", "86", false},
        {{"2", "80", "90", "65", "255", 0, true}, "65", "255", "90", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value ") + c.typed.value + " change " + c.typed.change + " to " + c.typed.to);
        const Typed& t = c.typed;
        const RunRecipe recipe = SearchRecipe(RunFields{t.start, t.end, t.value, t.change, t.to}, kMaxAddress,
                                              WindowParameters(t), ExclusionList{});
        EXPECT_EQ(recipe.change, c.change);
        EXPECT_EQ(recipe.to, c.to);
        EXPECT_EQ(recipe.value, c.value);
        EXPECT_EQ(recipe.wrapValues, c.wrapValues);
        const std::vector<std::string> words = BatchWords(recipe, RunRecordText{"/roms/game.bin", "", "", "/o", ""});
        EXPECT_EQ(std::find(words.begin(), words.end(), "--wrap-values") != words.end(), c.wrapValues);
    }

    // A pattern reads no value: each is written as the window reads it, for
    // the mode the record names.
    const RunRecipe oneByte =
        PatternRecipe(RunFields{"8", "80", "342", "70000", "300"}, kMaxAddress, PatternChoice{9, 0x80, true});
    EXPECT_EQ(oneByte.value + " " + oneByte.change + " " + oneByte.to, "86 112 44");
    const RunRecipe twoByte =
        PatternRecipe(RunFields{"8", "80", "342", "70000", "300"}, kMaxAddress, PatternChoice{9, 0x80, false});
    EXPECT_EQ(twoByte.value + " " + twoByte.change + " " + twoByte.to, "342 4464 300");
    EXPECT_FALSE(oneByte.wrapValues || twoByte.wrapValues);
}

TEST(RunRecipe, ProtectionIsTheHonouredAddressesOnce) {
    MatchTable matches;
    matches.records = {{0x20, 1, True}, {0x10, 1, True}, {0x30, 1, False}, {0, 0, True}, {0, 0, True}};
    const Typed typed{"0", "FF", "0", "1", "2"};
    EXPECT_EQ(SearchRecipe(RunFields{"0", "FF", "0", "1", "2"}, kMaxAddress, WindowParameters(typed),
                           matches.TakeExclusionList())
                  .protect,
              (std::vector<std::int32_t>{0x20, 0x10, 0}));

    // No check mark: the list's lone "FFFFFF" protects nothing.
    matches.Reset();
    EXPECT_TRUE(SearchRecipe(RunFields{"0", "FF", "0", "1", "2"}, kMaxAddress, WindowParameters(typed),
                             matches.TakeExclusionList())
                    .protect.empty());
}

TEST(RunRecipe, APatternKeepsItsSeedOnlyWhenItDraws) {
    const RunFields fields{"8", "80", "", "4660", "22136"};
    for (Pattern pattern : {Pattern::Random, Pattern::Scramble, Pattern::Swap, Pattern::Sloped}) {
        const RunRecipe recipe = PatternRecipe(fields, kMaxAddress, PatternChoice{9, 0x80, true, pattern, 1234567});
        EXPECT_EQ(recipe.pattern, pattern);
        EXPECT_TRUE(recipe.oneByte);
        EXPECT_EQ(recipe.start, "8");
        EXPECT_EQ(recipe.end, "80");
        EXPECT_EQ(recipe.value, "0");
        const bool draws = pattern == Pattern::Random || pattern == Pattern::Scramble;
        EXPECT_EQ(recipe.seed.has_value(), draws);
        if (draws) {
            EXPECT_EQ(*recipe.seed, 1234567u);
        }
        EXPECT_TRUE(recipe.protect.empty()) << "patterns honour no protection";
    }
}

}  // namespace
}  // namespace kestrel
