// Which system a made-up header is read as, the layout an SNES image is
// read with, and the bytes each system's runs leave alone.
#include "SystemProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "SnesLayout.h"
#include "SyntheticHeaders.h"

namespace kestrel {
namespace {

using testing::Bytes;
using testing::Put;

// The expected Snes layout: the ROM start after any copier header, and the internal header at
// start + 0x7FC0 (LoROM) or start + 0xFFC0 (HiROM).
SystemLayout Snes(std::int64_t romStart, bool hiRom) {
    return SystemLayout{ConsoleSystem::Snes, romStart, hiRom, romStart + (hiRom ? 0xFFC0 : 0x7FC0)};
}

// One detection row: a builder that makes a fresh image, the file name passed as a hint, and the
// expected layout. An empty SystemLayout means no system was recognised.
struct DetectionCase {
    const char* name;
    std::function<Bytes()> image;
    std::string fileName;
    SystemLayout expected;
};

class Detection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detection, ReadsTheSystemFromTheHeader) {
    const DetectionCase& c = GetParam();
    const Bytes image = c.image();
    // Equality covers the whole SystemLayout, including the start and header positions for Snes.
    EXPECT_EQ(DetectSystem(image.data(), static_cast<std::int64_t>(image.size()), c.fileName), c.expected);
}

// The last lambda makes each row's name the test's parameter name, so names must be unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    MadeUpHeaders, Detection,
    ::testing::Values(
        DetectionCase{"Ines", [] { return testing::NesImage(1); }, "", {ConsoleSystem::Nes}},
        DetectionCase{"GameBoy", [] { return testing::GameBoyImage(); }, "", {ConsoleSystem::GameBoy}},
        DetectionCase{"GameBoyWithAWrongHeaderChecksum",
                      [] {
                          Bytes image = testing::GameBoyImage();
                          // One off from the worked checksum 0x64, so the header fails. Despite
                          // the ".gb" name nothing is detected: the extension alone does not
                          // decide.
                          image[0x14D] = 0x65;
                          return image;
                      },
                      "game.gb", {}},
        DetectionCase{"GameBoyAdvance", [] { return testing::GameBoyAdvanceImage(); }, "", {ConsoleSystem::GameBoyAdvance}},
        DetectionCase{"GameBoyAdvanceWithoutItsBranch",
                      [] {
                          Bytes image = testing::GameBoyAdvanceImage();
                          // Clearing byte 3 removes the EA that GameBoyAdvanceImage places at the
                          // entry, and with it the match.
                          image[3] = 0x00;
                          return image;
                      },
                      "", {}},
        DetectionCase{"MegaDrive", [] { return testing::MegaDriveImage(); }, "", {ConsoleSystem::MegaDrive}},
        DetectionCase{"MegaDriveBlankFirst", [] { return testing::MegaDriveImage(true); }, "", {ConsoleSystem::MegaDrive}},
        DetectionCase{"SnesLoRom", [] { return testing::SnesImage(false, false, 0x8000); }, "", Snes(0, false)},
        DetectionCase{"SnesHiRom", [] { return testing::SnesImage(true, false, 0x10000); }, "", Snes(0, true)},
        DetectionCase{"SnesLoRomAfterACopierHeader", [] { return testing::SnesImage(false, true, 0x10000); }, "",
                      Snes(512, false)},
        DetectionCase{"SnesHiRomAfterACopierHeader", [] { return testing::SnesImage(true, true, 0x10000); }, "",
                      Snes(512, true)},
        // Map mode and reset vector without the checksum pair: 3, below 5.
        DetectionCase{"SnesWithoutItsChecksumPair",
                      [] {
                          Bytes image = testing::SnesImage(false, false, 0x8000);
                          // 0x7FDC is header + 0x1C, where the checksum pair lies.
                          Put(image, 0x7FDC, {0, 0, 0, 0});
                          return image;
                      },
                      "", {}},
        DetectionCase{"ZerosMatchNothing", [] { return Bytes(0x10200, 0); }, "game.sfc", {}},
        DetectionCase{"TextMatchesNothing",
                      [] {
                          const std::string text(1000, 'k');
                          return Bytes(text.begin(), text.end());
                      },
                      "", {}},
        DetectionCase{"TooShortForAnyHeader", [] { return Bytes{'N', 'E', 'S'}; }, "", {}},
        // A header both a Game Boy and a Mega Drive would take ("SEGA" where the
        // Game Boy's entry point stands): the Mega Drive comes first, unless
        // the extension names the Game Boy.
        DetectionCase{"BothWithoutAHint",
                      [] {
                          Bytes image = testing::GameBoyImage();
                          // Here the ".gb" stands only in a folder name and is not taken as the
                          // extension, so the MegaDrive reading wins.
                          Put(image, 0x100, {'S', 'E', 'G', 'A'});
                          return image;
                      },
                      "dir.gb/game", {ConsoleSystem::MegaDrive}},
        DetectionCase{"BothHintedGameBoy",
                      [] {
                          Bytes image = testing::GameBoyImage();
                          // The extension matches without regard to case, and ".GBC" also counts
                          // as a hint for GameBoy.
                          Put(image, 0x100, {'S', 'E', 'G', 'A'});
                          return image;
                      },
                      "GAME.GBC", {ConsoleSystem::GameBoy}}),
    [](const auto& info) { return std::string(info.param.name); });

// Full marks for the synthetic LoROM image are 7. Losing the checksum pair costs 4, a HiROM map
// mode (0x21) costs 2, and a reset vector below 0x8000 costs 1. Map mode 0x30 still counts as
// LoROM.
TEST(SnesLayoutScore, CountsEachSignOfALayout) {
    const struct {
        const char* name;
        std::function<void(Bytes&)> change;
        int score;
    } cases[] = {
        {"every sign", [](Bytes&) {}, 7},
        {"no checksum pair", [](Bytes& image) { Put(image, 0x7FDC, {0, 0, 0, 0}); }, 3},
        {"a HiROM map mode", [](Bytes& image) { image[0x7FD5] = 0x21; }, 5},
        {"fast LoROM", [](Bytes& image) { image[0x7FD5] = 0x30; }, 7},
        {"reset vector below $8000", [](Bytes& image) { Put(image, 0x7FFC, {0xFF, 0x7F}); }, 6},
    };
    for (const auto& c : cases) {
        Bytes image = testing::SnesImage(false, false, 0x8000);
        c.change(image);
        EXPECT_EQ(SnesLayoutScore(Snes(0, false), image.data(), static_cast<std::int64_t>(image.size())), c.score)
            << c.name;
    }
    // A HiROM header read as LoROM finds only the checksum pair and the reset vector.
    const Bytes hiRom = testing::SnesImage(true, false, 0x10000);
    // Read at its own HiROM place, the HiROM header earns every sign.
    EXPECT_EQ(SnesLayoutScore(Snes(0, true), hiRom.data(), 0x10000), 7);
    Bytes moved(0x10000, 0);
    // Copies the 64 bytes from 0xFFC0 to the LoROM header place, where map mode 0x21 disagrees.
    std::copy(hiRom.begin() + 0xFFC0, hiRom.end(), moved.begin() + 0x7FC0);
    EXPECT_EQ(SnesLayoutScore(Snes(0, false), moved.data(), 0x10000), 5);
}

// LayoutAs forces the named system without checking header contents; zeros pass. It returns
// nullopt only when the image is too short. Each short length tested is one byte shorter than the
// end of that system's header region in the Regions cases.
TEST(LayoutAs, TakesTheSystemGivenWhenItsHeaderFits) {
    const Bytes zeros(0x8000, 0);
    EXPECT_EQ(LayoutAs(ConsoleSystem::GameBoy, zeros.data(), 0x8000), SystemLayout{ConsoleSystem::GameBoy});
    EXPECT_EQ(LayoutAs(ConsoleSystem::None, zeros.data(), 0), SystemLayout{});
    EXPECT_EQ(LayoutAs(ConsoleSystem::MegaDrive, zeros.data(), 0x1FF), std::nullopt);
    EXPECT_EQ(LayoutAs(ConsoleSystem::GameBoy, zeros.data(), 0x14F), std::nullopt);
    EXPECT_EQ(LayoutAs(ConsoleSystem::Snes, zeros.data(), 0x7FFF), std::nullopt);
    // No sign at all: the first reading, LoROM.
    EXPECT_EQ(LayoutAs(ConsoleSystem::Snes, zeros.data(), 0x8000), Snes(0, false));
    const Bytes hiRom = testing::SnesImage(true, true, 0x10000);
    // When a Snes image does show signs, LayoutAs takes the layout they point to: here HiROM after
    // the 512-byte copier header.
    EXPECT_EQ(LayoutAs(ConsoleSystem::Snes, hiRom.data(), static_cast<std::int64_t>(hiRom.size())), Snes(512, true));
}

struct RegionsCase {
    const char* name;
    std::function<Bytes()> image;
    SystemLayout layout;
    std::vector<ByteRegion> regions;
};

class Regions : public ::testing::TestWithParam<RegionsCase> {};

TEST_P(Regions, AreTheHeaderAndTheStartVectors) {
    const RegionsCase& c = GetParam();
    const Bytes image = c.image();
    // ProtectedRegions yields inclusive 0-based byte ranges, in order, that the system's runs
    // leave alone.
    EXPECT_EQ(ProtectedRegions(c.layout, image.data(), static_cast<std::int64_t>(image.size())), c.regions);
}

INSTANTIATE_TEST_SUITE_P(
    EverySystem, Regions,
    ::testing::Values(
        // PRG ROM $10-$400F: its last six bytes $400A-$400F.
        RegionsCase{"Ines", [] { return testing::NesImage(1); }, {ConsoleSystem::Nes}, {{0, 15}, {0x400A, 0x400F}}},
        // After a 512-byte trainer PRG ROM starts at $210.
        RegionsCase{"InesWithTrainer", [] { return testing::NesImage(2, true); }, {ConsoleSystem::Nes},
                    {{0, 15}, {0x820A, 0x820F}}},
        // NES 2.0 (08 in byte 7's bits 2-3), size nibble F: 2^3 x (2 x 1 + 1) = 24 bytes.
        RegionsCase{"Nes2ExponentSize",
                    [] {
                        Bytes image(64, 0);
                        // Byte 4 is (3 << 2) | 1 and byte 9 holds the F nibble, giving the 24-byte
                        // PRG ROM at 16 to 39, whose last six bytes are 34 to 39.
                        Put(image, 0, {'N', 'E', 'S', 0x1A, (3 << 2) | 1, 0, 0, 0x08, 0, 0x0F});
                        return image;
                    },
                    {ConsoleSystem::Nes}, {{0, 15}, {34, 39}}},
        // PRG ROM said to be longer than the file: the header only.
        RegionsCase{"InesCutShort",
                    [] {
                        Bytes image = testing::NesImage(1);
                        // Cut to 0x2000 bytes, less than the 16 + 16384 the header claims.
                        image.resize(0x2000);
                        return image;
                    },
                    {ConsoleSystem::Nes}, {{0, 15}}},
        RegionsCase{"SnesLoRom", [] { return testing::SnesImage(false, false, 0x8000); }, Snes(0, false),
                    {{0x7FC0, 0x7FFF}}},
        RegionsCase{"SnesExtendedHeaderAfterCopier",
                    [] {
                        Bytes image = testing::SnesImage(true, true, 0x10000);
                        // With 0x33 at header offset 0x1A the expected region starts 0x10 bytes
                        // before the header, at 0xFFB0. The 512-byte copier header forms its own
                        // region first.
                        image[0x200 + 0xFFDA] = 0x33;
                        return image;
                    },
                    Snes(512, true), {{0, 511}, {0x200 + 0xFFB0, 0x200 + 0xFFFF}}},
        RegionsCase{"GameBoy", [] { return testing::GameBoyImage(); }, {ConsoleSystem::GameBoy}, {{0x100, 0x14F}}},
        RegionsCase{"GameBoyAdvance", [] { return testing::GameBoyAdvanceImage(); }, {ConsoleSystem::GameBoyAdvance},
                    {{0x00, 0xBF}}},
        RegionsCase{"MegaDrive", [] { return testing::MegaDriveImage(); }, {ConsoleSystem::MegaDrive}, {{0, 0x1FF}}},
        RegionsCase{"None", [] { return Bytes(64, 0); }, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemNames, AreTheBatchsProfileWords) {
    // SystemNamed and SystemName map the lowercase profile words both ways. "auto" and uppercase
    // spellings are not accepted as system names.
    for (const char* name : {"none", "nes", "snes", "gb", "gba", "md"}) {
        const auto system = SystemNamed(name);
        ASSERT_TRUE(system) << name;
        EXPECT_STREQ(SystemName(*system), name);
    }
    EXPECT_EQ(SystemNamed("auto"), std::nullopt);
    EXPECT_EQ(SystemNamed("NES"), std::nullopt);
}

}  // namespace
}  // namespace kestrel
