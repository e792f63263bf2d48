// Appending to a log: a line goes in whole or not at all, and only into a
// regular file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "ChildProcess.h"
#include "Failure.h"
#include "TempDir.h"
#include "WholeAppend.h"

namespace kestrel {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AppendWholeAndSync, AddsLinesAndAFullDiskLeavesNoHalfLine) {
    testing::TempDir dir;
    const std::string log = dir.file("plays.log");
    AppendWholeAndSync(log, "first\n", "play log");
    AppendWholeAndSync(log, "second\n", "play log");
    EXPECT_EQ(ReadText(log), "first\nsecond\n");

    // Room for four more bytes only: the line does not fit, and none of it stays.
    const std::string outcome = testing::RunInChildProcess([&] {
        const testing::FileSizeLimit limit(std::filesystem::file_size(log) + 4);
        try {
            AppendWholeAndSync(log, "a third line\n", "play log");
            return std::string("appended");
        } catch (const Failure& failure) {
            return std::string(failure.what());
        }
    });
    EXPECT_EQ(outcome, "File too large");
    EXPECT_EQ(ReadText(log), "first\nsecond\n");
}

TEST(AppendWholeAndSync, WritesNothingThroughWhatIsNotARegularFile) {
    testing::TempDir dir;
    const std::string fifo = dir.file("fifo.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.log"));
    std::filesystem::create_symlink(dir.file("target.log"), dir.file("link.log"));
    for (const char* name : {"fifo.log", "folder.log", "link.log"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(AppendWholeAndSync(dir.file(name), "line\n", "play log"), Failure);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("target.log")));
}

}  // namespace
}  // namespace kestrel
