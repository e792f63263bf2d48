// Which exported patch names an emulator would apply beside the working
// file, the default place of an export, and the import's size refusal.
#include <gtest/gtest.h>

#include <filesystem>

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
    EXPECT_EQ(DefaultExportPath("/s/Kestrel", "/roms/Game.sfc", patch::PatchFormat::Ips),
              "/s/Kestrel/patches/Game.sfc.kestrel.ips");
    EXPECT_EQ(DefaultExportPath("/s/Kestrel", "/roms/Game.sfc", patch::PatchFormat::Bps),
              "/s/Kestrel/patches/Game.sfc.kestrel.bps");
    EXPECT_FALSE(IsAppliedBesideWorkingFile(DefaultExportPath("/roms", "/roms/Game.sfc", patch::PatchFormat::Bps),
                                            "/roms/Game.sfc"));
}

TEST(ImportSizeRefusal, GivesBothSizesOnlyWhenTheyDiffer) {
    EXPECT_EQ(ImportSizeRefusal(32, 32), "");
    EXPECT_EQ(ImportSizeRefusal(33, 32), "Not imported: it makes a file of 33 bytes, and the working file has 32.");
    EXPECT_EQ(ImportSizeRefusal(0, 32), "Not imported: it makes a file of 0 bytes, and the working file has 32.");
}

}  // namespace
}  // namespace kestrel
