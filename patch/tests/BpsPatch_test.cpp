// BPS as Kestrel writes it: what a patch costs for the changes corruptions
// make, and the metadata carried through.
#include <gtest/gtest.h>

#include "BpsPatch.h"
#include "IpsPatch.h"
#include "PatchBytes.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::Joined;
using testing::Sealed;
using testing::Text;

TEST(BpsPatch, SizeFollowsTheChangesNotTheImage) {
    const Bytes original(1 << 20, 0x10);
    const struct {
        const char* name;
        std::size_t from;
        std::size_t length;
        bool sameByte;
        std::size_t mostBytes;
    } cases[] = {
        {"unchanged", 0, 0, false, 30},
        {"a megabyte of one byte", 0, 1 << 20, true, 35},
        {"a run inside", 1000, 5000, true, 40},
        {"one byte", 5000, 1, false, 40},
        {"a changed stretch", 5000, 300, false, 340},
    };
    for (const auto& c : cases) {
        Bytes changed = original;
        for (std::size_t i = 0; i < c.length; ++i) changed[c.from + i] = static_cast<std::uint8_t>(c.sameByte ? 0xAA : i % 200 + 0x20);
        const Bytes patch = WriteBpsPatch(original, changed);
        EXPECT_LE(patch.size(), c.mostBytes) << c.name;
        EXPECT_EQ(ApplyBpsPatch(patch, original).image, changed) << c.name;
    }
}

TEST(BpsPatch, MetadataIsCarriedByteForByte) {
    const std::string command = "kestrel-batch --seed 7 --pattern random 'my game.sfc' -o out.sfc\n\xff";
    const Bytes patch = WriteBpsPatch(Text("abcd"), Text("abXd"), command);
    EXPECT_EQ(ApplyBpsPatch(patch, Text("abcd")).metadata, command);
}

TEST(BpsPatch, ChangesPastSixteenMiBAreWritten) {
    const Bytes original(0x1000100, 0);
    Bytes changed = original;
    changed[0x10000F0] = 1;
    changed.push_back(2);
    EXPECT_EQ(ApplyBpsPatch(WriteBpsPatch(original, changed), original).image, changed);
}

// Given the source to use up, the target is made in its room, unless a
// SourceCopy reads source bytes that an earlier action has overwritten there.
TEST(BpsPatch, TargetMadeInTheSourcesRoomIsTheSame) {
    const Bytes abcd = Text("abcd");
    const struct {
        const char* name;
        Bytes source;
        Bytes target;
        Bytes patch;
    } cases[] = {
        {"same size", abcd, Text("aXcd"), WriteBpsPatch(abcd, Text("aXcd"))},
        {"longer", abcd, Text("abcdefgh"), WriteBpsPatch(abcd, Text("abcdefgh"))},
        {"shorter", abcd, Text("aZ"), WriteBpsPatch(abcd, Text("aZ"))},
        // SourceCopy 2 (1 x 4 + 2: 86) from +2 (2 x 2: 84), then SourceCopy 2
        // from -4 (4 x 2 + 1: 89): "cd" then "ab", read after "cd" is written
        // over "ab".
        {"SourceCopy", abcd, Text("cdab"), Sealed(Joined({Text("BPS1"), Hex("84 84 80  86 84  86 89")}), abcd, Text("cdab"))},
    };
    for (const auto& c : cases) {
        Bytes source = c.source;
        EXPECT_EQ(ApplyBpsPatch(c.patch, std::move(source)).image, c.target) << c.name;
        EXPECT_EQ(ApplyBpsPatch(c.patch, c.source).image, c.target) << c.name;
    }
}

}  // namespace
}  // namespace kestrel::patch
