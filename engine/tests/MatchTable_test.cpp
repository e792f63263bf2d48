/*
 * Checks MatchTable's record list: Reset and Pad bring it to twelve records, Record places each
 * match by its running number and stops at 99999 records, and the protection flags can be set one
 * at a time or reversed all at once. TakeExclusionList turns the protected records into address
 * texts plus a test by address value, and LeaveAlone adds byte regions to that test. The tests
 * also cover the scroller extent and the text MatchRowText builds for each row. UpperBound is
 * always one less than the record count: twelve records give 11.
 */
#include "MatchTable.h"

#include <gtest/gtest.h>

#include "Failure.h"
#include "MatchRow.h"

namespace kestrel {
namespace {

// Sets the records directly instead of going through Record, so a test can start from any count
// and any flags.
MatchTable TableOf(std::vector<MatchRecord> records) {
    MatchTable table;
    table.records = std::move(records);
    return table;
}

// Forty protected records come back as twelve default ones. A list cut down to one record is also
// refilled to twelve.
TEST(MatchTable, ResetLeavesTwelveEmptyRecordsWhateverWasHeld) {
    MatchTable table = TableOf(std::vector<MatchRecord>(40, MatchRecord{5, 6, True}));
    table.Reset();
    EXPECT_EQ(table.records, std::vector<MatchRecord>(12));
    table.records.resize(1);
    table.Reset();
    EXPECT_EQ(table.UpperBound(), 11);
}

// Each entry is the address in hex, at least six digits wide and in record order. A list with
// nothing protected holds the single text "FFFFFF", and -1 prints all eight digits of its two's
// complement.
TEST(MatchTable, ExclusionListHoldsProtectedAddressesAsTheirAddressTexts) {
    const struct {
        const char* name;
        std::vector<MatchRecord> records;
        std::vector<std::string> entries;
    } cases[] = {
        {"nothing protected", {{0x10, 1, 0}, {0x20, 2, 0}}, {"FFFFFF"}},
        {"record order", {{0x30, 1, True}, {0x10, 1, 0}, {0xA, 2, True}}, {"000030", "00000A"}},
        {"any non-zero flag", {{0x44, 1, 1}}, {"000044"}},
        {"past 16 MiB, every digit", {{0x1234567, 1, True}}, {"1234567"}},
        {"negative address", {{-1, 1, True}}, {"FFFFFFFF"}},
        {"protected empty records", {{0, 0, True}, {0, 0, True}}, {"000000", "000000"}},
    };
    for (const auto& c : cases) {
        const ExclusionList list = TableOf(c.records).TakeExclusionList();
        EXPECT_EQ(list.entries, c.entries) << c.name;
    }
}

TEST(MatchTable, ExclusionTestAnswersByTheEntriesValues) {
    const ExclusionList none = MatchTable().TakeExclusionList();
    // The empty list's "FFFFFF" is text only: past 16 MiB, FFFFFF is a real address.
    for (std::int32_t address : {0, 2, 0x1234, 0xFFFFFE, 0xFFFFFF, 0x1000000})
        EXPECT_FALSE(none.IsExcluded(address)) << address;

    // The entries are compared by their full value. 0x1234567 is excluded, but 0x234567, its last
    // six digits read alone, is not.
    const ExclusionList some = TableOf({{0x30, 1, True}, {0x1234567, 1, True}, {0x40, 1, 0}}).TakeExclusionList();
    EXPECT_TRUE(some.IsExcluded(0x30));
    EXPECT_TRUE(some.IsExcluded(0x1234567));
    EXPECT_FALSE(some.IsExcluded(0x234567));  // never the address 16 MiB lower
    EXPECT_FALSE(some.IsExcluded(0x40));
    EXPECT_FALSE(some.IsExcluded(0x31));
}

TEST(MatchTable, RegionsLeftAloneExcludeEveryOccurrenceThatWouldWriteThem) {
    struct Case {
        const char* name;
        bool oneByte;
        std::vector<ByteRegion> regions;
        std::vector<std::int32_t> excluded;
        std::vector<std::int32_t> free;
    };
    const Case cases[] = {
        // A pair written at $0F reaches $10.
        {"two-byte", false, {{0x10, 0x12}}, {0x0F, 0x10, 0x12}, {0x0E, 0x13}},
        {"one-byte", true, {{0x10, 0x12}}, {0x10, 0x12}, {0x0F, 0x13}},
        {"a region at the first byte", false, {{0, 1}}, {0, 1}, {2}},
        {"two regions", true, {{4, 4}, {8, 9}}, {4, 8, 9}, {5, 7, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExclusionList list = TableOf({{0x40, 1, True}}).TakeExclusionList();
        // LeaveAlone widens only the address test. The entries still list the protected records
        // alone.
        list.LeaveAlone(c.regions, c.oneByte);
        for (std::int32_t address : c.excluded) EXPECT_TRUE(list.IsExcluded(address)) << address;
        for (std::int32_t address : c.free) EXPECT_FALSE(list.IsExcluded(address)) << address;
        EXPECT_FALSE(list.IsExcluded(-1));
        // The marked record keeps its protection, and the entries name only it.
        EXPECT_TRUE(list.IsExcluded(0x40));
        EXPECT_EQ(list.entries, std::vector<std::string>{"000040"});
    }
}

// Record k lands at index k - 1. The first record shrinks the default twelve to one, and records
// past number 99999 are dropped: 100001 calls leave 99999 records, UpperBound 99998.
TEST(MatchTable, RecordShrinksToTheRunningNumberAndStopsAt99999) {
    MatchTable table;
    table.Record(1, 0x10, 300);
    EXPECT_EQ(table.records, (std::vector<MatchRecord>{{0x10, 300, 0}}));
    table.Record(2, 0x11, 301);
    EXPECT_EQ(table.UpperBound(), 1);
    EXPECT_EQ(table.records[1], (MatchRecord{0x11, 301, 0}));

    for (std::int32_t k = 3; k <= 100001; ++k) table.Record(k, k, k);
    EXPECT_EQ(table.UpperBound(), 99998);
    EXPECT_EQ(table.records.back(), (MatchRecord{99999, 99999, 0}));
}

TEST(MatchTable, PadFillsUpToTwelveOnly) {
    // Pad only ever adds records: thirteen held stay thirteen (UpperBound 12), and fewer than
    // twelve gain empty records after the held ones.
    const struct { std::size_t held; std::int32_t upperBound; } cases[] = {{0, 11}, {1, 11}, {11, 11}, {12, 11}, {13, 12}};
    for (const auto& c : cases) {
        MatchTable table = TableOf(std::vector<MatchRecord>(c.held, MatchRecord{7, 8, 0}));
        table.Pad();
        EXPECT_EQ(table.UpperBound(), c.upperBound) << c.held;
        for (std::size_t i = 0; i < table.records.size(); ++i) {
            const MatchRecord expected = i < c.held ? MatchRecord{7, 8, 0} : MatchRecord{};
            EXPECT_EQ(table.records[i], expected) << c.held << " record " << i;
        }
    }
}

// Only a flag equal to True turns off. Every other flag, 0 or the non-zero 1, becomes True.
TEST(MatchTable, ReverseSelectionTurnsOnlyTrueOff) {
    MatchTable table = TableOf({{2, 1, True}, {3, 1, 0}, {4, 1, 1}, {0, 0, 0}});
    table.ReverseSelection();
    std::vector<std::int16_t> flags;
    for (const MatchRecord& r : table.records) flags.push_back(r.Protected);
    EXPECT_EQ(flags, (std::vector<std::int16_t>{0, True, True, True}));
    // Reversed empty records protect address 0 only, which no run replaces.
    EXPECT_EQ(table.TakeExclusionList().entries, (std::vector<std::string>{"000003", "000004", "000000"}));
}

// The list is built by Record and every third record is protected, so both flag states occur
// throughout its 40000 records. Reversing twice must restore every record exactly.
TEST(MatchTable, ReverseSelectionReachesEveryRecordAndTwiceGivesEveryFlagBack) {
    MatchTable table;
    for (std::int32_t k = 1; k <= 40000; ++k) table.Record(k, k + 1, 7);
    for (std::int32_t i = 0; i < 40000; i += 3) table.SetProtection(i, True);
    const std::vector<MatchRecord> before = table.records;
    table.ReverseSelection();
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(table.records[i].Protected, before[i].Protected == True ? 0 : True) << i;
    table.ReverseSelection();
    EXPECT_EQ(table.records, before);
}

// A default table holds twelve records, so index 11 is the last one that can be written. Indices
// 12 and -1 throw Failure.
TEST(MatchTable, SetProtectionWritesOneRowAndRefusesRowsPastTheEnd) {
    MatchTable table;
    table.SetProtection(11, True);
    EXPECT_EQ(table.records[11].Protected, True);
    table.SetProtection(11, 0);
    EXPECT_EQ(table.records[11].Protected, 0);
    EXPECT_THROW(table.SetProtection(12, True), Failure);
    EXPECT_THROW(table.SetProtection(-1, True), Failure);
}

TEST(MatchTable, ScrollerExtentFollowsTheRecordsOnlyAfterAListingRun) {
    // After a listing run the extent is the record count minus 11, but never less than 1: 13
    // records give 2, 99999 give 99988. Without a listing run it is always 1.
    const struct { std::size_t records; bool listing; double extent; } cases[] = {
        {12, true, 1}, {13, true, 2}, {99999, true, 99988}, {99999, false, 1}, {12, false, 1},
    };
    for (const auto& c : cases) {
        const MatchTable table = TableOf(std::vector<MatchRecord>(c.records));
        EXPECT_EQ(table.ScrollerExtentAfterRun(c.listing), c.extent) << c.records << ' ' << c.listing;
    }
}

TEST(MatchTable, ShrinkToOneKeepsTheFirstRecord) {
    MatchTable table = TableOf({{2, 3, 0}, {4, 5, 0}});
    table.ShrinkToOne();
    EXPECT_EQ(table.records, (std::vector<MatchRecord>{{2, 3, 0}}));
}

TEST(MatchRowText, ShowsTheValueWholeOrMaskedToItsLowByte) {
    // In two-byte mode the value is printed in decimal and its low 16 bits in four hex digits, so
    // -2147483648 shows $0000. One-byte mode masks the value to its low byte first: 300 becomes
    // 44, $2C.
    const struct { MatchRecord record; bool oneByte; const char* row; } cases[] = {
        {{0x1A2B3, 300, 0}, false, "$01A2B3 = 300($012C)"},
        {{0x1A2B3, 300, 0}, true, "$01A2B3 = 44($2C)"},
        {{2, 65535, 0}, false, "$000002 = 65535($FFFF)"},
        {{2, 256, 0}, true, "$000002 = 0($00)"},
        {{0xFFFFFF, 5, 0}, false, "$FFFFFF = 5($0005)"},
        {{0x1000000, 5, 0}, false, "$1000000 = 5($0005)"},
        {{0x1234567, 5, 0}, false, "$1234567 = 5($0005)"},
        {{-1, -1, 0}, false, "$FFFFFFFF = -1($FFFF)"},
        {{0x7FFFFFFF, -2147483647 - 1, 0}, false, "$7FFFFFFF = -2147483648($0000)"},
        {{}, false, "$000000 = 0($0000)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchRowText(c.record, c.oneByte), c.row);
}

}  // namespace
}  // namespace kestrel
