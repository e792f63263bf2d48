// Reading a whole file that must be a regular one: what stands at the path
// decides, and nothing but a regular file is read or waited on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "Failure.h"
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

}  // namespace
}  // namespace kestrel
