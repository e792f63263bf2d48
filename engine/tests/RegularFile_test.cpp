// Reading a whole file that must be a regular one: what stands at the path
// decides, and nothing but a regular file is read or waited on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "Failure.h"
#include "LittleMemory.h"
#include "NonRegularFiles.h"
#include "RegularFile.h"
#include "TempDir.h"

namespace kestrel {
namespace {

TEST(ReadRegularFile, ReadsOnlyARegularFileAndALinkOnlyWhenFollowed) {
    testing::TempDir dir;
    std::ofstream(dir.file("game.bin"), std::ios::binary) << std::string("\x00\x01\xFF", 3);
    std::filesystem::create_symlink(dir.file("game.bin"), dir.file("link.bin"));
    std::filesystem::create_directory(dir.file("folder.bin"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.bin").c_str(), 0600), 0);  // no writer: a blocking open would wait

    const std::vector<std::uint8_t> bytes{0x00, 0x01, 0xFF};
    EXPECT_EQ(ReadRegularFile(dir.file("game.bin"), LastLink::Refused), bytes);
    EXPECT_EQ(ReadRegularFile(dir.file("link.bin"), LastLink::Followed), bytes);
    struct Refused {
        const char* name;
        LastLink lastLink;
    };
    for (const Refused c : {Refused{"link.bin", LastLink::Refused}, Refused{"folder.bin", LastLink::Followed},
                            Refused{"fifo.bin", LastLink::Followed}, Refused{"missing.bin", LastLink::Followed}}) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(ReadRegularFile(dir.file(c.name), c.lastLink), Failure);
    }
}

TEST(ReadRegularFile, NamesWhatStandsWhereTheFileShouldBe) {
    testing::TempDir dir;
    for (const testing::NonRegularFile& standing : testing::MakeNonRegularFiles(dir)) {
        SCOPED_TRACE(standing.path);
        // A link is refused only where it is not followed; followed, it reads its regular file.
        const LastLink lastLink = standing.path == dir.file("link.bin") ? LastLink::Refused : LastLink::Followed;
        try {
            ReadRegularFile(standing.path, lastLink);
            ADD_FAILURE() << "read";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), standing.refusal);
        }
    }
}

TEST(ReadRegularFile, RefusesAFileLargerThanItsReaderTakesWithoutReadingIt) {
    testing::TempDir dir;
    testing::writeBytes(dir.file("four.bin"), {1, 2, 3, 4});
    EXPECT_EQ(ReadRegularFile(dir.file("four.bin"), LastLink::Refused, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // 3 GiB, made sparse: reading it would take 3 GiB, more than the child may have.
    testing::writeBytes(dir.file("huge.bin"), {});
    std::filesystem::resize_file(dir.file("huge.bin"), std::uintmax_t{3} << 30);
    struct Case {
        const char* name;
        std::uint64_t mostBytes;
        std::string refusal;
    };
    const Case cases[] = {
        {"four.bin", 3, "it has 4 bytes, more than the 3 that are read from it"},
        {"huge.bin", 1u << 20, "it has 3221225472 bytes, more than the 1048576 that are read from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testing::RefusalInLittleMemory(
                      [&] { ReadRegularFile(dir.file(c.name), LastLink::Refused, c.mostBytes); }),
                  c.refusal);
    }
    try {
        ReadRegularFile(dir.file("four.bin"), LastLink::Refused, 3);
        ADD_FAILURE() << "read";
    } catch (const FileTooLarge& tooLarge) {
        EXPECT_EQ(tooLarge.size(), 4u);
        EXPECT_EQ(tooLarge.mostBytes(), 3u);
    }
}

}  // namespace
}  // namespace kestrel
