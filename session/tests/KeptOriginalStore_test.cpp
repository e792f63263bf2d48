// Keeping an original in the kept folder: its name, its one copy per
// content, and the refusals that stop the step that would give it up.
#include "KeptOriginalStore.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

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
using Bytes = std::vector<std::uint8_t>;

// 2026-01-02 03:04:05 UTC.
constexpr std::time_t kWhen = 1767323045;

class KeptOriginalStoreTest : public ::testing::Test {
protected:
    // Names carry the local time: the tests read them in UTC.
    void SetUp() override {
        environment.emplace().set("TZ", "UTC");
        ::tzset();
    }
    void TearDown() override {
        environment.reset();
        ::tzset();
    }

    std::string keep(const Bytes& bytes, const std::string& workingFile = "/roms/GAME.SMC", std::time_t when = kWhen) {
        return KeepOriginal(bytes.data(), bytes.size(), keptFolder, workingFile, when);
    }
    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    std::optional<testing::ScopedEnvironment> environment;
    TempDir dir;
    std::string keptFolder = dir.file("kept");
    Bytes original = {1, 2, 3, 4, 5, 6};
};

TEST_F(KeptOriginalStoreTest, NamesSayWhoseOriginalAndWhen) {
    const struct {
        const char* workingFile;
        int n;
        const char* name;
    } cases[] = {
        {"/roms/GAME.SMC", 1, "GAME.original-20260102-030405.SMC"},
        {"/roms/GAME.SMC", 2, "GAME.original-20260102-030405-2.SMC"},
        {"/roms/a.b.bin", 1, "a.b.original-20260102-030405.bin"},
        {"/roms/NOEXT", 1, "NOEXT.original-20260102-030405"},
        {"", 1, "unknown.original-20260102-030405"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeptOriginalName(c.workingFile, kWhen, c.n), c.name) << c.workingFile;
}

TEST_F(KeptOriginalStoreTest, AnOriginalIsWrittenPrivatelyUnderItsName) {
    const std::string kept = keep(original);
    EXPECT_EQ(kept, keptFolder + "/GAME.original-20260102-030405.SMC");
    EXPECT_EQ(readBytes(kept), original);
    EXPECT_EQ(modeOf(kept), 0600u);
    EXPECT_EQ(modeOf(keptFolder), 0700u);
    EXPECT_EQ(FilesBelow(keptFolder), std::set<std::string>{kept}) << "no temporary file is left";
}

TEST_F(KeptOriginalStoreTest, TheSameContentIsStoredOnlyOnce) {
    const std::string first = keep(original);
    // Another time and another file's name: the content is what counts.
    EXPECT_EQ(keep(original, "/elsewhere/OTHER.BIN", kWhen + 3600), first);
    EXPECT_EQ(KeptCopyOf(original.data(), original.size(), keptFolder), first);

    // Other content in the same second takes the next free name; a file of
    // the same size but other bytes, and a hidden file still being written,
    // are no copy of it.
    Bytes other = original;
    other[5] = 9;
    writeBytes(keptFolder + "/.kestrel-AbCdEf", other);
    const std::string second = keep(other);
    EXPECT_EQ(second, keptFolder + "/GAME.original-20260102-030405-2.SMC");
    EXPECT_EQ(readBytes(second), other);
    EXPECT_EQ(keep(other), second);
    EXPECT_EQ(readBytes(first), original);
    EXPECT_EQ(FilesBelow(keptFolder).size(), 3u);
}

TEST_F(KeptOriginalStoreTest, AFolderThatCannotTakeItIsRefusedWithTheReason) {
    const struct {
        const char* what;
        std::string folder;
        const char* reason;
    } cases[] = {
        {"a file where the folder should be", dir.file("file-not-folder"), "Not a directory"},
        {"a folder below a missing one", dir.file("gone/kept"), "No such file or directory"},
        {"a folder below a file", dir.file("file-not-folder/kept"), "Not a directory"},
        {"no state folder at all", "", "there is no state folder: neither XDG_STATE_HOME nor HOME names one"},
    };
    writeBytes(dir.file("file-not-folder"), {7});
    for (const auto& c : cases) {
        keptFolder = c.folder;
        try {
            keep(original);
            ADD_FAILURE() << c.what << ": kept";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), c.reason) << c.what;
        }
    }
    EXPECT_EQ(readBytes(dir.file("file-not-folder")), Bytes{7});
    EXPECT_EQ(FilesBelow(dir.path()).size(), 1u) << "nothing else was made";
}

}  // namespace
}  // namespace kestrel
