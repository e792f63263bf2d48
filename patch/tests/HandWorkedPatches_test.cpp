// Tiny patches whose bytes were worked out by hand from the formats' public
// descriptions (no packaged program writes or applies these formats to check
// Kestrel against). Kestrel must write exactly these bytes for IPS and BPS,
// and make the target from each of them.
#include <gtest/gtest.h>

#include "BpsPatch.h"
#include "IpsPatch.h"
#include "PatchBytes.h"
#include "PatchFormat.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::Text;

struct HandWorked {
    const char* name;
    PatchFormat format;
    Bytes source;
    Bytes target;
    Bytes patch;
    const char* metadata = "";
};

// Numbers in BPS and UPS: seven bits a byte, low bits first, the high bit
// set on the last byte, and each byte that is not the last adds one to what
// follows (so 127 is FF, 128 is 00 80, 200 is 48 80: 200 = 0x48 + 128 x (0 + 1)).
// A BPS action is the number (length - 1) x 4 + kind, the kinds being
// SourceRead 0, TargetRead 1, SourceCopy 2, TargetCopy 3.
// CRC32s are zlib's (of "abcd": ED82CD11), stored low byte first.
const HandWorked Written[] = {
    // "PATCH" | offset 000002, length 0001, 'X' | "EOF"
    {"IpsOneByte", PatchFormat::Ips, Text("abcd"), Text("abXd"),
     Hex("50 41 54 43 48  00 00 02  00 01  58  45 4F 46")},
    // Ten bytes of 77 at 4 in sixteen zeros: one RLE record (8 bytes, where
    // a literal one takes 15): offset 000004, length 0000, run 000A, byte 77.
    {"IpsRunOfOneByte", PatchFormat::Ips, Bytes(16, 0), Bytes{0, 0, 0, 0, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0, 0},
     Hex("50 41 54 43 48  00 00 04  00 00  00 0A  77  45 4F 46")},
    // "ab" to "abcd": a record past the source's end lengthens the file.
    {"IpsLengthens", PatchFormat::Ips, Text("ab"), Text("abcd"),
     Hex("50 41 54 43 48  00 00 02  00 02  63 64  45 4F 46")},
    // Two changes three bytes apart go into one record with the bytes
    // between them (7 bytes), not two records (12).
    {"IpsMergesNearChanges", PatchFormat::Ips, Text("abcdefgh"), Text("AbcdEfgh"),
     Hex("50 41 54 43 48  00 00 00  00 05  41 62 63 64 45  45 4F 46")},
    // "BPS1" | source size 4 (84), target size 4 (84), metadata length 0 (80)
    // | SourceRead 2: (2-1)x4+0 = 4 (84) | TargetRead 1: 0x4+1 = 1 (81), 'X'
    // | SourceRead 1: 0 (80) | CRC32 "abcd" ED82CD11, "abXd" D1302229,
    // the 19 bytes before it 80970B7C.
    {"BpsOneByte", PatchFormat::Bps, Text("abcd"), Text("abXd"),
     Hex("42 50 53 31  84 84 80  84  81 58  80  11 CD 82 ED  29 22 30 D1  7C 0B 97 80")},
    // Twelve zeros to twelve 55s: TargetRead of one 55 (81 55), then a
    // TargetCopy of 11 bytes (10x4+3 = 43, AB) from target byte 0 (the
    // distance 0 from where copies start, +0 coded as 0 x 2 + 0: 80), which
    // reads each byte it has just written.
    // CRC32s: twelve zeros 7BD5C66F, twelve 55s 3BEE2ECC, patch E3D69440.
    {"BpsRunOfOneByte", PatchFormat::Bps, Bytes(12, 0), Bytes(12, 0x55),
     Hex("42 50 53 31  8C 8C 80  81 55  AB 80  6F C6 D5 7B  CC 2E EE 3B  40 94 D6 E3")},
    // 200 zeros unchanged, metadata "hi": sizes 200 (48 80), metadata length
    // 2 (82) "hi" (68 69), SourceRead 200: 199x4 = 796 = 0x1C + 128 x (5 + 1)
    // (1C 85). CRC32 of 200 zeros C971A876, patch 271C886A.
    {"BpsUnchangedWithMetadata", PatchFormat::Bps, Bytes(200, 0), Bytes(200, 0),
     Hex("42 50 53 31  48 80 48 80  82 68 69  1C 85  76 A8 71 C9  76 A8 71 C9  6A 88 1C 27"), "hi"},
};

// UPS is only read.
const HandWorked ReadOnly[] = {
    // "UPS1" | sizes 4, 4 | hunk: skip 2 (82), 'c' XOR 'X' = 63 ^ 58 = 3B,
    // closing 00 | CRC32 before, after, patch FC383312.
    {"UpsOneByte", PatchFormat::Ups, Text("abcd"), Text("abXd"),
     Hex("55 50 53 31  84 84  82 3B 00  11 CD 82 ED  29 22 30 D1  12 33 38 FC")},
    // Applied to its own result, a UPS patch undoes itself: 'X' XOR 3B = 'c'.
    {"UpsUndoes", PatchFormat::Ups, Text("abXd"), Text("abcd"),
     Hex("55 50 53 31  84 84  82 3B 00  11 CD 82 ED  29 22 30 D1  12 33 38 FC")},
    // "ab" to "abcd": sizes 2 (82), 4 (84); past the source's end its bytes
    // read as 0, so the XOR bytes are 'c' and 'd' themselves (63 64), then 00.
    // CRC32 of "ab" 9E83486D, patch 3AD999E0.
    {"UpsLengthens", PatchFormat::Ups, Text("ab"), Text("abcd"),
     Hex("55 50 53 31  82 84  82 63 64 00  6D 48 83 9E  11 CD 82 ED  E0 99 D9 3A")},
};

class HandWorkedPatch : public ::testing::TestWithParam<HandWorked> {};
class HandWorkedWrittenPatch : public ::testing::TestWithParam<HandWorked> {};

TEST_P(HandWorkedWrittenPatch, KestrelWritesTheseBytes) {
    const HandWorked& c = GetParam();
    if (c.format == PatchFormat::Ips)
        EXPECT_EQ(WriteIpsPatch(c.source, c.target), c.patch);
    else
        EXPECT_EQ(WriteBpsPatch(c.source, c.target, c.metadata), c.patch);
}

TEST_P(HandWorkedPatch, KestrelMakesTheTarget) {
    const HandWorked& c = GetParam();
    ASSERT_EQ(FormatOfPatch(c.patch), c.format);
    const AppliedPatch applied = ApplyPatch(c.patch, c.source);
    EXPECT_EQ(applied.image, c.target);
    EXPECT_EQ(applied.metadata, c.metadata);
}

const auto CaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Written, HandWorkedWrittenPatch, ::testing::ValuesIn(Written), CaseName);
INSTANTIATE_TEST_SUITE_P(Written, HandWorkedPatch, ::testing::ValuesIn(Written), CaseName);
INSTANTIATE_TEST_SUITE_P(ReadOnly, HandWorkedPatch, ::testing::ValuesIn(ReadOnly), CaseName);

}  // namespace
}  // namespace kestrel::patch
