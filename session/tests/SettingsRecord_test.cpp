/*
 * Checks SettingsRecord's 25-byte form: five one-byte fields, then five 32-bit little-endian
 * integers, with negatives in two's complement. decode sets every field it has no bytes for to
 * zero, so a short or empty input still gives a record.
 */
#include "SettingsRecord.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(SettingsRecord, EncodesFiveBytesThenFiveLittleEndianIntegers) {
    SettingsRecord r;
    r.oneByteSearch = 1;
    r.pattern = 4;
    r.increaseInverted = 1;
    r.extraPosition = 2;
    r.hexLines = 9;
    r.start = 0x00FF;
    r.end = 0x12345678;
    r.value = -1;
    r.change = 4660;
    // Written as a difference because 2147483648 does not fit an int.
    r.to = -2147483647 - 1;
    // 0x12345678 is stored as 78 56 34 12, -1 as four FF, 4660 (0x1234) as 34 12 0 0, and the int
    // minimum as 0 0 0 80.
    const SettingsRecord::Bytes expected{1, 4, 1, 2, 9,
                                         0xFF, 0, 0, 0,
                                         0x78, 0x56, 0x34, 0x12,
                                         0xFF, 0xFF, 0xFF, 0xFF,
                                         0x34, 0x12, 0, 0,
                                         0, 0, 0, 0x80};
    EXPECT_EQ(r.encode(), expected);
    EXPECT_EQ(SettingsRecord::decode(expected.data(), expected.size()), r);
}

TEST(SettingsRecord, ShortFilesReadZeroPastTheirEnd) {
    const std::uint8_t bytes[] = {1, 2, 0, 1, 3, 0x10, 0x20};
    const SettingsRecord r = SettingsRecord::decode(bytes, sizeof bytes);
    EXPECT_EQ(r.oneByteSearch, 1);
    EXPECT_EQ(r.pattern, 2);
    EXPECT_EQ(r.extraPosition, 1);
    EXPECT_EQ(r.hexLines, 3);
    // The bytes 0x10 and 0x20 are start's two low bytes, read as 0x2010.
    EXPECT_EQ(r.start, 0x2010);  // the bytes that exist, zeros for the rest
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.to, 0);
    EXPECT_EQ(SettingsRecord::decode(bytes, 0), SettingsRecord{});
}

}  // namespace
}  // namespace kestrel
