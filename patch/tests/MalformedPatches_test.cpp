// Patches that are cut short, point outside the files, carry the wrong
// CRC32 or are no patch at all: each is refused with the byte of the patch
// where it goes wrong and what is wrong there, and nothing is made.
#include <gtest/gtest.h>

#include <functional>
#include <new>

#include <sys/resource.h>

#include "BpsPatch.h"
#include "ChildProcess.h"
#include "IpsPatch.h"
#include "PatchBytes.h"
#include "PatchErrors.h"
#include "PatchFormat.h"
#include "UpsPatch.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::Joined;
using testing::Sealed;
using testing::Text;
using testing::WithOwnCrc;

using Reader = std::function<AppliedPatch(std::span<const std::uint8_t>, std::span<const std::uint8_t>)>;
const Reader AnyFormat = [](auto patch, auto source) { return ApplyPatch(patch, source); };
const Reader Ips = [](auto patch, auto source) { return ApplyIpsPatch(patch, source); };
const Reader Bps = [](auto patch, auto source) { return ApplyBpsPatch(patch, source); };
const Reader Ups = [](auto patch, auto source) { return ApplyUpsPatch(patch, source); };

const Bytes Abcd = Text("abcd");
const Bytes BpsHead = Text("BPS1");
const Bytes UpsHead = Text("UPS1");

// A BPS body for "abcd" with whatever actions, and its three CRC32s.
Bytes BpsFor(const Bytes& afterHead, const Bytes& target = Text("abcd")) {
    return Sealed(Joined({BpsHead, afterHead}), Abcd, target);
}

struct Malformed {
    const char* name;
    Reader read;
    Bytes patch;
    Bytes source;
    std::size_t offset;
    const char* says;
};

const Malformed Cases[] = {
    {"EmptyFile", AnyFormat, {}, Abcd, 0, "the patch is empty"},
    {"EmptyIps", Ips, {}, Abcd, 0, "the patch is empty"},
    {"EmptyBps", Bps, {}, Abcd, 0, "the patch is empty"},
    {"EmptyUps", Ups, {}, Abcd, 0, "the patch is empty"},
    {"NoPatchAtAll", AnyFormat, Text("HELLO, WORLD"), Abcd, 0, "not a patch Kestrel reads"},
    {"IpsHeaderCut", Ips, Text("PAT"), Abcd, 0, "the patch ends inside the header \"PATCH\""},
    {"IpsRecordOffsetCut", Ips, Hex("50 41 54 43 48  00 00"), Abcd, 5, "ends inside a record's offset"},
    {"IpsRecordLengthCut", Ips, Hex("50 41 54 43 48  00 00 02  00"), Abcd, 8, "ends inside a record's length"},
    {"IpsRecordBytesPastTheEnd", Ips, Hex("50 41 54 43 48  00 00 02  00 05  41 42"), Abcd, 10,
     "ends inside a record's bytes (5 bytes wanted, 2 left)"},
    {"IpsRecordOneBytePastTheEnd", Ips, Hex("50 41 54 43 48  00 00 02  00 01"), Abcd, 10,
     "ends inside a record's bytes (1 byte wanted, 0 left)"},
    {"IpsRleRecordCut", Ips, Hex("50 41 54 43 48  00 00 02  00 00  00 04"), Abcd, 12, "ends inside an RLE record's byte"},
    {"IpsWithoutEndMarker", Ips, Hex("50 41 54 43 48  00 00 00  00 01  41"), Abcd, 11, "without its \"EOF\" marker"},
    {"IpsBytesAfterEndMarker", Ips, Hex("50 41 54 43 48  45 4F 46  01 02"), Abcd, 8,
     "2 bytes follow the \"EOF\" marker"},
    {"IpsOneByteAfterEndMarker", Ips, Hex("50 41 54 43 48  45 4F 46  01"), Abcd, 8, "1 byte follows the \"EOF\" marker"},
    {"BpsHeaderCut", Bps, Text("BPS"), Abcd, 0, "the patch ends inside the header \"BPS1\""},
    {"BpsNoRoomForTheCrcs", Bps, Hex("42 50 53 31  84 84 80  11 CD 82 ED"), Abcd, 11,
     "ends before the 12 bytes of its three CRC32s"},
    {"BpsSizeCut", Bps, BpsFor(Hex("84")), Abcd, 5, "the patch ends inside the target's size"},
    {"BpsNumberNeverEnds", Bps, BpsFor(Hex("00 00 00 00 00 00 00 00 00 00 00 00")), Abcd, 4,
     "the source's size runs on past 9 bytes without its last byte"},
    {"BpsMetadataPastTheEnd", Bps, BpsFor(Hex("84 84 FF 41")), Abcd, 7, "the metadata's length (127 bytes) runs past"},
    // SourceRead of 8 (7 x 4 = 28: 9C) into a target of 8 from a source of 4.
    {"BpsSourceReadPastTheSource", Bps, BpsFor(Hex("84 88 80  9C")), Abcd, 7,
     "SourceRead reads source bytes 0 to 7, past the source's end (4 bytes)"},
    // TargetRead of 4 (3 x 4 + 1 = 13: 8D) with two bytes left before the CRC32s.
    {"BpsTargetReadPastTheEnd", Bps, BpsFor(Hex("84 84 80  8D 41 42")), Abcd, 8,
     "the patch ends inside TargetRead's bytes (4 bytes wanted, 2 left)"},
    // SourceCopy of 2 (1 x 4 + 2 = 6: 86) from +10 (10 x 2 = 20: 94).
    {"BpsSourceCopyOutsideTheSource", Bps, BpsFor(Hex("84 84 80  86 94")), Abcd, 7,
     "SourceCopy reads 2 bytes from source byte 10, outside the source (4 bytes)"},
    // SourceCopy of 1 from -1 (1 x 2 + 1 = 3: 83).
    {"BpsSourceCopyBeforeTheSource", Bps, BpsFor(Hex("84 84 80  82 83")), Abcd, 7,
     "SourceCopy reads 1 byte from source byte -1"},
    // TargetCopy of 4 (3 x 4 + 3 = 15: 8F) from target byte 0 before any is made.
    {"BpsTargetCopyOfNothingMade", Bps, BpsFor(Hex("84 84 80  8F 80")), Abcd, 7,
     "TargetCopy reads from target byte 0, which is not yet made (0 bytes are)"},
    // SourceRead of 4 (3 x 4 = 12: 8C) into a target of 2.
    {"BpsActionPastTheTarget", Bps, BpsFor(Hex("84 82 80  8C"), Text("ab")), Abcd, 7,
     "an action writes 4 bytes at target byte 0, past the target's end (2 bytes)"},
    {"BpsTooFewBytesMade", Bps, BpsFor(Hex("84 84 80  84")), Abcd, 8,
     "the actions make 2 bytes, but the header gives the target 4 bytes"},
    {"BpsDamaged", Bps, [] { Bytes p = BpsFor(Hex("84 84 80  8C")); p[8] ^= 1; return p; }(), Abcd, 16,
     "the patch's own CRC32 is"},
    {"BpsForAnotherSize", Bps, BpsFor(Hex("84 84 80  8C")), Text("abcde"), 4,
     "the patch is for a file of 4 bytes, and this one has 5 bytes"},
    {"BpsWrongSourceCrc", Bps, BpsFor(Hex("84 84 80  8C")), Text("abce"), 8,
     "the patch is for a file whose CRC32 is ED82CD11, and this one's is"},
    {"BpsWrongTargetCrc", Bps, BpsFor(Hex("84 84 80  8C"), Text("abcX")), Abcd, 12,
     "the result's CRC32 is ED82CD11, where the patch expects"},
    {"UpsHeaderCut", Ups, Text("UP"), Abcd, 0, "the patch ends inside the header \"UPS1\""},
    {"UpsSizeCut", Ups, Sealed(Joined({UpsHead, Hex("84 04")}), Abcd, Abcd), Abcd, 5,
     "the patch ends inside the size of the file after"},
    {"UpsHunkCut", Ups, Sealed(Joined({UpsHead, Hex("84 84 82 3B")}), Abcd, Abcd), Abcd, 8,
     "the patch ends inside a hunk's XOR bytes"},
    {"UpsHunkPastBothFiles", Ups, Sealed(Joined({UpsHead, Hex("84 84 84 01 00")}), Abcd, Abcd), Abcd, 6,
     "a hunk starts 4 bytes after file byte 0, past the end of both files (4 bytes)"},
    {"UpsXorBytesPastBothFiles", Ups, Sealed(Joined({UpsHead, Hex("84 84 83 01 01 00")}), Abcd, Abcd), Abcd, 8,
     "a hunk's XOR byte falls on file byte 4, past the end of both files (4 bytes)"},
    {"UpsNumberNeverEnds", Ups, Sealed(Joined({UpsHead, Hex("7F 7F 7F 7F 7F 7F 7F 7F 7F 7F")}), Abcd, Abcd), Abcd, 4,
     "the size of the file before runs on past 9 bytes"},
    {"UpsDamaged", Ups, [] { Bytes p = Sealed(Joined({UpsHead, Hex("84 84 82 3B 00")}), Abcd, Text("abXd")); p[7] ^= 1; return p; }(),
     Abcd, 17, "the patch's own CRC32 is"},
    {"UpsForNeitherFile", Ups, Sealed(Joined({UpsHead, Hex("84 84 82 3B 00")}), Abcd, Text("abXd")), Text("zzzz"), 9,
     "the patch is for a file of 4 bytes whose CRC32 is ED82CD11 (or, to undo it, 4 bytes with CRC32 D1302229), and "
     "this one has 4 bytes with CRC32"},
    {"UpsWrongResultCrc", Ups, Sealed(Joined({UpsHead, Hex("84 84 82 3B 00")}), Abcd, Text("abYd")), Abcd, 13,
     "where the patch expects"},
};

class MalformedPatch : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedPatch, IsRefusedNamingTheByteAndTheFault) {
    const Malformed& c = GetParam();
    try {
        c.read(c.patch, c.source);
        FAIL() << "the patch was applied";
    } catch (const PatchRefused& refusal) {
        EXPECT_EQ(refusal.offset(), c.offset) << refusal.what();
        EXPECT_NE(std::string(refusal.what()).find(c.says), std::string::npos) << refusal.what();
        EXPECT_EQ(std::string(refusal.what()).find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Patches, MalformedPatch, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedPatch, MessageGivesTheByteInDecimalAndHex) {
    try {
        ApplyIpsPatch(Hex("50 41 54 43 48  00 00 02  00 FF  41"), Abcd);
        FAIL() << "the patch was applied";
    } catch (const PatchRefused& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "at byte 10 (0xA) of the patch: the patch ends inside a record's bytes (255 bytes wanted, 1 left)");
    }
}

// A BPS patch of 23 bytes that claims a target of 1 GiB: "BPS1", source size
// 4 (84), target size 2^30 (00 7F 7E 7E 82: 0 + 128 x (127 + 1 + 128 x (126 + 1
// + 128 x (126 + 1 + 128 x (2 + 1))))), each byte that is not the last adding
// one to the rest), no metadata (80), no action, three CRC32s.
// In a child whose address space is too small for 1 GiB, the refusal must
// come before any room for the target is taken.
TEST(MalformedPatch, HugeTargetClaimIsRefusedBeforeAnythingIsAllocated) {
    const Bytes patch = BpsFor(Hex("84  00 7F 7E 7E 82  80"));
    ASSERT_EQ(patch.size(), 23u);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves far more address space than the limit allows.
    const std::string outcome = [&] {
        try {
            ApplyBpsPatch(patch, Abcd);
            return std::string("applied");
        } catch (const PatchRefused& refusal) {
            return std::string(refusal.what());
        }
    }();
#else
    const std::string outcome = kestrel::testing::RunInChildProcess([&] {
        const rlimit limit{256u << 20, 256u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            ApplyBpsPatch(patch, Abcd);
            return std::string("applied");
        } catch (const PatchRefused& refusal) {
            return std::string(refusal.what());
        } catch (const std::bad_alloc&) {
            return std::string("allocated before refusing");
        }
    });
#endif
    EXPECT_NE(outcome.find("the actions make 0 bytes, but the header gives the target 1073741824 bytes"),
              std::string::npos)
        << outcome;
}

TEST(MalformedPatch, TargetLargerThanAnImageIsRefusedByItsSize) {
    // With a limit of 1 KiB, the claim of 2^30 above is refused at the size itself.
    try {
        ApplyBpsPatch(BpsFor(Hex("84  00 7F 7E 7E 82  80")), Abcd, 1024);
        FAIL() << "the patch was applied";
    } catch (const PatchRefused& refusal) {
        EXPECT_EQ(refusal.offset(), 5u);
        EXPECT_NE(std::string(refusal.what()).find("more than the 1024 bytes an image may have"), std::string::npos)
            << refusal.what();
    }
}

}  // namespace
}  // namespace kestrel::patch
