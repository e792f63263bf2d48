#include "ListPage.h"

#include <gtest/gtest.h>

#include "Failure.h"

namespace kestrel {
namespace {

TEST(ClampListTop, RoundsHalfToEvenAndKeepsInsideTheScale) {
    const struct { double y; double scaleHeight; std::int32_t top; } cases[] = {
        {0.0, 100.0, 0},       {2.5, 100.0, 2},           {3.5, 100.0, 4},
        {-0.4, 100.0, 0},      {-250.0, 100.0, 0},        // above the scroller
        {100.0, 100.0, 100},   {100.4, 100.0, 100},       {5000.0, 100.0, 100},  // below it
        {2533.6, 2533.909, 2534},                         // the design height rounds up
        {99987.0, 99988.0, 99987},
        {0.0, 1.0, 0},         {30.0, 1.0, 1},            // the extent after a non-listing run
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampListTop(c.y, c.scaleHeight), c.top) << "y " << c.y << " height " << c.scaleHeight;
}

std::vector<MatchRecord> Records(int real, int total) {
    std::vector<MatchRecord> records(static_cast<std::size_t>(total));
    for (int i = 0; i < real; ++i) records[static_cast<std::size_t>(i)] = {0x10 + i, 300 + i, 0};
    return records;
}

TEST(PageRows, ShowsElevenRecordsFromTheTopInBothModes) {
    const auto records = Records(30, 30);
    const auto two = PageRows(records, 5, false);
    ASSERT_EQ(two.size(), 11u);
    EXPECT_EQ(two.front(), "$000015 = 305($0131)");
    EXPECT_EQ(two.back(), "$00001F = 315($013B)");
    const auto one = PageRows(records, 5, true);
    ASSERT_EQ(one.size(), 11u);
    EXPECT_EQ(one.front(), "$000015 = 49($31)");
}

TEST(PageRows, LeavesOutEmptyRecordsAndIndicesPastTheEnd) {
    const struct { int real; int total; std::int32_t top; std::size_t rows; } cases[] = {
        {0, 12, 0, 0},        // no match: an empty list at every position
        {0, 12, 2533, 0},     // before the first run the design height reaches past the records
        {4, 12, 0, 4},        // fewer than 11 matches: only their rows
        {11, 12, 0, 11},      // eleven matches and one empty record
        {12, 12, 1, 11},      // the last page of twelve
        {30, 30, 19, 11},     // the last full page
        {30, 30, 25, 5},      // a top past the last full page runs off the end
        {30, 30, 30, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageRows(Records(c.real, c.total), c.top, false).size(), c.rows)
            << c.real << " of " << c.total << " from " << c.top;
}

TEST(PageRows, KeepsARecordAtAddressZeroWithAValue) {
    // Only address 0 with value 0 reads as empty; a value makes it a row.
    std::vector<MatchRecord> records(12);
    records[0] = {0, 256, 0};
    const auto two = PageRows(records, 0, false);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], "$000000 = 256($0100)");
    // In one-byte mode the same record shows value 0 and reads as empty.
    EXPECT_TRUE(PageRows(records, 0, true).empty());
}

TEST(IsEmptyRecordRow, LooksAtTheFirstThirteenCharacters) {
    EXPECT_TRUE(IsEmptyRecordRow("$000000 = 0($0000)"));
    EXPECT_TRUE(IsEmptyRecordRow("$000000 = 0($00)"));
    EXPECT_FALSE(IsEmptyRecordRow("$000000 = 0"));
    EXPECT_FALSE(IsEmptyRecordRow("$000002 = 0($0000)"));
    EXPECT_FALSE(IsEmptyRecordRow("$000000"));
}

}  // namespace
}  // namespace kestrel
