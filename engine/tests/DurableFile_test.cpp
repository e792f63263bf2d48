/*
 * Tests WriteFileDurably, which writes a whole buffer to a path. With ExistingFile::Replace it
 * takes the place of a regular file there and gives it the mode asked for. With Keep it refuses
 * whatever already stands at the name, link or file alike. Refusals throw Failure, whose
 * description the tests compare word for word, and the tests check that no temporary file is left
 * in the folder.
 */
#include "DurableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"
#include "NonRegularFiles.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::FilesBelow;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// These bytes hold a zero between others, so a write that stopped at a zero would fail the
// comparison.
const std::vector<std::uint8_t> Bytes{1, 2, 3, 0, 255};

void Write(const std::string& path, ExistingFile existing) {
    WriteFileDurably(path, Bytes.data(), Bytes.size(), existing);
}

TEST(DurableFile, WritesANewFileAndLeavesNoTemporaryBehind) {
    for (ExistingFile existing : {ExistingFile::Replace, ExistingFile::Keep}) {
        TempDir dir;
        Write(dir.file("new.bin"), existing);
        EXPECT_EQ(readBytes(dir.file("new.bin")), Bytes);
        EXPECT_EQ(FilesBelow(dir.path()), std::set<std::string>{dir.file("new.bin")});
    }
}

TEST(DurableFile, ReplaceTakesTheNameOfARegularFileAndGivesItTheMode) {
    TempDir dir;
    writeBytes(dir.file("old.bin"), {9, 9, 9, 9, 9, 9, 9, 9});
    // Five bytes are written over eight, so none of the old file's tail may survive; only the
    // permission bits of the mode are compared.
    WriteFileDurably(dir.file("old.bin"), Bytes.data(), Bytes.size(), ExistingFile::Replace, 0600);
    EXPECT_EQ(readBytes(dir.file("old.bin")), Bytes);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("old.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DurableFile, KeepNeverTouchesWhatStandsAtTheName) {
    TempDir dir;
    writeBytes(dir.file("target"), {7});
    writeBytes(dir.file("taken.bin"), {8});
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link.bin").c_str()), 0);
    // This link is dangling, so Keep must refuse it without following it and creating missing.
    ASSERT_EQ(::symlink(dir.file("missing").c_str(), dir.file("dangling.bin").c_str()), 0);
    for (const char* name : {"taken.bin", "link.bin", "dangling.bin"})
        EXPECT_THROW(Write(dir.file(name), ExistingFile::Keep), Failure) << name;
    EXPECT_EQ(readBytes(dir.file("taken.bin")), std::vector<std::uint8_t>{8});
    EXPECT_EQ(readBytes(dir.file("target")), std::vector<std::uint8_t>{7});
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // The four entries are target, taken.bin, link.bin and dangling.bin, and nothing else.
    EXPECT_EQ(FilesBelow(dir.path()).size(), 4u) << "a temporary file was left behind";
}

TEST(DurableFile, ReplaceRefusesAnythingButARegularFile) {
    TempDir dir;
    writeBytes(dir.file("target"), {7});
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("link.bin").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const char* name : {"folder", "link.bin", "fifo"})
        EXPECT_THROW(Write(dir.file(name), ExistingFile::Replace), Failure) << name;
    // Replace refused the link without following it, so the link itself and the file it points to
    // are as they were.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.bin")));
    EXPECT_EQ(readBytes(dir.file("target")), std::vector<std::uint8_t>{7});
}

TEST(DurableFile, ReplaceNamesWhatStandsWhereTheFileShouldBe) {
    TempDir dir;
    for (const testing::NonRegularFile& standing : testing::MakeNonRegularFiles(dir)) {
        SCOPED_TRACE(standing.path);
        try {
            Write(standing.path, ExistingFile::Replace);
            FAIL() << "written";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), standing.refusal);
        }
    }
    // target.bin still holds 7, so none of the refused writes reached it through what stands at
    // the names.
    EXPECT_EQ(readBytes(dir.file("target.bin")), std::vector<std::uint8_t>{7});
}

TEST(DurableFile, AFolderThatCannotTakeTheFileFailsWithTheSystemsWords) {
    TempDir dir;
    try {
        Write(dir.file("missing/new.bin"), ExistingFile::Replace);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        // A missing parent folder gives the system's own text for the error as the description.
        EXPECT_EQ(failure.description(), "No such file or directory");
    }
}

}  // namespace
}  // namespace kestrel
