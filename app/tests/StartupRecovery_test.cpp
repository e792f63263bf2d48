#include "StartupRecovery.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "RecordingPlatform.h"
#include "RecoveryCopy.h"
#include "TempDir.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

class StartupRecoveryTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingPlatform platform;
    std::string recoveryFolder = dir.file("state/Kestrel/recovery");
    std::string keptFolder = dir.file("state/Kestrel/kept");
    std::string workingFile = dir.file("roms/game.bin");
    std::vector<std::uint8_t> original = Bytes(300, 1);

    void SetUp() override {
        fs::create_directories(dir.file("roms"));
        writeBytes(workingFile, original);
    }

    static std::vector<std::uint8_t> Bytes(std::size_t n, int step) {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * step + 7);
        return bytes;
    }

    // A Kestrel session on the working file: loaded, then each of the runs
    // written over the file. Returns the copy, still running.
    std::unique_ptr<RecoveryCopy> session(const std::vector<std::vector<std::uint8_t>>& runs, WorkingImage& image) {
        auto copy = std::make_unique<RecoveryCopy>(recoveryFolder);
        image.FileStem = dir.file("roms/game");
        image.FileTail = ".bin";
        image.observer = copy.get();
        image.LoadBaseImage();
        for (const auto& run : runs) {
            ByteImage workCopy(run);
            image.WriteWorkCopy(workCopy);
        }
        EXPECT_TRUE(copy->Settle());
        return copy;
    }

    // The same session, then the process gone without a close (the lock goes
    // with it, the folder stays). Returns the session folder.
    std::string crashedSession(const std::vector<std::vector<std::uint8_t>>& runs = {}) {
        WorkingImage image;
        const auto copy = session(runs, image);
        return copy->sessionFolder();
    }

    void recover() { RecoverLeftoverCopies(recoveryFolder, keptFolder, platform); }

    bool recoveryFolderEmpty() const { return fs::is_empty(recoveryFolder); }

    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(keptFolder))
            for (const auto& entry : fs::directory_iterator(keptFolder)) files.push_back(entry.path());
        return files;
    }

    // The one message: it names the working file and the kept copy, which
    // holds the original.
    void expectKeptWithMessage(const std::string& mentions) {
        ASSERT_EQ(platform.messages.size(), 1u);
        const std::string& text = platform.messages[0].text;
        EXPECT_NE(text.find(workingFile), std::string::npos) << text;
        EXPECT_NE(text.find(mentions), std::string::npos) << text;
        const auto kept = keptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(text.find(kept[0].string()), std::string::npos) << text;
        EXPECT_EQ(kept[0].extension(), ".bin");
        EXPECT_TRUE(recoveryFolderEmpty());
    }
};

TEST_F(StartupRecoveryTest, AFileAsKestrelLastWroteItGetsTheOriginalBackUnasked) {
    const auto run1 = Bytes(300, 3);
    const auto run2 = Bytes(300, 5);
    // The last write, and the one before (a crash in the middle of the last
    // one may leave the file as the one before left it).
    for (const auto& holds : {run2, run1}) {
        crashedSession({run1, run2});
        writeBytes(workingFile, holds);
        recover();
        EXPECT_EQ(readBytes(workingFile), original);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(recoveryFolderEmpty());
        EXPECT_TRUE(keptFiles().empty());
    }
}

TEST_F(StartupRecoveryTest, AfterSaveTheSavedContentIsWhatGoesBack) {
    const auto saved = Bytes(300, 3);
    const auto later = Bytes(300, 5);
    {
        WorkingImage image;
        const auto copy = session({saved}, image);
        image.ReloadBaseImage();  // "&Save"
        ByteImage run(later);
        image.WriteWorkCopy(run);
    }
    recover();
    EXPECT_EQ(readBytes(workingFile), saved);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, ACrashWhileTheBaseImageChangesKeepsTheOldOriginalAndAsks) {
    // Killed after "&Save" began and before its new copy was in place: the
    // file holds what the user adopted, which the old original must not
    // overwrite unasked.
    const auto adopted = Bytes(300, 3);
    {
        WorkingImage image;
        const auto copy = session({adopted}, image);
        copy->BaseImageChanging(image);
    }
    recover();
    EXPECT_EQ(readBytes(workingFile), adopted);
    expectKeptWithMessage("changed");
    EXPECT_EQ(readBytes(keptFiles()[0].string()), original);
}

TEST_F(StartupRecoveryTest, NothingToPutBackLeavesTheFileAndDropsTheCopy) {
    // Never written over; and the original written back by "&Refresh".
    crashedSession();
    const auto folder = crashedSession({Bytes(300, 3), original});
    recover();
    EXPECT_EQ(readBytes(workingFile), original);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(recoveryFolderEmpty());
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(StartupRecoveryTest, AFileChangedSinceIsLeftAndTheOriginalKept) {
    crashedSession({Bytes(300, 3)});
    const auto changed = Bytes(300, 11);
    writeBytes(workingFile, changed);
    recover();
    EXPECT_EQ(readBytes(workingFile), changed);
    expectKeptWithMessage("changed");
    EXPECT_EQ(readBytes(keptFiles()[0].string()), original);

    // Told once: the next start finds nothing more to say.
    platform.messages.clear();
    recover();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupRecoveryTest, AFileOfAnotherLengthCountsAsChanged) {
    crashedSession({Bytes(300, 3)});
    writeBytes(workingFile, Bytes(301, 3));
    recover();
    EXPECT_EQ(readBytes(workingFile), Bytes(301, 3));
    expectKeptWithMessage("changed");
}

TEST_F(StartupRecoveryTest, AFileThatIsGoneIsNotMadeAgain) {
    for (const bool folderInItsPlace : {false, true}) {
        platform.messages.clear();
        fs::remove_all(keptFolder);
        crashedSession({Bytes(300, 3)});
        fs::remove(workingFile);
        if (folderInItsPlace) fs::create_directory(workingFile);
        recover();
        EXPECT_EQ(fs::is_directory(workingFile), folderInItsPlace);
        EXPECT_EQ(fs::exists(workingFile), folderInItsPlace);
        expectKeptWithMessage("no longer there");
        EXPECT_EQ(readBytes(keptFiles()[0].string()), original);
        fs::remove_all(workingFile);
        writeBytes(workingFile, original);
    }
}

TEST_F(StartupRecoveryTest, ADamagedCopyIsNeverWrittenOverAnything) {
    const auto run = Bytes(300, 3);
    struct Case {
        const char* what;
        void (*damage)(const std::string& copy);
    };
    const Case cases[] = {
        {"one byte changed",
         [](const std::string& copy) {
             auto bytes = readBytes(copy);
             bytes[150] ^= 0x40;
             writeBytes(copy, bytes);
         }},
        {"cut short", [](const std::string& copy) { fs::resize_file(copy, 100); }},
        {"gone", [](const std::string& copy) { fs::remove(copy); }},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        writeBytes(workingFile, original);
        const std::string folder = crashedSession({run});
        c.damage(folder + "/original.1");
        recover();
        EXPECT_EQ(readBytes(workingFile), run) << c.what;
        ASSERT_EQ(platform.messages.size(), 1u) << c.what;
        EXPECT_NE(platform.messages[0].text.find("damaged"), std::string::npos) << c.what;
        EXPECT_NE(platform.messages[0].text.find(workingFile), std::string::npos) << c.what;
        EXPECT_TRUE(recoveryFolderEmpty()) << c.what;
    }
}

TEST_F(StartupRecoveryTest, ARunningKestrelsCopyIsLeftAlone) {
    const auto run = Bytes(300, 3);
    WorkingImage image;
    const auto running = session({run}, image);
    recover();
    EXPECT_EQ(readBytes(workingFile), run);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(fs::exists(running->sessionFolder() + "/record"));
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(StartupRecoveryTest, AHalfMadeCopyGoesWithoutAWord) {
    // Killed while the first copy was being written: no record yet, and so
    // nothing was ever written over the working file.
    const std::string folder = recoveryFolder + "/4242-abcdef";
    fs::create_directories(folder);
    writeBytes(folder + "/.kestrel-x1y2z3", Bytes(100, 1));
    recover();
    EXPECT_TRUE(recoveryFolderEmpty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(workingFile), original);
}

TEST_F(StartupRecoveryTest, AnUnreadableRecordIsKeptAndTold) {
    const auto run = Bytes(300, 3);
    const std::string folder = crashedSession({run});
    writeBytes(folder + "/record", {'x', 'y'});
    recover();
    EXPECT_EQ(readBytes(workingFile), run);
    ASSERT_EQ(platform.messages.size(), 1u);
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find(kept[0].string()), std::string::npos);
    EXPECT_EQ(readBytes((kept[0] / "original.1").string()), original);
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, NoUsableFolderMeansNothingToRecover) {
    writeBytes(dir.file("plain"), {1});
    for (const std::string& folder : {dir.file("missing/recovery"), dir.file("plain"), dir.file("plain/recovery"),
                                      std::string()}) {
        RecoverLeftoverCopies(folder, keptFolder, platform);
        EXPECT_TRUE(platform.messages.empty()) << folder;
    }
    EXPECT_EQ(readBytes(workingFile), original);
}

}  // namespace
}  // namespace kestrel
