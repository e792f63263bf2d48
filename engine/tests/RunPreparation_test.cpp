/*
 * Checks the two steps that turn the window's five text fields into SearchParameters, which must
 * run in this order. PrepareRange reads the range and the extra value with its width and signed
 * offset. PrepareSearch then fills in the search, replace and extra byte pairs and the three
 * option flags on the same PreparedRun, without touching the range.
 */
#include "RunPreparation.h"

#include <gtest/gtest.h>

#include "Failure.h"

namespace kestrel {
namespace {

TEST(PrepareRange, ReadsTheRangeAndTheValueField) {
    // Worked rows: the start field gains one (hex "10" becomes 0x11, "a" becomes 11, "0" becomes
    // 1), while the end is kept as read. The extra value is decimal and needs two bytes above 255.
    // Position 0 puts it after the pair at offset 2; any other position puts it before, at -1 or
    // -2 depending on its width. "2.5" rounds to the even 2, and an empty field reads 0 and sets
    // extraValueWasEmpty.
    const struct {
        const char* name;
        RunFields fields;
        int extraValuePosition;
        std::int32_t first, last, extra;
        bool twoBytes;
        std::int16_t offset;
        bool wasEmpty;
    } cases[] = {
        {"after, one byte", {"10", "20", "86", "", ""}, 0, 0x11, 0x20, 86, false, 2, false},
        {"before, one byte", {"10", "20", "86", "", ""}, 1, 0x11, 0x20, 86, false, -1, false},
        {"before, two bytes", {"0", "FF", "342", "", ""}, 1, 1, 255, 342, true, -2, false},
        {"after, two bytes", {"0", "FF", "342", "", ""}, 0, 1, 255, 342, true, 2, false},
        {"255 is one byte", {"0", "FF", "255", "", ""}, 1, 1, 255, 255, false, -1, false},
        {"256 is two bytes", {"0", "FF", "256", "", ""}, 1, 1, 255, 256, true, -2, false},
        {"empty value reads 0", {"a", "ff", "", "", ""}, 1, 11, 255, 0, false, -1, true},
        {"fraction rounds half to even", {"0", "1", "2.5", "", ""}, 0, 1, 1, 2, false, 2, false},
        {"any check value but 0 is before", {"0", "1", "1", "", ""}, 7, 1, 1, 1, false, -1, false},
    };
    for (const auto& c : cases) {
        const PreparedRun run = PrepareRange(c.fields, c.extraValuePosition);
        const SearchParameters& p = run.parameters;
        EXPECT_EQ(p.RangeFirst, c.first) << c.name;
        EXPECT_EQ(p.RangeLast, c.last) << c.name;
        EXPECT_EQ(p.ExtraValue, c.extra) << c.name;
        EXPECT_EQ(p.ExtraTwoBytes, c.twoBytes) << c.name;
        EXPECT_EQ(p.ExtraOffset, c.offset) << c.name;
        EXPECT_EQ(run.extraValueWasEmpty, c.wasEmpty) << c.name;
    }
}

TEST(PrepareRange, AStartThatCannotGrowByOneIsAnOverflow) {
    // 0x7FFFFFFF plus one does not fit in 32 bits, so the start must be refused.
    EXPECT_THROW(PrepareRange({"7FFFFFFF", "0", "0", "0", "0"}, 0), Failure);
    // The same Failure for an extra value that does not fit in 32 bits.
    EXPECT_THROW(PrepareRange({"0", "1", "99999999999", "0", "0"}, 0), Failure);
}

TEST(PrepareSearch, FormsThePairsAndReadsTheOptions) {
    // Decimal 4660 is 0x1234, stored low byte first as 34 12. 99999 is 0x1869F and keeps only its
    // last four hex digits, 869F. 342 is 0x156, stored as 56 01.
    const RunFields fields{"0", "FF", "342", "4660", "99999"};
    PreparedRun run = PrepareRange(fields, 0);
    // RunOptions are, in order, OneByteSearch, IncreaseResults and ListMatches, as the checks
    // below show.
    PrepareSearch(run, fields, RunOptions{true, false, true});
    const SearchParameters& p = run.parameters;
    EXPECT_EQ(p.SearchPair, (BytePair{0x34, 0x12}));
    EXPECT_EQ(p.ReplacePair, (BytePair{0x9F, 0x86}));
    EXPECT_EQ(p.ExtraPair, (BytePair{0x56, 0x01}));
    EXPECT_TRUE(p.OneByteSearch);
    EXPECT_FALSE(p.IncreaseResults);
    EXPECT_TRUE(p.ListMatches);
    EXPECT_EQ(p.RangeFirst, 1) << "the range stays as prepared";
}

}  // namespace
}  // namespace kestrel
