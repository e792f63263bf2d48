// IPS's limits: 16 MiB of offsets, records of at most 65,535 bytes, the
// offset that spells "EOF", and files it cannot shorten.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "IpsPatch.h"
#include "PatchBytes.h"
#include "PatchErrors.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::Hex;
using testing::Joined;
using testing::Text;

// Records as (offset, length or RLE run, is RLE) in the order written.
struct Record {
    std::uint32_t offset;
    // For an RLE record, this is the run's length, taken from the two bytes after the zero length.
    std::uint32_t length;
    bool rle;
    friend bool operator==(const Record&, const Record&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Record& r) {
        return out << (r.rle ? "RLE " : "") << std::hex << r.offset << "+" << std::dec << r.length;
    }
};

// Reads the records back from a written patch, starting after the five bytes of "PATCH". Each
// record opens with a three-byte high-first offset and a two-byte length.
std::vector<Record> RecordsOf(const Bytes& patch) {
    std::vector<Record> records;
    std::size_t at = 5;
    while (at + 3 <= patch.size()) {
        const std::uint32_t offset = patch[at] << 16 | patch[at + 1] << 8 | patch[at + 2];
        // The end marker is taken only as the patch's last three bytes; a record at that offset
        // anywhere else is read as a record.
        if (at + 3 == patch.size() - 0 && offset == IpsEndMarker) break;
        const std::uint32_t length = patch[at + 3] << 8 | patch[at + 4];
        if (length == 0) {
            records.push_back({offset, static_cast<std::uint32_t>(patch[at + 5] << 8 | patch[at + 6]), true});
            // An RLE record is 8 bytes: 3 for the offset, 2 for the zero length, 2 for the run,
            // and the byte.
            at += 8;
        } else {
            records.push_back({offset, length, false});
            at += 5 + length;
        }
    }
    return records;
}

// 0xFFFFFF is the largest offset three bytes can hold, so 0x1000000 is the first change IPS cannot
// place.
TEST(IpsPatch, ChangesAreWrittenUpToSixteenMiBAndRefusedFromThere) {
    const struct {
        const char* name;
        std::size_t changeAt;
        const char* refusal;  // empty: written
    } cases[] = {
        {"last byte IPS reaches", 0xFFFFFF, ""},
        {"first byte past it", 0x1000000, "IPS reaches only the first 16 MiB, and the change at 0x1000000 lies past it"},
        {"far past it", 0x1000010, "the change at 0x1000010"},
    };
    // One image serves every case. It is long enough to hold each case's change and has the same
    // length as changed, so no case lengthens the file.
    const Bytes original(0x1000020, 0);
    for (const auto& c : cases) {
        Bytes changed = original;
        changed[c.changeAt] = 1;
        if (*c.refusal == '\0') {
            const Bytes patch = WriteIpsPatch(original, changed);
            EXPECT_EQ(ApplyIpsPatch(patch, original).image, changed) << c.name;
            continue;
        }
        try {
            WriteIpsPatch(original, changed);
            ADD_FAILURE() << c.name << ": written";
        } catch (const PatchNotWritable& refusal) {
            // Only part of the message is matched, so the last case checks just that its own
            // offset is named.
            EXPECT_NE(std::string(refusal.what()).find(c.refusal), std::string::npos) << refusal.what();
        }
    }
}

TEST(IpsPatch, LengtheningPastSixteenMiBIsRefused) {
    // The original stops 16 bytes short of 16 MiB. The 24 bytes of 7 added bring it to 0x1000008,
    // so its last 8 new bytes would need offsets from 0x1000000 on.
    const Bytes original(0xFFFFF0, 7);
    Bytes changed = original;
    changed.resize(0x1000008, 7);
    EXPECT_THROW(WriteIpsPatch(original, changed), PatchNotWritable);
}

TEST(IpsPatch, ShorteningIsRefused) {
    try {
        WriteIpsPatch(Text("abcd"), Text("ab"));
        FAIL() << "written";
    } catch (const PatchNotWritable& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "IPS cannot make a file shorter (the result has 2 bytes, the original 4); write BPS instead");
    }
    try {
        WriteIpsPatch(Text("abcd"), Text("a"));
        FAIL() << "written";
    } catch (const PatchNotWritable& refusal) {
        // With 1 byte, the message says "byte", not "bytes".
        EXPECT_STREQ(refusal.what(),
                     "IPS cannot make a file shorter (the result has 1 byte, the original 4); write BPS instead");
    }
}

// A record whose offset is 454F46 would read as "EOF": it starts a byte
// earlier, as a record of two bytes, whatever kind it was.
TEST(IpsPatch, NoRecordStartsAtTheOffsetThatSpellsEof) {
    // In the literal and RLE cases, the rest of the stretch follows at IpsEndMarker + 1, one byte
    // shorter. A record that already starts before the marker is kept whole.
    const struct {
        const char* name;
        std::size_t from;
        std::size_t length;
        bool sameByte;
        std::vector<Record> records;
    } cases[] = {
        {"one byte", IpsEndMarker, 1, false, {{IpsEndMarker - 1, 2, false}}},
        {"a literal record", IpsEndMarker, 5, false, {{IpsEndMarker - 1, 2, false}, {IpsEndMarker + 1, 4, false}}},
        {"an RLE record", IpsEndMarker, 40, true, {{IpsEndMarker - 1, 2, false}, {IpsEndMarker + 1, 39, true}}},
        {"a record just before", IpsEndMarker - 1, 3, false, {{IpsEndMarker - 1, 3, false}}},
    };
    const Bytes original(IpsEndMarker + 64, 0);
    for (const auto& c : cases) {
        Bytes changed = original;
        // Bytes that are not a run count up from 1, so every byte in the stretch differs from the
        // zero it replaces.
        for (std::size_t i = 0; i < c.length; ++i) changed[c.from + i] = static_cast<std::uint8_t>(c.sameByte ? 9 : i + 1);
        const Bytes patch = WriteIpsPatch(original, changed);
        EXPECT_EQ(RecordsOf(patch), c.records) << c.name;
        EXPECT_EQ(ApplyIpsPatch(patch, original).image, changed) << c.name;
    }
}

TEST(IpsPatch, RecordsHoldAtMost65535Bytes) {
    const Bytes original(200000, 0);
    Bytes changed = original;
    // This gives 140,000 bytes, none of them 0 and no two neighbours alike, so all are changes and
    // no run forms. Split at 65,535, they give records at 10, 65545 and 131080, the last of 18,920
    // bytes.
    for (std::size_t i = 10; i < 150000; ++i) changed[i] = static_cast<std::uint8_t>(i % 251 + 1);
    const Bytes patch = WriteIpsPatch(original, changed);
    const std::vector<Record> expected{{10, 65535, false}, {65545, 65535, false}, {131080, 18920, false}};
    EXPECT_EQ(RecordsOf(patch), expected);
    EXPECT_EQ(ApplyIpsPatch(patch, original).image, changed);
}

TEST(IpsPatch, RunsOfOneByteBecomeRleRecordsWhereThatIsShorter) {
    const struct {
        const char* name;
        Bytes changed;  // over 24 zero bytes
        std::vector<Record> records;
    } cases[] = {
        // A run that fills its stretch pays from 4 bytes on (8 against 5 + 4).
        {"3 alone", Joined({Bytes(4, 0), Bytes(3, 5), Bytes(17, 0)}), {{4, 3, false}}},
        {"4 alone", Joined({Bytes(4, 0), Bytes(4, 5), Bytes(16, 0)}), {{4, 4, true}}},
        // Between literal bytes it must also pay for a second literal record.
        {"13 inside", Joined({Bytes(2, 0), Hex("01"), Bytes(13, 5), Hex("02"), Bytes(7, 0)}), {{2, 15, false}}},
        {"14 inside", Joined({Bytes(1, 0), Hex("01"), Bytes(14, 5), Hex("02"), Bytes(7, 0)}),
         {{1, 1, false}, {2, 14, true}, {16, 1, false}}},
    };
    // Between literal bytes, 13 is a tie: one literal record of 5 + 15 = 20 bytes, or 6 + 8 + 6 =
    // 20 bytes in three records. A tie keeps the single record, as with "3 alone" (8 against 8),
    // while 14 makes it 21 against 20.
    const Bytes original(24, 0);
    for (const auto& c : cases) {
        // Every case keeps the original's 24 bytes, so no record lengthens the file.
        ASSERT_EQ(c.changed.size(), original.size()) << c.name;
        const Bytes patch = WriteIpsPatch(original, c.changed);
        EXPECT_EQ(RecordsOf(patch), c.records) << c.name;
        EXPECT_EQ(ApplyIpsPatch(patch, original).image, c.changed) << c.name;
    }
}

TEST(IpsPatch, TruncationSizeAfterEofIsReadAndLeftWithANote) {
    // The three bytes after "EOF" are a truncation size of 2, which is read but not applied.
    const Bytes patch = Hex("50 41 54 43 48  00 00 01  00 01  58  45 4F 46  00 00 02");
    const AppliedPatch applied = ApplyIpsPatch(patch, Text("abcd"));
    EXPECT_EQ(applied.image, Text("aXcd"));
    ASSERT_EQ(applied.notes.size(), 1u);
    EXPECT_EQ(applied.notes[0], "the patch asks to cut the result to 2 bytes; Kestrel keeps all 4");
}

TEST(IpsPatch, RecordPastTheEndLengthensWithZeros) {
    // This is a record at offset 6 of a four-byte file: bytes 4 and 5, which neither file has,
    // come out as 0.
    const Bytes patch = Hex("50 41 54 43 48  00 00 06  00 01  58  45 4F 46");
    EXPECT_EQ(ApplyIpsPatch(patch, Text("abcd")).image, Joined({Text("abcd"), Bytes{0, 0}, Text("X")}));
}

}  // namespace
}  // namespace kestrel::patch
