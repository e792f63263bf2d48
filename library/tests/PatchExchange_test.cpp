// Which exported patch names an emulator would apply beside the working
// file, the default place of an export, and the import's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include "BpsPatch.h"
#include "HostilePatches.h"
#include "IpsPatch.h"
#include "PatchExchange.h"
#include "TempDir.h"

namespace kestrel {
namespace {

// The names that count are the working file's full name or its stem, with .ips or .bps in any
// case, in the working file's own folder.
TEST(IsAppliedBesideWorkingFile, NamesOfTheFileOrItsStemWithIpsOrBpsInItsFolder) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.file("other"));
    const std::string working = dir.file("Game.sfc");
    struct Case {
        std::string patch;
        bool applied;
    };
    // "other/../Game.bps" counts because it resolves into the same folder. A ".kestrel" part
    // before the extension makes a name that does not count.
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

// The export name appends ".kestrel" and the format's extension to the working file's full name.
TEST(DefaultExportPath, GoesToThePatchesFolderWithAKestrelSuffix) {
    EXPECT_EQ(ExportFileName("/roms/Game.sfc", patch::PatchFormat::Ips), "Game.sfc.kestrel.ips");
    EXPECT_EQ(ExportFileName("/roms/Game.sfc", patch::PatchFormat::Bps), "Game.sfc.kestrel.bps");
    // With a state folder, exports go into its "patches" folder.
    EXPECT_EQ(DefaultExportPath("/s/Kestrel", "/roms/Game.sfc", "Game.sfc.kestrel.bps"),
              "/s/Kestrel/patches/Game.sfc.kestrel.bps");
    // Without a state folder, beside the file, under a name no emulator applies.
    const std::string beside = DefaultExportPath("", "/roms/Game.sfc", ExportFileName("/roms/Game.sfc", patch::PatchFormat::Bps));
    EXPECT_EQ(beside, "/roms/Game.sfc.kestrel.bps");
    // The default name beside the ROM must be one an emulator would not apply by itself.
    EXPECT_FALSE(IsAppliedBesideWorkingFile(beside, "/roms/Game.sfc"));
}

// The three-argument form builds an image from base, taking the working byte only at each listed
// address.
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
    // Address 6 is one past the end of the 6-byte images.
    EXPECT_THROW(WithChangesAt(base, working, pastTheEnd), std::out_of_range);
    const std::vector<std::uint8_t> shorter{0, 1};
    // A working image shorter than the base is refused even when no address is listed.
    EXPECT_THROW(WithChangesAt(base, shorter, {}), std::out_of_range);
}

TEST(ImportSizeRefusal, GivesBothSizesOnlyWhenTheyDiffer) {
    // Equal sizes give no refusal. Otherwise the message uses "byte" for 1 and "bytes" for every
    // other count.
    EXPECT_EQ(ImportSizeRefusal(32, 32), "");
    EXPECT_EQ(ImportSizeRefusal(33, 32), "Not imported: it makes a file of 33 bytes, and the working file has 32.");
    EXPECT_EQ(ImportSizeRefusal(0, 32), "Not imported: it makes a file of 0 bytes, and the working file has 32.");
    EXPECT_EQ(ImportSizeRefusal(1, 32), "Not imported: it makes a file of 1 byte, and the working file has 32.");
}

// Each patch file is refused with one line, before room is taken for what
// it claims and, for a file no patch of the working file's size can be,
// before it is read: the child's address space holds none of it.
TEST(ImportPatchFile, RefusesWhatCannotMakeAFileOfTheWorkingFilesSizeBeforeTakingRoomForIt) {
    testing::TempDir dir;
    const std::vector<std::uint8_t> base(1024, 0x11);
    const auto file = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        testing::writeBytes(dir.file(name), bytes);
        return dir.file(name);
    };
    // Grown to 3 GiB with resize_file, so the file is large to the import without its bytes being
    // written.
    const std::string huge = file("huge.bps", {});
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);
    ASSERT_EQ(::mkfifo(dir.file("fifo.bps").c_str(), 0600), 0);
    // Refusals about the patch file itself take the form "path" could not be applied: reason. Size
    // refusals have no path.
    const std::string cannot = "\" could not be applied: ";
    struct Case {
        std::string path;
        std::string refusal;
    };
    // One UPS claims 2^31 bytes and another one byte fewer, both refused by size. A BPS run claims
    // 2^30. An IPS record reaches far past the image. The 3 GiB file is too large for any patch of
    // this base. A FIFO is refused for its kind, and a valid BPS makes 1000 bytes instead of 1024.
    const Case cases[] = {
        {file("ups.ups", patch::testing::UpsClaiming(base, std::uint64_t{2} << 30)),
         "Not imported: it makes a file of 2147483648 bytes, and the working file has 1024."},
        {file("ups-less.ups", patch::testing::UpsClaiming(base, (std::uint64_t{2} << 30) - 1)),
         "Not imported: it makes a file of 2147483647 bytes, and the working file has 1024."},
        {file("run.bps", patch::testing::BpsRunClaiming(base, std::uint64_t{1} << 30)),
         "Not imported: it makes a file of 1073741824 bytes, and the working file has 1024."},
        {file("run.ips", patch::testing::IpsRunAt(0xFF0000)),
         "\"" + dir.file("run.ips") + cannot +
             "at byte 5 (0x5) of the patch: a record reaches byte 16777214, past the 1024 bytes an image may have"},
        {huge, "\"" + huge + cannot + "it has 3221225472 bytes, more than the 1058890 a patch for a file of 1024 "
                                     "bytes can need."},
        {dir.file("fifo.bps"), "\"" + dir.file("fifo.bps") + cannot + "it is a FIFO, not a regular file"},
        {file("short.bps", patch::WriteBpsPatch(base, std::vector<std::uint8_t>(1000, 0x11))),
         "Not imported: it makes a file of 1000 bytes, and the working file has 1024."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(patch::testing::RefusalInLittleMemory([&] {
                      // The refusal text is carried out as an exception's message. An image that
                      // arrives together with a refusal fails with its own distinct text.
                      const ImportedPatch imported = ImportPatchFile(c.path, base);
                      if (!imported.image.empty()) throw std::runtime_error("imported with a refusal");
                      throw std::runtime_error(imported.refusal);
                  }),
                  c.refusal);
    }
}

// Both formats, with the changes at byte 5 and at the last byte, 1023. An empty refusal means the
// import went through.
TEST(ImportPatchFile, GivesThePatchedOriginal) {
    testing::TempDir dir;
    const std::vector<std::uint8_t> base(1024, 0x11);
    std::vector<std::uint8_t> changed = base;
    changed[5] = 0x99;
    changed[1023] = 0;
    for (const auto& [name, patch] : {std::pair{"c.ips", patch::WriteIpsPatch(base, changed)},
                                      std::pair{"c.bps", patch::WriteBpsPatch(base, changed)}}) {
        SCOPED_TRACE(name);
        testing::writeBytes(dir.file(name), patch);
        const ImportedPatch imported = ImportPatchFile(dir.file(name), base);
        EXPECT_EQ(imported.refusal, "");
        EXPECT_EQ(imported.image, changed);
    }
}

}  // namespace
}  // namespace kestrel
