// How large a patch and its result may be: a patch that claims more than the
// caller takes is refused from its header, before any room is taken; the
// bound on a patch's size holds for the costliest patches that are real.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "BpsPatch.h"
#include "HostilePatches.h"
#include "IpsPatch.h"
#include "PatchBytes.h"
#include "PatchErrors.h"
#include "PatchFormat.h"
#include "PatchSizes.h"
#include "PatchWriting.h"
#include "UpsPatch.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::RefusalInLittleMemory;

// Kept as 64 bits, so sums such as 2 * GiB - 1 = 2147483647 are worked out in the width the size
// arguments use.
constexpr std::uint64_t GiB = 1u << 30;
// One 1024-byte source of 0x11 serves every test here; the claiming patches are built for it, and
// CRC32s are taken of it.
const Bytes Source(1024, 0x11);

// Each patch claims a result far past the 4096-byte limit handed to ApplyPatch. The whole message
// must match, so the refusal has to name the header byte that makes the claim. For IPS, 8454142 is
// 0x800000 = 8388608 plus 65534.
TEST(HugeClaim, IsRefusedFromTheHeaderBeforeAnyRoomIsTaken) {
    struct Case {
        const char* name;
        Bytes patch;
        std::string refusal;
    };
    const Case cases[] = {
        {"UPS of 2 GiB less a byte", testing::UpsClaiming(Source, 2 * GiB - 1),
         "at byte 4 (0x4) of the patch: the result would have 2147483647 bytes, more than the 4096 bytes an image may "
         "have"},
        {"BPS run of 1 GiB", testing::BpsRunClaiming(Source, GiB),
         "at byte 6 (0x6) of the patch: the target would have 1073741824 bytes, more than the 4096 bytes an image may "
         "have"},
        {"IPS run at 8 MiB", testing::IpsRunAt(0x800000),
         "at byte 5 (0x5) of the patch: a record reaches byte 8454142, past the 4096 bytes an image may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE names the case, so a mismatch says which of the three claims failed.
        EXPECT_EQ(RefusalInLittleMemory([&] { ApplyPatch(c.patch, Source, 4096); }), c.refusal);
    }
}

// No limit is passed here. The message shows that the limit then in force is 2147483647 bytes, one
// short of the 2147483648 claimed. The claim must be refused at byte 4, before the unclosed hunk
// at the end is reached.
TEST(HugeClaim, UpsIsRefusedByItsSizeBeforeItsHunksAreRead) {
    // Claims 2 GiB and then ends inside a hunk: the claim is what is wrong first.
    Bytes body{'U', 'P', 'S', '1'};
    // The numbers are the source size 1024, the result size 2^31, and a hunk distance of 0. They
    // are followed by one XOR byte and no closing 0.
    AppendNumber(body, Source.size());
    AppendNumber(body, 2 * GiB);
    AppendNumber(body, 0);
    body.push_back(0x42);  // no closing 0
    const Bytes patch = testing::SealedPatch(body, Crc32(Source), 0);
    try {
        ApplyUpsPatch(patch, Source);
        FAIL() << "applied";
    } catch (const PatchRefused& refusal) {
        EXPECT_EQ(refusal.offset(), 4u) << refusal.what();
        EXPECT_NE(std::string(refusal.what()).find("2147483648 bytes, more than the 2147483647"), std::string::npos)
            << refusal.what();
    }
}

// In the BPS number form, "BPS1" and the two sizes of 1024 (two bytes each) take 4 + 2 + 2 = 8
// bytes. So the metadata length is read at byte 8. It is refused there, and nothing of it is
// written.
TEST(BpsMetadata, LongerThanKestrelTakesIsRefusedFromItsLengthAndNeverWritten) {
    Bytes body{'B', 'P', 'S', '1'};
    AppendNumber(body, Source.size());
    AppendNumber(body, Source.size());
    AppendNumber(body, LargestBpsMetadata + 1);
    const Bytes patch = testing::SealedPatch(body, Crc32(Source), Crc32(Source));
    try {
        ApplyBpsPatch(patch, Source);
        FAIL() << "applied";
    } catch (const PatchRefused& refusal) {
        EXPECT_EQ(std::string(refusal.what()),
                  "at byte 8 (0x8) of the patch: the metadata's length (1048577 bytes) is more than the 1048576 bytes "
                  "Kestrel reads");
    }
    // The reader still takes metadata of exactly LargestBpsMetadata bytes. The writer refuses one
    // byte more with PatchNotWritable rather than make a patch the reader would refuse.
    const std::string longest(LargestBpsMetadata, 'm');
    EXPECT_EQ(ApplyBpsPatch(WriteBpsPatch(Source, Source, longest), Source).metadata, longest);
    EXPECT_THROW(WriteBpsPatch(Source, Source, longest + "m"), PatchNotWritable);
}

// Patches that cost the most per byte of their result and still apply: a
// record or an action for every single byte.
Bytes IpsRunOfOneEach(const Bytes& target) {
    // Each target byte becomes an RLE record of its own: a 3-byte offset, a length of 0, a run of
    // 1 and the byte itself. That is 8 patch bytes per byte of the result.
    Bytes patch{'P', 'A', 'T', 'C', 'H'};
    for (std::uint32_t at = 0; at < target.size(); ++at) {
        AppendBigEndian(patch, at == IpsEndMarker ? at - 1 : at, 3);
        AppendBigEndian(patch, 0, 2);
        AppendBigEndian(patch, 1, 2);
        patch.push_back(target[at]);
    }
    patch.insert(patch.end(), {'E', 'O', 'F', 0, 0, 0});
    return patch;
}

// Every byte a SourceCopy of one byte, read alternately from the source's
// two ends, so that every offset is as long as it gets.
Bytes BpsCopyOfOneEach(const Bytes& source, std::size_t resultSize, Bytes& target) {
    // Action number 2 is ((1 - 1) << 2) | 1, a SourceCopy of one byte. Its offset is relative to
    // the end of the previous SourceCopy, stored as the magnitude shifted left with the sign in
    // bit 0. For a 4096-byte source: 4095 - 0 gives 8190, then 0 - 4096 gives 8193.
    Bytes body{'B', 'P', 'S', '1'};
    AppendNumber(body, source.size());
    AppendNumber(body, resultSize);
    AppendNumber(body, 0);
    // target is an output: it is filled with exactly the bytes the actions copy, so the test can
    // compare the applied result with it.
    target.clear();
    std::int64_t from = 0;
    for (std::size_t at = 0; at < resultSize; ++at) {
        const std::int64_t to = at % 2 ? 0 : static_cast<std::int64_t>(source.size()) - 1;
        AppendNumber(body, 2);  // SourceCopy of 1 byte
        const std::int64_t distance = to - from;
        AppendNumber(body, distance < 0 ? (static_cast<std::uint64_t>(-distance) << 1) | 1
                                        : static_cast<std::uint64_t>(distance) << 1);
        target.push_back(source[static_cast<std::size_t>(to)]);
        // The next relative offset counts from just past the byte copied.
        from = to + 1;
    }
    return testing::SealedPatch(body, Crc32(source), Crc32(target));
}

// A hunk for every other byte: its distance, one XOR byte, the closing 0.
Bytes UpsHunkEach(const Bytes& source, std::size_t resultSize, Bytes& target) {
    // A distance of 0 puts each hunk at the current byte. Its closing 0 steps over the next byte,
    // so hunks fall on bytes 0, 2, 4 and so on. The loop runs over the longer of the two files,
    // but target only mirrors hunks below resultSize.
    Bytes body{'U', 'P', 'S', '1'};
    AppendNumber(body, source.size());
    AppendNumber(body, resultSize);
    // The expected result starts as the source, cut or padded with zeros to resultSize.
    target.assign(resultSize, 0);
    std::copy_n(source.begin(), std::min(source.size(), resultSize), target.begin());
    for (std::size_t at = 0; at + 1 < std::max(source.size(), resultSize); at += 2) {
        AppendNumber(body, 0);
        body.push_back(0xA5);
        body.push_back(0);
        if (at < resultSize) target[at] ^= 0xA5;
    }
    return testing::SealedPatch(body, Crc32(source), Crc32(target));
}

// Each patch must apply and fit the bound. The metadata room is taken off the bound and the
// patch's own metadata length is added back. IPS is only built where the result is not shorter
// than the source.
TEST(LargestPatchFor, HoldsForTheCostliestPatchesThatApply) {
    auto random = Xoshiro256pp::FromSeed(13);
    for (const auto& [sourceSize, resultSize] : {std::pair<std::size_t, std::size_t>{4096, 4096}, {1000, 4096},
                                                 {4096, 1000}, {1, 300}}) {
        const Bytes source = testing::RandomBytes(random, sourceSize);
        Bytes allChanged(resultSize), everyOther(resultSize), runs(resultSize);
        for (std::size_t at = 0; at < resultSize; ++at) {
            const std::uint8_t was = at < sourceSize ? source[at] : 0;
            allChanged[at] = static_cast<std::uint8_t>(was ^ 0xFF);
            everyOther[at] = at % 2 ? was : static_cast<std::uint8_t>(was ^ 0x0F);
            // Runs of nine equal bytes, so the writers can use their run encodings.
            runs[at] = static_cast<std::uint8_t>(at / 9);
        }
        struct Made {
            std::string name;
            Bytes patch;
            Bytes target;
            std::size_t metadata = 0;
        };
        // This string is written as BPS metadata, and its length is counted back into the bound.
        const std::string command = "kestrel-batch --seed 1";
        std::vector<Made> made;
        for (const Bytes* target : {&allChanged, &everyOther, &runs}) {
            made.push_back({"BPS written by Kestrel", WriteBpsPatch(source, *target, command), *target, command.size()});
            if (resultSize >= sourceSize) made.push_back({"IPS written by Kestrel", WriteIpsPatch(source, *target), *target});
        }
        if (resultSize >= sourceSize) made.push_back({"IPS run of one each", IpsRunOfOneEach(allChanged), allChanged});
        Bytes copied, xored;
        made.push_back({"BPS copy of one each", BpsCopyOfOneEach(source, resultSize, copied), copied});
        made.push_back({"UPS hunk each", UpsHunkEach(source, resultSize, xored), xored});
        for (const Made& m : made) {
            SCOPED_TRACE(m.name + ", " + std::to_string(sourceSize) + " to " + std::to_string(resultSize));
            EXPECT_EQ(ApplyPatch(m.patch, source, resultSize).image, m.target);
            // The room kept for metadata aside, so that the bytes of the result decide.
            EXPECT_LE(m.patch.size(), LargestPatchFor(resultSize, sourceSize) - LargestBpsMetadata + m.metadata);
            // IPS headers carry no size, so only BPS and UPS must report resultSize.
            EXPECT_EQ(ClaimedResultSize(m.patch, sourceSize),
                      FormatOfPatch(m.patch) == PatchFormat::Ips ? std::nullopt : std::optional<std::uint64_t>(resultSize));
        }
    }
}

// BPS gives its claim whatever source size is passed. UPS gives the other file's size when the
// source matches one side, and the larger size when it matches neither. The cut BPS patch stops
// inside a number whose last byte never comes, so it claims nothing.
TEST(ClaimedResultSize, IsTheHeadersSizeForTheSourceGiven) {
    const Bytes grow = testing::UpsClaiming(Source, 5000);
    struct Case {
        const char* name;
        Bytes patch;
        std::uint64_t sourceSize;
        std::optional<std::uint64_t> claimed;
    };
    const Case cases[] = {
        {"BPS", testing::BpsRunClaiming(Source, GiB), Source.size(), GiB},
        {"BPS for another source", testing::BpsRunClaiming(Source, GiB), 7, GiB},
        {"UPS applied", grow, Source.size(), 5000},
        {"UPS undone", grow, 5000, Source.size()},
        {"UPS for neither file", grow, 7, 5000},
        {"IPS", testing::IpsRunAt(0), Source.size(), std::nullopt},
        {"BPS cut inside its sizes", Bytes{'B', 'P', 'S', '1', 0x04}, Source.size(), std::nullopt},
        {"no patch", Bytes{'x', 'y'}, Source.size(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClaimedResultSize(c.patch, c.sourceSize), c.claimed);
    }
}

}  // namespace
}  // namespace kestrel::patch
