/*
 * Exercises RunSearch and SearchBytes. RunSearch scans an unchanged ByteImage for a one- or
 * two-byte value, stored low byte first, over a range. It writes each replacement into a work copy
 * and records matches in a MatchTable. SearchBytes runs the same scan but hands each written byte
 * to a ReplacementTarget. The tests fix the scan's conventions: RangeFirst is one past the 0-based
 * start, an image's call operator and WorkCopy(i) read the 0-based byte i - 1, the first two and
 * last five bytes never begin an occurrence, and protection taken from one run's table lasts only
 * for the next run.
 */
#include "SearchRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Failure.h"
#include "HexText.h"
#include "PatternRun.h"
#include "RunPreparation.h"

namespace kestrel {
namespace {

// An image of `size` bytes of 0xEE with the given bytes placed at 0-based addresses.
ByteImage Image(std::int32_t size, const std::map<std::int32_t, std::vector<std::uint8_t>>& placed = {}) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0xEE);
    // Each placed run must end inside the image, since the indexing here is unchecked.
    for (const auto& [address, run] : placed)
        for (std::size_t i = 0; i < run.size(); ++i) bytes[static_cast<std::size_t>(address) + i] = run[i];
    return ByteImage(std::move(bytes));
}

// Parameters for the whole image, as "Start at: 0" and "End at: MaxAddress" give them.
SearchParameters WholeImage(const ByteImage& rom, std::int32_t change, std::int32_t to, bool oneByte,
                            bool increase) {
    // RangeFirst 1 is Start 0 plus one, and RangeLast is the last 0-based address. ListMatches is
    // on so that tests can read Matches. The extra value stays as SearchParameters sets it by
    // default.
    SearchParameters p;
    p.RangeFirst = 1;
    p.RangeLast = rom.size() - 1;
    p.SearchPair = PairFromNumber(change);
    p.ReplacePair = PairFromNumber(to);
    p.OneByteSearch = oneByte;
    p.IncreaseResults = increase;
    p.ListMatches = true;
    return p;
}

SearchResult Search(const ByteImage& rom, const SearchParameters& p) {
    // A fresh MatchTable gives an empty exclusion list, so nothing is protected in this run.
    return RunSearch(rom, p, MatchTable().TakeExclusionList());
}

std::vector<std::int32_t> Values(const SearchResult& result) {
    std::vector<std::int32_t> values;
    // ReplacementCount can exceed the records kept, so reading stops at MaxRecordedMatches.
    for (std::int32_t i = 0; i < std::min(result.ReplacementCount, MaxRecordedMatches); ++i)
        values.push_back(result.Matches.records[static_cast<std::size_t>(i)].Value);
    return values;
}

std::vector<std::uint8_t> BytesAt(const ByteImage& image, std::int32_t address, std::int32_t count) {
    // Reads 0-based addresses straight from the storage, unlike the 1-based call operator.
    return {image.bytes().begin() + address, image.bytes().begin() + address + count};
}

TEST(PairFromDecimalText, CutsTheHexTextToItsLastFourDigits) {
    // The decimal text is turned into hex and only its last four digits are kept, low byte first:
    // 300 is 12C, giving 2C 01, and 65536 is 10000, giving 00 00. Fractions round half to even, so
    // 255.5 becomes 256 (00 01) and 2.5 becomes 2. An empty text reads 0, and a trailing '&' is
    // ignored.
    const struct { const char* text; BytePair pair; } cases[] = {
        {"300", {0x2C, 0x01}}, {"99999", {0x9F, 0x86}}, {"4660", {0x34, 0x12}}, {"0", {0, 0}},
        {"", {0, 0}},          {"255", {0xFF, 0}},      {"65535", {0xFF, 0xFF}}, {"65536", {0, 0}},
        {"255.5", {0, 1}},     {"2.5", {2, 0}},         {"300&", {0x2C, 0x01}},
    };
    for (const auto& c : cases) EXPECT_EQ(PairFromDecimalText(c.text), c.pair) << '"' << c.text << '"';
    EXPECT_EQ(PairFromNumber(-1), (BytePair{0xFF, 0xFF}));
    // 2147483648 does not fit in a signed 32-bit value and is refused rather than wrapped.
    EXPECT_THROW(PairFromDecimalText("2147483648"), Failure);
}

// 41 41 41 holds 0x4141 (16705) at 10 and again at 11. Both are found because matching reads the
// base image: after the first replacement writes 42 42, the base image still shows 41 41 at 11.
// With rising values the second write is 16963 (0x4243), so byte 11 becomes 43 and byte 12 becomes
// 42.
TEST(RunSearch, OverlappingOccurrencesAreAllFoundInTheBaseImage) {
    const ByteImage rom = Image(40, {{10, {0x41, 0x41, 0x41}}});
    const struct { bool increase; std::vector<std::uint8_t> bytes; std::vector<std::int32_t> values; } cases[] = {
        {false, {0x42, 0x42, 0x42}, {16962, 16962}},
        {true, {0x42, 0x43, 0x42}, {16962, 16963}},
    };
    for (const auto& c : cases) {
        const SearchResult result = Search(rom, WholeImage(rom, 16705, 16962, false, c.increase));
        EXPECT_EQ(result.ReplacementCount, 2) << c.increase;
        EXPECT_EQ(BytesAt(result.WorkCopy, 10, 3), c.bytes) << c.increase;
        EXPECT_EQ(Values(result), c.values) << c.increase;
        EXPECT_EQ(result.Matches.records[0].Address, 10);
        EXPECT_EQ(result.Matches.records[1].Address, 11);
    }
    EXPECT_EQ(BytesAt(rom, 10, 3), (std::vector<std::uint8_t>{0x41, 0x41, 0x41})) << "the base image is never changed";
}

// With IncreaseResults, each replacement writes the current value and then adds one. A value equal
// to the search value is stepped over, and 65535 wraps to 0. For example, with search 5 and start
// 65535 the values run 65535, 0 to 4, then 6. In one-byte mode the value still rises past 255, but
// only its low byte is written: 256 writes 00.
TEST(RunSearch, RisingReplacementsStepOverTheSearchValueAndWrap) {
    // Eight separate occurrences; what each replacement writes is recorded.
    auto imageWith = [](std::vector<std::uint8_t> pair) {
        std::map<std::int32_t, std::vector<std::uint8_t>> placed;
        // Occurrences sit every four bytes from 4 to 32, between 0xEE filler, so none overlap and
        // all lie inside the 48-byte image's margins.
        for (std::int32_t i = 0; i < 8; ++i) placed[4 + 4 * i] = pair;
        return Image(48, placed);
    };
    const struct {
        const char* name;
        std::int32_t change, to;
        bool oneByte;
        std::vector<std::int32_t> values;
    } cases[] = {
        {"steps over 258", 258, 257, false, {257, 259, 260, 261, 262, 263, 264, 265}},
        {"wraps, change 5", 5, 65535, false, {65535, 0, 1, 2, 3, 4, 6, 7}},
        {"wraps, change 0", 0, 65535, false, {65535, 1, 2, 3, 4, 5, 6, 7}},
        {"one byte passes 255", 65, 255, true, {255, 256, 257, 258, 259, 260, 261, 262}},
        {"one byte steps over its byte", 65, 63, true, {63, 64, 66, 67, 68, 69, 70, 71}},
    };
    for (const auto& c : cases) {
        const BytePair search = PairFromNumber(c.change);
        const std::vector<std::uint8_t> pair = c.oneByte
            ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(search.low)}
            : std::vector<std::uint8_t>{static_cast<std::uint8_t>(search.low), static_cast<std::uint8_t>(search.high)};
        const ByteImage rom = imageWith(pair);
        const SearchResult result = Search(rom, WholeImage(rom, c.change, c.to, c.oneByte, true));
        EXPECT_EQ(Values(result), c.values) << c.name;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const std::int32_t address = 4 + 4 * static_cast<std::int32_t>(i);
            // WorkCopy is 1-based, so address + 1 reads the occurrence's first byte.
            EXPECT_EQ(result.WorkCopy(address + 1), c.values[i] & 0xFF) << c.name << " low byte " << i;
            // One-byte mode writes only the low byte; the next keeps its base value.
            const std::int32_t next = c.oneByte ? 0xEE : (c.values[i] >> 8) & 0xFF;
            EXPECT_EQ(result.WorkCopy(address + 2), next) << c.name << " byte after " << i;
        }
    }
}

// Without IncreaseResults, every occurrence gets To unchanged, even To 65, which equals the search
// value, so nothing is stepped over. In one-byte mode 300 (0x12C) writes only 2C.
TEST(RunSearch, WithoutRisingValuesEveryReplacementIsTheToValueEvenTheSearchValue) {
    const ByteImage rom = Image(30, {{4, {0x41}}, {8, {0x41}}, {12, {0x41}}});
    const struct { std::int32_t to; std::uint8_t byte; } cases[] = {{300, 0x2C}, {65, 0x41}, {255, 0xFF}};
    for (const auto& c : cases) {
        const SearchResult result = Search(rom, WholeImage(rom, 65, c.to, true, false));
        EXPECT_EQ(Values(result), (std::vector<std::int32_t>{c.to, c.to, c.to}));
        for (std::int32_t address : {4, 8, 12}) EXPECT_EQ(result.WorkCopy(address + 1), c.byte) << c.to;
        EXPECT_EQ(result.WorkCopy(6), 0xEE) << "one-byte mode writes the low byte only";
    }
}

TEST(RunSearch, MarginsSkipTheFirstTwoAndLastFiveBytes) {
    // Only 0-based 2 and n - 6 are replaced: an occurrence must begin at 2 or later and no later
    // than n - 6.
    const std::int32_t n = 64;
    // One-byte occurrences at addresses 0, 1, 2, N-6, N-5, N-1.
    const ByteImage rom = Image(n, {{0, {0x41, 0x41, 0x41}}, {n - 6, {0x41, 0x41}}, {n - 1, {0x41}}});
    const SearchResult result = Search(rom, WholeImage(rom, 65, 66, true, false));
    EXPECT_EQ(result.ReplacementCount, 2);
    EXPECT_EQ(result.Matches.records[0].Address, 2);
    EXPECT_EQ(result.Matches.records[1].Address, n - 6);
    // The skipped bytes keep 41, read through the 1-based WorkCopy.
    for (std::int32_t address : {0, 1, n - 5, n - 1}) EXPECT_EQ(result.WorkCopy(address + 1), 0x41) << address;
}

// RangeLast holds the End address, but as a 1-based step it reaches only the 0-based byte End - 1.
// The byte at End is therefore read only as the high half of a pair beginning at End - 1, never as
// an occurrence of its own.
TEST(RunSearch, TheByteAtEndOnlyEverEndsAPair) {
    const ByteImage rom = Image(64, {{20, {0x41}}, {30, {0x34, 0x12}}});
    SearchParameters oneByte = WholeImage(rom, 65, 66, true, false);
    oneByte.RangeFirst = 10 + 1;
    oneByte.RangeLast = 20;  // End = 20: addresses 10 to 19 begin occurrences
    EXPECT_EQ(Search(rom, oneByte).ReplacementCount, 0);

    SearchParameters pair = WholeImage(rom, 4660, 22136, false, false);
    pair.RangeFirst = 10 + 1;
    pair.RangeLast = 31;  // the pair at 30 and 31 begins at End - 1
    const SearchResult result = Search(rom, pair);
    EXPECT_EQ(result.ReplacementCount, 1);
    // 22136 is 0x5678, written low byte first.
    EXPECT_EQ(BytesAt(result.WorkCopy, 30, 2), (std::vector<std::uint8_t>{0x78, 0x56}));
    // With End 30 the last step begins at 29, so the pair at 30 is outside the range.
    pair.RangeLast = 30;
    EXPECT_EQ(Search(rom, pair).ReplacementCount, 0);
}

// The qualifier as the window gives it: the field texts and the extra value's position toggle.
SearchParameters FromFields(const std::string& change, const std::string& value, int extraValuePosition, bool oneByte,
                            std::int32_t maxAddress) {
    // Start "0", End the hex of the last address and To 22136. The change and the extra value come
    // as field text, as the window passes them.
    const RunFields fields{"0", HexText(maxAddress), value, change, "22136"};
    PreparedRun run = PrepareRange(fields, extraValuePosition);
    // PrepareSearch must follow PrepareRange, filling the pairs into the run that PrepareRange
    // made.
    PrepareSearch(run, fields, RunOptions{oneByte, false, true});
    return run.parameters;
}

// The search value 4660 lies as 34 12. The extra value must stand right after the pair (offset 2)
// or right before it (offset -1 or -2), low byte first: 86 as 56, or 342 as 56 01. A value of 0,
// including an empty field, turns the check off, so the 57 after the pair does not stop the match.
TEST(RunSearch, QualifierLayouts) {
    const struct {
        const char* name;
        std::string value;
        int extraValuePosition;
        std::vector<std::uint8_t> bytes;  // placed at address 20
        std::int32_t pairAddress;         // where 34 12 stands
        std::int32_t count;
    } cases[] = {
        {"one byte after", "86", 0, {0x34, 0x12, 0x56}, 20, 1},
        {"wrong byte after", "86", 0, {0x34, 0x12, 0x57}, 20, 0},
        {"one byte before", "86", 1, {0x56, 0x34, 0x12}, 21, 1},
        {"one byte before, but after", "86", 1, {0x34, 0x12, 0x56}, 20, 0},
        {"two bytes before", "342", 1, {0x56, 0x01, 0x34, 0x12}, 22, 1},
        {"two bytes before, wrong order", "342", 1, {0x01, 0x56, 0x34, 0x12}, 22, 0},
        {"two bytes after", "342", 0, {0x34, 0x12, 0x56, 0x01}, 20, 1},
        {"two bytes after, high byte missing", "342", 0, {0x34, 0x12, 0x56, 0x02}, 20, 0},
        {"value 0 is no qualifier", "0", 0, {0x34, 0x12, 0x57}, 20, 1},
        {"empty value is no qualifier", "", 1, {0x34, 0x12, 0x57}, 20, 1},
    };
    for (const auto& c : cases) {
        const ByteImage rom = Image(64, {{20, c.bytes}});
        const SearchResult result = Search(rom, FromFields("4660", c.value, c.extraValuePosition, false, rom.size() - 1));
        EXPECT_EQ(result.ReplacementCount, c.count) << c.name;
        if (c.count == 1) {
            EXPECT_EQ(result.Matches.records[0].Address, c.pairAddress) << c.name;
        }
    }
}

TEST(RunSearch, OneByteModeIgnoresTheValueField) {
    const ByteImage rom = Image(64, {{20, {0x41, 0x00}}});
    // The lone 41 matches at either position though no 56 is beside it: one-byte mode skips the
    // extra-value check.
    for (int extraValuePosition : {0, 1})
        EXPECT_EQ(Search(rom, FromFields("65", "86", extraValuePosition, true, rom.size() - 1)).ReplacementCount, 1) << extraValuePosition;
}

// SetProtection on row 1 marks the second recorded match, address 20. TakeExclusionList hands that
// address to the next run, which neither replaces nor records it. Address 20 is therefore missing
// from the second run's table, and the third run replaces all three again.
TEST(RunSearch, ProtectionLastsOneRun) {
    const ByteImage rom = Image(64, {{10, {0x41}}, {20, {0x41}}, {30, {0x41}}});
    const SearchParameters p = WholeImage(rom, 65, 66, true, false);

    MatchTable matches;  // the window's table between runs
    matches = RunSearch(rom, p, matches.TakeExclusionList()).Matches;
    matches.SetProtection(1, True);  // the row of address 20

    const SearchResult second = RunSearch(rom, p, matches.TakeExclusionList());
    EXPECT_EQ(second.ReplacementCount, 2);
    EXPECT_EQ(second.WorkCopy(21), 0x41) << "protected address left alone";
    EXPECT_EQ(second.Matches.records[0].Address, 10);
    EXPECT_EQ(second.Matches.records[1].Address, 30);
    // Taking the second run's table drops the protection, since address 20 is not among its rows.
    matches = second.Matches;

    const SearchResult third = RunSearch(rom, p, matches.TakeExclusionList());
    EXPECT_EQ(third.ReplacementCount, 3);
    EXPECT_EQ(third.WorkCopy(21), 0x42);
}

TEST(RunSearch, ASkippedOccurrenceDoesNotRaiseTheNextValue) {
    // Protected, or failing the extra-value test: either way the next
    // replacement takes the value the skipped one would have had.
    const ByteImage oneBytes = Image(64, {{10, {0x41}}, {20, {0x41}}, {30, {0x41}}});
    // The first run only builds the table whose row 1 (address 20) is then protected.
    MatchTable previous = RunSearch(oneBytes, WholeImage(oneBytes, 65, 66, true, true), MatchTable().TakeExclusionList()).Matches;
    previous.SetProtection(1, True);  // address 20
    const SearchResult protectedRun =
        RunSearch(oneBytes, WholeImage(oneBytes, 65, 66, true, true), previous.TakeExclusionList());
    // The protected 20 takes no value, so 30 gets 67, the value 20 would have had.
    EXPECT_EQ(Values(protectedRun), (std::vector<std::int32_t>{66, 67}));
    EXPECT_EQ(protectedRun.WorkCopy(31), 67);

    // Pairs 41 41 at 10, 20 and 30. Only those at 10 and 30 have 56 two bytes on (ExtraOffset 2),
    // so 20 fails the check, and 30 then gets 16963 (0x4243), written as 43 42.
    const ByteImage pairs = Image(64, {{10, {0x41, 0x41, 0x56}}, {20, {0x41, 0x41, 0x00}}, {30, {0x41, 0x41, 0x56}}});
    SearchParameters qualified = WholeImage(pairs, 16705, 16962, false, true);
    qualified.ExtraValue = 86;
    qualified.ExtraPair = PairFromNumber(86);
    qualified.ExtraOffset = 2;
    const SearchResult qualifiedRun = Search(pairs, qualified);
    EXPECT_EQ(Values(qualifiedRun), (std::vector<std::int32_t>{16962, 16963}));
    EXPECT_EQ(BytesAt(qualifiedRun.WorkCopy, 30, 2), (std::vector<std::uint8_t>{0x43, 0x42}));
}

TEST(RunSearch, ProtectionOfAnAddressThatIsNoOccurrenceChangesNothing) {
    const ByteImage rom = Image(64, {{10, {0x41}}});
    const MatchTable protectedRows = [] {
        MatchTable t;
        // Rows protecting 11, beside the occurrence at 10, and 0x500, past the image end; neither
        // begins an occurrence.
        t.records = {{11, 66, True}, {0x500, 66, True}};
        return t;
    }();
    EXPECT_EQ(RunSearch(rom, WholeImage(rom, 65, 66, true, false), protectedRows.TakeExclusionList()).ReplacementCount, 1);
}

TEST(RunSearch, EmptyRangeChangesNothing) {
    const ByteImage rom = Image(64, {{10, {0x41}}});
    SearchParameters p = WholeImage(rom, 65, 66, true, false);
    // RangeFirst above RangeLast gives no step at all. The work copy then equals the base image,
    // and the table still holds twelve default records.
    p.RangeFirst = 30;
    p.RangeLast = 29;
    const SearchResult result = Search(rom, p);
    EXPECT_EQ(result.ReplacementCount, 0);
    EXPECT_EQ(result.WorkCopy, rom);
    EXPECT_EQ(result.Matches.records, std::vector<MatchRecord>(12));
}

TEST(RunSearch, RecordsArePaddedToTwelveAndAbsentWithoutAList) {
    // Matches always holds at least twelve records, the unused ones equal to a default
    // MatchRecord, so UpperBound stays 11 until a thirteenth match. With ListMatches off, the
    // replacements are still counted but no real record is kept.
    const struct { std::int32_t occurrences; bool listing; std::int32_t upperBound; std::int32_t realRecords; } cases[] = {
        {0, true, 11, 0}, {11, true, 11, 11}, {12, true, 11, 12}, {13, true, 12, 13}, {13, false, 11, 0},
    };
    for (const auto& c : cases) {
        std::map<std::int32_t, std::vector<std::uint8_t>> placed;
        // Occurrences every two bytes from 4, at most up to 28, all inside the 64-byte image's
        // margins.
        for (std::int32_t i = 0; i < c.occurrences; ++i) placed[4 + 2 * i] = {0x41};
        const ByteImage rom = Image(64, placed);
        SearchParameters p = WholeImage(rom, 65, 66, true, true);
        p.ListMatches = c.listing;
        const SearchResult result = Search(rom, p);
        EXPECT_EQ(result.ReplacementCount, c.occurrences);
        EXPECT_EQ(result.Matches.UpperBound(), c.upperBound) << c.occurrences << ' ' << c.listing;
        for (std::int32_t i = 0; i <= result.Matches.UpperBound(); ++i) {
            const bool real = result.Matches.records[static_cast<std::size_t>(i)] != MatchRecord{};
            EXPECT_EQ(real, i < c.realRecords) << c.occurrences << ' ' << c.listing << " record " << i;
        }
    }
}

// 100007 bytes of 41 leave 100000 occurrences, at 0-based 2 to 100001. Every one is replaced and
// counted, but the records stop at UpperBound 99998, the last for address 100000. The final
// occurrence at 100001 is written and counted but has no record.
TEST(RunSearch, The100000thReplacementIsMadeAndCountedButNotRecorded) {
    // Every byte is an occurrence; the margins leave N - 7 of them.
    const std::int32_t n = 100007;
    const ByteImage rom(std::vector<std::uint8_t>(n, 0x41));
    const SearchResult result = Search(rom, WholeImage(rom, 65, 66, true, false));
    EXPECT_EQ(result.ReplacementCount, 100000);
    EXPECT_EQ(result.Matches.UpperBound(), 99998);
    EXPECT_EQ(result.Matches.records.back().Address, 100000);
    EXPECT_EQ(result.WorkCopy(100001 + 1), 0x42) << "the last replacement is still made";
    EXPECT_EQ(result.WorkCopy(100002 + 1), 0x41);
}

// Each bad range must throw before any write. RangeFirst -1 or 0 would read before the image.
// RangeLast 16 in pair mode would read the high byte past the 16-byte image, and 17 in one-byte
// mode the low byte itself.
TEST(RunSearch, RangeReachingOutsideTheImageFailsBeforeAnyChange) {
    // Reachable from the window: a shifted Start of FFFFFFFE reads as -2.
    const ByteImage rom = Image(16, {{10, {0x41, 0x41}}, {15, {0x41}}});
    const struct { std::int32_t first, last; bool oneByte; } cases[] = {
        {-1, 10, false}, {0, 10, true}, {1, 16, false}, {1, 17, true},
    };
    for (const auto& c : cases) {
        SearchParameters p = WholeImage(rom, 16705, 66, c.oneByte, false);
        p.RangeFirst = c.first;
        p.RangeLast = c.last;
        EXPECT_THROW(Search(rom, p), Failure) << c.first << ".." << c.last;
    }
    SearchParameters inside = WholeImage(rom, 16705, 66, false, false);
    inside.RangeFirst = 1;
    inside.RangeLast = 15;  // the pair's second byte is the image's last
    EXPECT_EQ(Search(rom, inside).ReplacementCount, 1);
    SearchParameters empty = inside;
    empty.RangeFirst = -7;
    empty.RangeLast = -9;  // no step at all: nothing is read
    EXPECT_EQ(Search(rom, empty).ReplacementCount, 0);
}

// The scan index by index, as the run is told, without the qualifier and
// protection: the fast scan must find exactly these occurrences.
std::vector<std::int32_t> OccurrencesByIndex(const ByteImage& rom, const SearchParameters& p) {
    std::vector<std::int32_t> addresses;
    const std::int32_t n = rom.size();
    // l is the 1-based step; rom(l) is the 0-based byte l - 1, and rom(l + 1) the pair's high
    // byte.
    for (std::int32_t l = p.RangeFirst; l <= p.RangeLast; ++l) {
        const bool occurs = rom(l) == p.SearchPair.low && (p.OneByteSearch || rom(l + 1) == p.SearchPair.high);
        // The margins: l below 3 or above n - 5 is a 0-based address below 2 or above n - 6.
        if (!occurs || l < 3 || l > n - 5) continue;
        addresses.push_back(l - 1);
    }
    return addresses;
}

TEST(RunSearch, FindsExactlyTheOccurrencesOfAnIndexByIndexScan) {
    // Bytes 0 to 3 only, so that occurrences stand close together at every
    // alignment, and ranges that start and end anywhere.
    RandomSource random(5);
    // Each of 300 rounds builds an image of 8 or more random bytes from 0 to 3. The search value
    // is k * 257, whose two bytes are both k, so occurrences overlap often. Rounds alternate
    // between one-byte and pair mode. Recorded addresses must equal the plain scan's list in
    // order.
    for (int round = 0; round < 300; ++round) {
        const auto size = static_cast<std::int32_t>(8 + random() * 120);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random() * 4);
        const ByteImage rom(bytes);
        SearchParameters p = WholeImage(rom, static_cast<std::int32_t>(random() * 4) * 257, 0x4455, round % 2 == 0, false);
        p.RangeFirst = 1 + static_cast<std::int32_t>(random() * size / 2);
        p.RangeLast = p.RangeFirst + static_cast<std::int32_t>(random() * (size - p.RangeFirst));
        const SearchResult result = Search(rom, p);
        std::vector<std::int32_t> found;
        // Reading only ReplacementCount records assumes the small images stay under the record
        // limit.
        for (std::int32_t i = 0; i < result.ReplacementCount; ++i)
            found.push_back(result.Matches.records[static_cast<std::size_t>(i)].Address);
        ASSERT_EQ(found, OccurrencesByIndex(rom, p)) << "round " << round;
    }
}

// Keeps every byte it is handed, in order.
struct PutList final : ReplacementTarget {
    // Every (0-based index, byte) handed to Put, in call order, with repeats kept.
    std::vector<std::pair<std::int32_t, std::uint8_t>> puts;
    void Put(std::int32_t index, std::uint8_t byte) override { puts.emplace_back(index, byte); }
};

TEST(SearchBytes, ATargetIsHandedEveryReplacedByteInTheRunsOrder) {
    // Overlapping rising pairs replace the middle byte twice; the later one
    // must arrive last.
    const ByteImage overlapping = Image(40, {{10, {0x41, 0x41, 0x41}}});
    PutList target;
    MatchTable matches;
    const SearchParameters rising = WholeImage(overlapping, 16705, 16962, false, true);
    // For 41 41 41 with rising values, the first match hands over 42 at 10 and at 11. The
    // overlapping one then hands over 43 at 11 and 42 at 12, so the later write to 11 comes last.
    // Indices are 0-based here.
    EXPECT_EQ(SearchBytes(overlapping.data(), target, overlapping.size(), rising, MatchTable().TakeExclusionList(), matches), 2);
    const decltype(target.puts) expected = {{10, 0x42}, {11, 0x42}, {11, 0x43}, {12, 0x42}};
    EXPECT_EQ(target.puts, expected);
    EXPECT_EQ(matches.records[1].Value, 16963);

    // Replayed onto the base image, the bytes handed over are the run's copy.
    RandomSource random(8);
    // Replaying the puts over the base bytes must reproduce RunSearch's work copy and count. The
    // indices must never go down, so a later write to the same byte wins the replay.
    for (int round = 0; round < 100; ++round) {
        std::vector<std::uint8_t> bytes(200);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random() * 3);
        const ByteImage rom(bytes);
        const SearchParameters p = WholeImage(rom, static_cast<std::int32_t>(random() * 3) * 257, 0x0102, round % 2 == 0, true);
        PutList replayed;
        MatchTable records;
        const std::int32_t count = SearchBytes(rom.data(), replayed, rom.size(), p, MatchTable().TakeExclusionList(), records);
        ASSERT_TRUE(std::is_sorted(replayed.puts.begin(), replayed.puts.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }))
            << "round " << round;
        for (const auto& [index, byte] : replayed.puts) bytes[static_cast<std::size_t>(index)] = byte;
        const SearchResult flat = Search(rom, p);
        ASSERT_EQ(count, flat.ReplacementCount) << "round " << round;
        ASSERT_EQ(bytes, flat.WorkCopy.bytes()) << "round " << round;
    }
}

}  // namespace
}  // namespace kestrel
