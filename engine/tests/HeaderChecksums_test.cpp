// Every checksum rule against small made-up images whose checksum bytes are
// worked out by hand in the table, and the fix writing them into the image.
#include "HeaderChecksums.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SyntheticHeaders.h"

namespace kestrel {
namespace {

using testing::Bytes;
using testing::Put;

struct FixCase {
    const char* name;
    std::function<Bytes()> image;  // the checksum fields still wrong
    SystemLayout layout;
    std::vector<ByteRegion> fields;
    std::vector<std::uint8_t> expected;  // the fields' bytes in order
};

SystemLayout Snes(std::int64_t romStart, bool hiRom) {
    return SystemLayout{ConsoleSystem::Snes, romStart, hiRom, romStart + (hiRom ? 0xFFC0 : 0x7FC0)};
}

class ChecksumFix : public ::testing::TestWithParam<FixCase> {};

TEST_P(ChecksumFix, WritesTheWorkedOutBytes) {
    const FixCase& c = GetParam();
    Bytes image = c.image();
    const Bytes before = image;
    EXPECT_EQ(FixChecksums(c.layout, image.data(), static_cast<std::int64_t>(image.size())), c.fields);
    std::vector<std::uint8_t> written;
    for (const ByteRegion& field : c.fields)
        for (auto i = field.first; i <= field.last; ++i) written.push_back(image[static_cast<std::size_t>(i)]);
    EXPECT_EQ(written, c.expected);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (!InAnyRegion(c.fields, static_cast<std::int64_t>(i))) {
            EXPECT_EQ(image[i], before[i]) << "at " << i;
        }
    // A second fix finds nothing left to change.
    const Bytes fixed = image;
    FixChecksums(c.layout, image.data(), static_cast<std::int64_t>(image.size()));
    EXPECT_EQ(image, fixed);
}

INSTANTIATE_TEST_SUITE_P(
    EverySystem, ChecksumFix,
    ::testing::Values(
        // Header checksum: "AB" at $134-$135: 0 - (41 + 42) - 19 hex (25
        // bytes) = -9C = 64. Global: every byte but $14E-$14F: 41 + 42 + 64
        // (the new header checksum) + 10 at $150 + FF at $1FF = 1F6, high
        // byte first; the AA BB standing in $14E-$14F are not counted.
        FixCase{"GameBoy",
                [] {
                    Bytes image = testing::GameBoyImage();
                    image[0x14D] = 0x00;
                    Put(image, 0x14E, {0xAA, 0xBB});
                    image[0x150] = 0x10;
                    image[0x1FF] = 0xFF;
                    return image;
                },
                SystemLayout{ConsoleSystem::GameBoy},
                {{0x14D, 0x14D}, {0x14E, 0x14F}},
                {0x64, 0x01, 0xF6}},
        // $A0-$BC: 41 ("A") + 96 (fixed byte) = D7; -D7 - 19 = -F0 = 10.
        FixCase{"GameBoyAdvance",
                [] {
                    Bytes image = testing::GameBoyAdvanceImage();
                    image[0xBD] = 0x00;
                    return image;
                },
                SystemLayout{ConsoleSystem::GameBoyAdvance},
                {{0xBD, 0xBD}},
                {0x10}},
        // Words from $200 of a 205-byte image: 1234 + FFFF + 8000 (the odd
        // last byte 80 as a high byte) = 19233, kept to 9233. The header
        // ("SEGA" at $100) is before $200 and not counted.
        FixCase{"MegaDriveOddSize",
                [] {
                    Bytes image = testing::MegaDriveImage();
                    Put(image, 0x200, {0x12, 0x34, 0xFF, 0xFF, 0x80});
                    return image;
                },
                SystemLayout{ConsoleSystem::MegaDrive},
                {{0x18E, 0x18F}},
                {0x92, 0x33}},
        // LoROM of 8000 bytes (a power of two): 01 at $0, map mode 20, reset
        // vector 00 80, and the pair FFFF / 0000 in place (FF + FF + 00 + 00):
        // 01 + 20 + 80 + 1FE = 29F; complement FD60, both low byte first.
        FixCase{"SnesLoRom",
                [] {
                    Bytes image = testing::SnesImage(false, false, 0x8000);
                    image[0x0000] = 0x01;
                    return image;
                },
                Snes(0, false),
                {{0x7FDC, 0x7FDF}},
                {0x60, 0xFD, 0x9F, 0x02}},
        // C000 bytes = 8000 + 4000 mirrored up to 8000, so the last 4000
        // count twice: 01 + 20 + 80 + 1FE = 29F in the first 8000, then 2 x 02
        // (at $8000) = 4: 2A3; complement FD5C.
        FixCase{"SnesMirroredOnce",
                [] {
                    Bytes image = testing::SnesImage(false, false, 0xC000);
                    image[0x0000] = 0x01;
                    image[0x8000] = 0x02;
                    return image;
                },
                Snes(0, false),
                {{0x7FDC, 0x7FDF}},
                {0x5C, 0xFD, 0xA3, 0x02}},
        // E000 bytes = 8000 + 6000, and 6000 = 4000 + 2000 with the 2000
        // twice, which fills 8000 once: 29F + 02 (at $8000) + 2 x 03 (at $D000)
        // = 2A7; complement FD58.
        FixCase{"SnesMirroredTwoDeep",
                [] {
                    Bytes image = testing::SnesImage(false, false, 0xE000);
                    image[0x0000] = 0x01;
                    image[0x8000] = 0x02;
                    image[0xD000] = 0x03;
                    return image;
                },
                Snes(0, false),
                {{0x7FDC, 0x7FDF}},
                {0x58, 0xFD, 0xA7, 0x02}},
        // HiROM of 10000 bytes after a copier header, whose 77 at $0 is not
        // counted: 05 (at $200) + 21 + 80 + 1FE = 2A4; complement FD5B, at
        // $200 + $FFDC.
        FixCase{"SnesHiRomAfterCopierHeader",
                [] {
                    Bytes image = testing::SnesImage(true, true, 0x10000);
                    image[0x000] = 0x77;
                    image[0x200] = 0x05;
                    return image;
                },
                Snes(512, true),
                {{0x101DC, 0x101DF}},
                {0x5B, 0xFD, 0xA4, 0x02}},
        FixCase{"NesHasNone", [] { return testing::NesImage(1); }, SystemLayout{ConsoleSystem::Nes}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel
