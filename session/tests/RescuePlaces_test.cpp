/*
 * Checks SaveRescueCopy, which writes a working image's bytes as a rescue copy and returns the
 * path written. The copy's name is the working file's stem, a space and its tail. It tries the
 * working file's folder, then a Kestrel folder under the state folder, then the home folder, and a
 * name already taken gets a numbered one instead. When no place works, it throws the failure met
 * in the working file's folder and leaves every file as it was. Each case breaks a place by naming
 * it through a missing folder or through an ordinary file.
 */
#include "RescuePlaces.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "Failure.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::FilesBelow;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

const std::vector<std::uint8_t> Original{5, 6, 7};

// A working file's folder, Kestrel's state folder and the home folder, each
// of which a case can make unusable.
class RescuePlacesTest : public ::testing::Test {
protected:
    TempDir root;
    testing::ScopedEnvironment environment;
    WorkingImage image;

    std::string roms() const { return root.file("roms"); }
    std::string state() const { return root.file("state"); }
    std::string home() const { return root.file("home"); }

    // The file "plain" lets a case put a place under an ordinary file, where no folder can ever be
    // made.
    void SetUp() override {
        fs::create_directory(roms());
        fs::create_directory(home());
        writeBytes(root.file("plain"), {0});
        environment.set("XDG_STATE_HOME", state());
        environment.set("HOME", home());
        image.RomImage = ByteImage(Original);
        // The default working file is roms/GAME.SMC, whose rescue copy is roms/GAME .SMC.
        name(roms() + "/GAME", ".SMC");
    }
    void name(const std::string& stem, const std::string& tail) {
        image.FileStem = stem;
        image.FileTail = tail;
    }
};

TEST_F(RescuePlacesTest, BesideTheFileThenTheStateFolderThenHome) {
    // 251 characters plus ".SMC" is 255 bytes; the space makes the rescue name 256, which fails
    // beside the file, and the state folder's copy shortens the stem to 250 to fit 255 again.
    const std::string longStem(251, 'x');  // the working file's name has the longest length there is
    const struct {
        const char* fault;
        std::string stem;
        bool stateUsable;
        std::string expected;
    } cases[] = {
        {"none", roms() + "/GAME", true, roms() + "/GAME .SMC"},
        {"the working file's folder is gone", roms() + "/gone/GAME", true, state() + "/Kestrel/GAME .SMC"},
        {"a file where the folder was", root.file("plain") + "/GAME", true, state() + "/Kestrel/GAME .SMC"},
        {"a name over 255 bytes", roms() + "/" + longStem, true,
         state() + "/Kestrel/" + std::string(250, 'x') + " .SMC"},
        {"the folder is gone, the state folder cannot be made", roms() + "/gone/GAME", false, home() + "/GAME .SMC"},
    };
    for (const auto& c : cases) {
        // Only the last case sets this, and nothing undoes it between cases, so that case must
        // stay last.
        if (!c.stateUsable) environment.set("XDG_STATE_HOME", root.file("plain") + "/state");
        name(c.stem, ".SMC");
        EXPECT_EQ(SaveRescueCopy(image), c.expected) << c.fault;
        EXPECT_EQ(readBytes(c.expected), Original) << c.fault;
        // Removing the copy frees its name, so the next case does not get a numbered name.
        fs::remove(c.expected);
    }
}

TEST_F(RescuePlacesTest, TheStateFolderKeepsEarlierCopiesToo) {
    name(roms() + "/gone/GAME", ".SMC");
    EXPECT_EQ(SaveRescueCopy(image), state() + "/Kestrel/GAME .SMC");
    // A second copy in the state folder does not replace the first but gets " (2)" before the
    // tail.
    EXPECT_EQ(SaveRescueCopy(image), state() + "/Kestrel/GAME (2).SMC");
    // Masking with perms::all compares just the permission bits: the state folder is owner-only.
    EXPECT_EQ(fs::status(state() + "/Kestrel").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(RescuePlacesTest, NoPlaceAtAllFailsWithTheFailureBesideTheFile) {
    environment.set("XDG_STATE_HOME", root.file("plain") + "/state");
    // Both fallback folders lie under an ordinary file, so every place fails.
    environment.set("HOME", root.file("plain") + "/home");
    name(roms() + "/gone/GAME", ".SMC");
    const auto before = FilesBelow(root.path());
    try {
        SaveRescueCopy(image);
        FAIL() << "a copy was written";
    } catch (const Failure& f) {
        // The failure reported is the one from beside the file, not one from the fallbacks.
        EXPECT_EQ(f.description(), "No such file or directory");
    }
    EXPECT_EQ(FilesBelow(root.path()), before);
}

}  // namespace
}  // namespace kestrel
