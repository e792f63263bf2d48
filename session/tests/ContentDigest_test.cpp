/*
 * Checks that ContentDigest over bytes in memory and FileContentDigest over an open file
 * descriptor give the same digest for the same content. It uses sizes on both sides of the file
 * read block and checks that a single flipped byte changes the digest. An invalid descriptor gives
 * an empty string.
 */
#include "ContentDigest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

#include "TempDir.h"

namespace kestrel {
namespace {

std::string DigestOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string digest = FileContentDigest(fd);
    ::close(fd);
    return digest;
}

TEST(ContentDigest, AFileAndTheSameBytesInMemoryAgreeAtEverySize) {
    testing::TempDir dir;
    constexpr std::size_t block = std::size_t{4} << 20;  // as much as a file is read at a time
    std::set<std::string> seen;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, block - 1, block, block + 1, 3 * block + 5}) {
        std::vector<std::uint8_t> bytes(size);
        // The i / 4096 term shifts the pattern every 4096 bytes, so the blocks are not all the
        // same bytes.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 4096);
        testing::writeBytes(dir.file("f"), bytes);
        const std::string digest = ContentDigest(bytes.data(), bytes.size());
        EXPECT_EQ(digest.size(), 32u);
        EXPECT_EQ(DigestOfFile(dir.file("f")), digest) << size;
        // Each size must give a new digest, and that includes the empty input.
        EXPECT_TRUE(seen.insert(digest).second) << size;

        // One byte changed anywhere, the first and the last block too, tells.
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
            // An empty input has no byte to flip, and size - 1 would wrap around.
            if (size == 0) break;
            bytes[at] ^= 1;
            EXPECT_NE(ContentDigest(bytes.data(), bytes.size()), digest) << size << " at " << at;
            // Flipping the byte back keeps every later check to one changed byte.
            bytes[at] ^= 1;
        }
    }
    EXPECT_EQ(FileContentDigest(-1), "");
}

}  // namespace
}  // namespace kestrel
