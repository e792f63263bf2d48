/*
 * Drives RecoveryCopy as the observer of a WorkingImage and checks the copy it keeps. A load, a
 * save, an edit and an unchanged save are run in turn. After each one the test reads the record in
 * the session folder and the copy file that the record names. Other tests cover a place that
 * cannot take the copy, and Remove. In each case the working file is still written.
 */
#include "RecoveryCopy.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "RecoveryRecord.h"
#include "TempDir.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// Reads in binary mode, so the record text reaches DecodeRecord byte for byte.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecoveryCopyTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string recoveryFolder = dir.file("state/Kestrel/recovery");
    // This member is declared after dir and recoveryFolder, so both exist before the copy is built
    // from the folder.
    RecoveryCopy copy{recoveryFolder};
    WorkingImage image;
    std::vector<std::uint8_t> original{10, 20, 30, 40, 50, 60, 70, 80};

    void SetUp() override {
        writeBytes(dir.file("game.bin"), original);
        image.FileStem = dir.file("game");
        image.FileTail = ".bin";
        // The observer must be set before LoadBaseImage, or the copy never hears of the load.
        image.observer = &copy;
    }

    // The record and the bytes of the copy it names, once the copy is on disk.
    std::pair<RecoveryRecord, std::vector<std::uint8_t>> kept() {
        // A false Settle is reported, but reading goes on; a missing or unreadable record gives an
        // empty pair.
        EXPECT_TRUE(copy.Settle());
        const auto record = DecodeRecord(ReadText(copy.sessionFolder() + "/record"));
        if (!record) {
            ADD_FAILURE() << "no readable record";
            return {};
        }
        return {*record, readBytes(copy.sessionFolder() + "/" + record->copyName)};
    }

    std::size_t copiesInSession() const {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(copy.sessionFolder()))
            n += entry.path().filename().string().rfind("original.", 0) == 0;
        return n;
    }
};

TEST_F(RecoveryCopyTest, TheLoadKeepsTheOriginalWithTheFilesPath) {
    image.LoadBaseImage();
    const auto [record, bytes] = kept();
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(record.workingFile, dir.file("game.bin"));
    EXPECT_EQ(record.size, original.size());
    EXPECT_EQ(record.pid, ::getpid());
    EXPECT_EQ(fs::path(copy.sessionFolder()).parent_path(), fs::path(recoveryFolder));
    // Only the owner may read, write or enter the recovery folder, which is mode 0700.
    EXPECT_EQ(fs::status(recoveryFolder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(RecoveryCopyTest, TheCopyFollowsEveryChangeOfTheBaseImage) {
    image.LoadBaseImage();
    ByteImage run(std::vector<std::uint8_t>{10, 99, 30, 99, 50, 99, 70, 99});
    const std::vector<std::uint8_t> runBytes = run.bytes();
    image.WriteWorkCopy(run);
    // A run writes the working file, but the base image stays as it was, so the kept copy stays
    // the original.
    EXPECT_EQ(kept().second, original) << "a run leaves the original alone";

    image.ReloadBaseImage();  // "&Save"
    EXPECT_EQ(kept().second, runBytes);

    // rom(1) reaches the first byte, which is why the expected bytes change index 0.
    image.ChangeBaseImage([](ByteImage& rom) { rom(1) = 0xEE; });  // saved hex edits
    auto edited = runBytes;
    edited[0] = 0xEE;
    EXPECT_EQ(kept().second, edited);
    // After three base images only one "original." file remains in the session folder.
    EXPECT_EQ(copiesInSession(), 1u) << "older copies go once the new one is in place";

    const std::string before = kept().first.copyName;
    image.ChangeBaseImage([](ByteImage&) {});  // "&Save Changes" with nothing typed
    EXPECT_EQ(kept().first.copyName, before) << "an unchanged image is not written again";
}

TEST_F(RecoveryCopyTest, ACopyThatCannotFollowIsDroppedAndTheWorkGoesOn) {
    image.LoadBaseImage();
    ASSERT_TRUE(copy.Settle());
    // Something in the way of the next copy's name: the old copy must not
    // stay to stand for an original that has changed since.
    fs::create_directory(copy.sessionFolder() + "/original.2");
    ByteImage run(std::vector<std::uint8_t>(8, 3));
    image.WriteWorkCopy(run);
    image.ReloadBaseImage();
    EXPECT_EQ(image.RomImage.bytes(), std::vector<std::uint8_t>(8, 3));
    // The copy could not follow, so Settle reports that no copy is on disk. The empty recovery
    // folder shows that the session folder went as well.
    EXPECT_FALSE(copy.Settle());
    EXPECT_TRUE(fs::is_empty(recoveryFolder));
    image.WriteBaseImage();
    // Without a copy, WriteBaseImage still puts the new base image into the working file.
    EXPECT_EQ(readBytes(dir.file("game.bin")), std::vector<std::uint8_t>(8, 3));
}

TEST_F(RecoveryCopyTest, RemoveLeavesNothingBehind) {
    image.LoadBaseImage();
    copy.Remove();
    // After Remove the session folder path is empty.
    EXPECT_TRUE(copy.sessionFolder().empty());
    EXPECT_TRUE(fs::is_empty(recoveryFolder));
    // Later writes go on without a copy.
    ByteImage run(std::vector<std::uint8_t>(8, 1));
    image.WriteWorkCopy(run);
    EXPECT_EQ(readBytes(dir.file("game.bin")), std::vector<std::uint8_t>(8, 1));
    EXPECT_TRUE(fs::is_empty(recoveryFolder));
}

TEST_F(RecoveryCopyTest, WithoutAPlaceForTheCopyEverythingElseGoesOn) {
    writeBytes(dir.file("plain"), {1});
    // Covers a recovery folder below a plain file, and an empty folder path.
    for (const std::string& folder : {dir.file("plain/recovery"), std::string()}) {
        RecoveryCopy nowhere(folder);
        WorkingImage other;
        other.FileStem = dir.file("game");
        other.FileTail = ".bin";
        other.observer = &nowhere;
        other.LoadBaseImage();
        // Without a usable place the copy never settles, yet the load, run, save and write after
        // it all go on.
        EXPECT_FALSE(nowhere.Settle()) << folder;
        ByteImage run(std::vector<std::uint8_t>(8, 2));
        other.WriteWorkCopy(run);
        other.ReloadBaseImage();
        EXPECT_EQ(other.RomImage.bytes(), std::vector<std::uint8_t>(8, 2));
        other.WriteBaseImage();
        EXPECT_TRUE(nowhere.sessionFolder().empty());
        // Puts the original back, so the next pass loads the same bytes.
        writeBytes(dir.file("game.bin"), original);
    }
}

}  // namespace
}  // namespace kestrel
