/*
 * Checks the text form of recovery records and of the list of last writes. EncodeRecord and
 * DecodeRecord must round-trip any path, newlines and backslashes included. DecodeRecord returns
 * no value, never a partial record, for damaged, truncated or out-of-rule text. DecodeLastWrites
 * follows the same rule, and neither accepts the other's text. WorkingFileOfDamagedRecord recovers
 * the working file's path from a record that fails to decode, as long as its file line is whole
 * and absolute.
 */
#include "RecoveryRecord.h"

#include <gtest/gtest.h>
#include <optional>

#include "FirstVersionRecord.h"

namespace kestrel {
namespace {

// Two 32-character hex digests; a digest must be hex, since "xyz" below is refused.
const std::string kDigestA(32, 'a');
const std::string kDigestB = "0123456789abcdef0123456789abcdef";

TEST(RecoveryRecord, ComesBackAsWrittenWhateverThePathHolds) {
    // Each path holds something a line-based text must carry through: a newline, a backslash, or
    // leading and trailing spaces.
    for (const std::string path : {"/roms/game.bin", "/roms/two\nlines\\and a backslash.smc", "/a b/ c "}) {
        // The size 16777217 is 2^24 + 1 and must come back exact.
        const RecoveryRecord record{4242, path, 16777217, kDigestB, "original.3"};
        EXPECT_EQ(DecodeRecord(EncodeRecord(record)), record) << path;
    }
}

TEST(RecoveryRecord, ADamagedOrStrangeRecordReadsAsNone) {
    const std::string good = EncodeRecord({7, "/roms/game.bin", 100, kDigestA, "original.1"});
    std::string flipped = good;
    // The first "100" in the text is the size; changing its first digit to 9 makes it 900 while
    // every line stays well formed, so the damage is caught by content, not by form.
    flipped[good.find("100")] = '9';
    struct Case {
        const char* what;
        std::string text;
    };
    // Besides damaged text, correctly encoded records are refused when the copy name climbs out
    // with "..", the working path is relative or the digest is not hex; last-writes text is not a
    // record either.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its last line break", good.substr(0, good.size() - 1)},
        {"a changed size", flipped},
        {"no check line", good.substr(0, good.find("check "))},
        {"a copy outside its folder", EncodeRecord({7, "/roms/game.bin", 100, kDigestA, "../elsewhere"})},
        {"a relative working file", EncodeRecord({7, "game.bin", 100, kDigestA, "original.1"})},
        {"a digest that is no digest", EncodeRecord({7, "/roms/game.bin", 100, "xyz", "original.1"})},
        {"the list of writes instead", EncodeLastWrites({{kDigestA}, std::nullopt})},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeRecord(c.text).has_value()) << c.what;
}

TEST(RecoveryRecord, LastWritesComeBackAndDamageReadsAsNone) {
    const WriteUnderWay underWay{kDigestB, 16777217, 300, 2049, 131077, 1700000000123456789};
    // Lists with zero, one or two digests, each with and without a write under way.
    const LastWrites lists[] = {
        {{}, std::nullopt}, {{kDigestA}, std::nullopt}, {{kDigestA, kDigestB}, std::nullopt},
        {{kDigestA}, underWay}, {{}, underWay},
    };
    for (const LastWrites& writes : lists) EXPECT_EQ(DecodeLastWrites(EncodeLastWrites(writes)), writes);
    const std::string good = EncodeLastWrites({{kDigestA, kDigestB}, underWay});
    // Cutting just five bytes off the end is enough to give no value.
    EXPECT_FALSE(DecodeLastWrites(good.substr(0, good.size() - 5)).has_value());
    EXPECT_FALSE(DecodeLastWrites("").has_value());
    // Record text is not read as a list of last writes.
    EXPECT_FALSE(DecodeLastWrites(EncodeRecord({7, "/g", 1, kDigestA, "original.1"})).has_value());
}

TEST(RecoveryRecord, CarriesTheFilesIdentityAndWhenItsOriginalWasTaken) {
    // A record with all its fields, including the trailing ones a first-version record lacks,
    // round-trips.
    const RecoveryRecord record{4242, "/roms/game.bin", 100, kDigestA, "original.2", 2049, 131077,
                                1700000000123456789, 2};
    EXPECT_EQ(DecodeRecord(EncodeRecord(record)), record);

    // A record of an earlier version still reads, without them.
    const RecoveryRecord older{7, "/roms/game.bin", 100, kDigestB, "original.1"};
    EXPECT_EQ(DecodeRecord(testing::FirstVersionRecord(older)), older);
    std::string cut = EncodeRecord(record);
    // Removes the whole "sequence" line with its line break: the length runs from the line's start
    // to one past its newline.
    cut.erase(cut.find("sequence "), cut.find('\n', cut.find("sequence ")) + 1 - cut.find("sequence "));
    EXPECT_FALSE(DecodeRecord(cut).has_value()) << "a new record without a field";
}

TEST(RecoveryRecord, ADamagedRecordStillNamesItsFileWhenThatLineIsWhole) {
    // The path holds a newline, and the size is damaged as in the earlier test.
    std::string flipped = EncodeRecord({7, "/roms/two\nlines.bin", 100, kDigestA, "original.1"});
    flipped[flipped.find("100")] = '9';
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> names;
    };
    const Case cases[] = {
        {"a changed size", flipped, "/roms/two\nlines.bin"},
        {"cut after the file line", flipped.substr(0, flipped.find("size ")), "/roms/two\nlines.bin"},
        {"cut inside the file line", flipped.substr(0, flipped.find("file ") + 7), std::nullopt},
        {"a relative path", "Kestrel recovery copy 2\npid 7\nfile game.bin\n", std::nullopt},
        {"no file line", "garbage", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WorkingFileOfDamagedRecord(c.text), c.names) << c.what;
}

}  // namespace
}  // namespace kestrel
