/*
 * Checks the text forms of a recovery record and of the list of last-written digests. Each form
 * must come back unchanged through its own encoder and decoder. Any cut, altered or implausible
 * text, or text of the other form, must decode to an empty optional rather than to a record.
 */
#include "RecoveryRecord.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Two 32-character digests; a 3-character one is among the cases that must be refused.
const std::string kDigestA(32, 'a');
const std::string kDigestB = "0123456789abcdef0123456789abcdef";

TEST(RecoveryRecord, ComesBackAsWrittenWhateverThePathHolds) {
    // A path with a line break, a backslash, and leading or trailing spaces must come back
    // exactly, so the encoding cannot rely on plain line breaks or on trimming.
    for (const std::string path : {"/roms/game.bin", "/roms/two\nlines\\and a backslash.smc", "/a b/ c "}) {
        // 16777217 is 2^24 + 1, a size just past what three bytes can hold.
        const RecoveryRecord record{4242, path, 16777217, kDigestB, "original.3"};
        EXPECT_EQ(DecodeRecord(EncodeRecord(record)), record) << path;
    }
}

TEST(RecoveryRecord, ADamagedOrStrangeRecordReadsAsNone) {
    const std::string good = EncodeRecord({7, "/roms/game.bin", 100, kDigestA, "original.1"});
    std::string flipped = good;
    // The first "100" in the text is the size field; turning its leading digit into '9' makes it
    // read 900, which the check line must then reject.
    flipped[good.find("100")] = '9';
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"without its last line break", good.substr(0, good.size() - 1)},
        {"a changed size", flipped},
        {"no check line", good.substr(0, good.find("check "))},
        {"a copy outside its folder", EncodeRecord({7, "/roms/game.bin", 100, kDigestA, "../elsewhere"})},
        {"a relative working file", EncodeRecord({7, "game.bin", 100, kDigestA, "original.1"})},
        {"a digest that is no digest", EncodeRecord({7, "/roms/game.bin", 100, "xyz", "original.1"})},
        {"the list of writes instead", EncodeWrittenDigests({kDigestA})},
    };
    // Every case, from empty text to a digest list, must decode to nothing.
    for (const Case& c : cases) EXPECT_FALSE(DecodeRecord(c.text).has_value()) << c.what;
}

TEST(RecoveryRecord, LastWritesComeBackAndDamageReadsAsNone) {
    for (const std::vector<std::string>& digests :
         {std::vector<std::string>{}, {kDigestA}, {kDigestA, kDigestB}}) {
        EXPECT_EQ(DecodeWrittenDigests(EncodeWrittenDigests(digests)), digests);
    }
    const std::string good = EncodeWrittenDigests({kDigestA, kDigestB});
    // Dropping the last five characters must be caught, not read as a shorter list.
    EXPECT_FALSE(DecodeWrittenDigests(good.substr(0, good.size() - 5)).has_value());
    EXPECT_FALSE(DecodeWrittenDigests("").has_value());
    // A record's text must not pass as a digest list, just as a digest list must not pass as a
    // record above.
    EXPECT_FALSE(DecodeWrittenDigests(EncodeRecord({7, "/g", 1, kDigestA, "original.1"})).has_value());
}

}  // namespace
}  // namespace kestrel
