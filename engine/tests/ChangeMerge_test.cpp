/*
 * Tests merging several corruptions of one base image. MergeConflicts lists the offsets where
 * corruptions wrote different bytes, in rising order and once each. MergedImage lays every change
 * over the base and settles those offsets by FirstWins or LastWins. A corruption that leaves a
 * byte as the base has it takes no part at that byte. An image of a size other than the base's
 * makes both calls throw Failure.
 */
#include "ChangeMerge.h"

#include <gtest/gtest.h>

#include <string>

#include "Failure.h"

namespace kestrel {
namespace {

// Copies each character as one byte with no terminator, so a 13-character text gives 13 bytes.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct MergeCase {
    const char* name;
    std::vector<std::string> corruptions;  // each the whole image, of the base "abcdefghijklm"
    // These are 0-based offsets where two corruptions changed a byte to different values; an
    // offset appears once however many corruptions disagree there.
    std::vector<std::uint32_t> conflicts;
    std::string firstWins;
    std::string lastWins;
};

TEST(ChangeMerge, ConflictsAndBothRules) {
    // 13 bytes: one word of eight and a tail of five.
    const std::vector<std::uint8_t> base = Bytes("abcdefghijklm");
    // In "one of three leaves it alone" the unchanged middle image does not count, so FirstWins
    // takes F and LastWins takes 5. In "the last one differs only from the middle one", offset 8
    // becomes I, 9, I: that is a conflict, yet both rules give I, since the first and last
    // corruptions agree.
    const MergeCase cases[] = {
        {"one corruption", {"aBcdefghijklM"}, {}, "aBcdefghijklM", "aBcdefghijklM"},
        {"apart", {"aBcdefghijklm", "abcdefghijKlm"}, {}, "aBcdefghijKlm", "aBcdefghijKlm"},
        {"the same change twice", {"abcDefghijklm", "abcDefghijklm"}, {}, "abcDefghijklm", "abcDefghijklm"},
        {"two changes of one byte", {"abcDefghijklm", "abcXefghijklm"}, {3}, "abcDefghijklm", "abcXefghijklm"},
        {"at both ends", {"Abcdefghijklm", "Zbcdefghijkl1", "abcdefghijkl2"}, {0, 12}, "Abcdefghijkl1",
         "Zbcdefghijkl2"},
        {"one of three leaves it alone", {"abcdeFghijklm", "abcdefghijklm", "abcde5ghijklm"}, {5},
         "abcdeFghijklm", "abcde5ghijklm"},
        {"two agree, the third not", {"abcdefgHijklm", "abcdefgHijklm", "abcdefg8ijklm"}, {7}, "abcdefgHijklm",
         "abcdefg8ijklm"},
        {"the last one differs only from the middle one", {"abcdefghIjklm", "abcdefgh9jklm", "abcdefghIjklm"},
         {8}, "abcdefghIjklm", "abcdefghIjklm"},
        {"none changed", {"abcdefghijklm", "abcdefghijklm"}, {}, "abcdefghijklm", "abcdefghijklm"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> images;
        for (const std::string& text : c.corruptions) images.push_back(Bytes(text));
        // The spans view the vectors held in images, so images must not be changed while changed
        // is in use.
        const std::vector<std::span<const std::uint8_t>> changed(images.begin(), images.end());
        EXPECT_EQ(MergeConflicts(base, changed), c.conflicts);
        EXPECT_EQ(MergedImage(base, changed, MergeRule::FirstWins), Bytes(c.firstWins));
        EXPECT_EQ(MergedImage(base, changed, MergeRule::LastWins), Bytes(c.lastWins));
    }
}

TEST(ChangeMerge, EveryByteOfALongImageIsLookedAt) {
    // Changes in every word and at every place within one, past the first words.
    std::vector<std::uint8_t> base(1001, 0x10);
    std::vector<std::uint8_t> first = base;
    std::vector<std::uint8_t> second = base;
    std::vector<std::uint32_t> expected;
    for (std::uint32_t at = 0; at < base.size(); at += 3) {
        first[at] = 0x20;
        // At odd offsets both images write 0x20 and agree; at even ones 0x20 meets 0x30, so 0, 6,
        // 12 and so on are the conflicts.
        second[at] = at % 2 ? 0x20 : 0x30;
        if (at % 2 == 0) expected.push_back(at);
    }
    // Offset 1000 is the single byte past 125 words of eight. Only the second image changes it, so
    // it is no conflict and LastWins carries 0x40 into the merge.
    second[1000] = 0x40;
    const std::vector<std::span<const std::uint8_t>> changed{first, second};
    EXPECT_EQ(MergeConflicts(base, changed), expected);
    const std::vector<std::uint8_t> merged = MergedImage(base, changed, MergeRule::LastWins);
    EXPECT_EQ(merged, second);
}

TEST(ChangeMerge, ImagesOfAnotherSizeAreRefused) {
    const std::vector<std::uint8_t> base = Bytes("abcdefgh");
    const std::vector<std::uint8_t> same = Bytes("abcdefgX");
    const std::vector<std::uint8_t> longer = Bytes("abcdefghi");
    const std::vector<std::span<const std::uint8_t>> changed{same, longer};
    EXPECT_THROW(MergeConflicts(base, changed), Failure);
    EXPECT_THROW(MergedImage(base, changed, MergeRule::FirstWins), Failure);
    // The refusal tells both sizes, a single byte as one.
    const std::vector<std::uint8_t> one = Bytes("a");
    const std::vector<std::span<const std::uint8_t>> shorter{one};
    try {
        MergeConflicts(base, shorter);
        // This is reached only if the merge did not throw.
        ADD_FAILURE() << "merged";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), "a corruption of 1 byte cannot be merged into a file of 8 bytes");
    }
}

}  // namespace
}  // namespace kestrel
