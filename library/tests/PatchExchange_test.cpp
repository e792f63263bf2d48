// Which exported patch names an emulator would apply beside the working
// file, the default place of an export, and the import's size refusal.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "PatchExchange.h"
#include "TempDir.h"

namespace kestrel {
namespace {

TEST(IsAppliedBesideWorkingFile, NamesOfTheFileOrItsStemWithIpsOrBpsInItsFolder) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.file("other"));
    const std::string working = dir.file("Game.sfc");
    struct Case {
        std::string patch;
        bool applied;
    };
    const Case cases[] = {
        {dir.file("Game.ips"), true},
        {dir.file("Game.bps"), true},
        {dir.file("game.IPS"), true},
        {dir.file("Game.sfc.ips"), true},
        {dir.file("Game.sfc.bps"), true},
        {dir.file("other/../Game.bps"), true},
        {dir.file("Game.ups"), false},
        {dir.file("Game.sfc.kestrel.bps"), false},
        {dir.file("Game2.ips"), false},
        {dir.file("other/Game.ips"), false},
        {dir.file("Game.kestrel.ips"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.patch);
        EXPECT_EQ(IsAppliedBesideWorkingFile(c.patch, working), c.applied);
    }
}

TEST(DefaultExportPath, GoesToThePatchesFolderWithAKestrelSuffix) {
    EXPECT_EQ(ExportFileName("/roms/Game.sfc", patch::PatchFormat::Ips), "Game.sfc.kestrel.ips");
    EXPECT_EQ(ExportFileName("/roms/Game.sfc", patch::PatchFormat::Bps), "Game.sfc.kestrel.bps");
    EXPECT_EQ(DefaultExportPath("/s/Kestrel", "/roms/Game.sfc", "Game.sfc.kestrel.bps"),
              "/s/Kestrel/patches/Game.sfc.kestrel.bps");
    // Without a state folder, beside the file, under a name no emulator applies.
    const std::string beside = DefaultExportPath("", "/roms/Game.sfc", ExportFileName("/roms/Game.sfc", patch::PatchFormat::Bps));
    EXPECT_EQ(beside, "/roms/Game.sfc.kestrel.bps");
    EXPECT_FALSE(IsAppliedBesideWorkingFile(beside, "/roms/Game.sfc"));
}

TEST(WithChangesAt, TakesTheWorkingBytesAtTheAddressesOnly) {
    const std::vector<std::uint8_t> base{0, 1, 2, 3, 4, 5};
    const std::vector<std::uint8_t> working{9, 1, 8, 3, 7, 6};
    struct Case {
        std::vector<std::uint32_t> addresses;
        std::vector<std::uint8_t> image;
    };
    const Case cases[] = {
        {{}, base},
        {{0, 2, 4, 5}, working},
        {{2}, {0, 1, 8, 3, 4, 5}},
        {{0, 5}, {9, 1, 2, 3, 4, 6}},
        {{1}, base},  // an unchanged address stays as it is
    };
    for (const Case& c : cases) EXPECT_EQ(WithChangesAt(base, working, c.addresses), c.image);
    const std::vector<std::uint32_t> pastTheEnd{6};
    EXPECT_THROW(WithChangesAt(base, working, pastTheEnd), std::out_of_range);
    const std::vector<std::uint8_t> shorter{0, 1};
    EXPECT_THROW(WithChangesAt(base, shorter, {}), std::out_of_range);
}

TEST(ImportSizeRefusal, GivesBothSizesOnlyWhenTheyDiffer) {
    EXPECT_EQ(ImportSizeRefusal(32, 32), "");
    EXPECT_EQ(ImportSizeRefusal(33, 32), "Not imported: it makes a file of 33 bytes, and the working file has 32.");
    EXPECT_EQ(ImportSizeRefusal(0, 32), "Not imported: it makes a file of 0 bytes, and the working file has 32.");
    EXPECT_EQ(ImportSizeRefusal(1, 32), "Not imported: it makes a file of 1 byte, and the working file has 32.");
}

}  // namespace
}  // namespace kestrel
