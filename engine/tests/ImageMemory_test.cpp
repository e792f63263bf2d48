// The room for an image: touched once, it holds its memory before any fill,
// and what it held stays as it was.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "ImageMemory.h"

namespace {

// How many of the pages under bytes' room the process holds in memory.
std::size_t ResidentPages(const std::vector<std::uint8_t>& bytes, std::size_t& pages) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.capacity()) / page * page;
    pages = (end - begin) / page;
    std::vector<unsigned char> resident(pages);
    if (::mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return 0;
    std::size_t count = 0;
    for (unsigned char r : resident) count += r & 1;
    return count;
}

TEST(ImageMemory, ATouchedRoomHoldsAllItsPagesAndKeepsItsBytes) {
    const struct {
        const char* name;
        std::size_t room;
        std::vector<std::uint8_t> held;
    } cases[] = {
        {"a large room holding two bytes", 24u << 20, {7, 9}},
        {"a large room holding nothing", 24u << 20, {}},
        {"a room of a few pages, half full", 5 * 4096 + 100, std::vector<std::uint8_t>(10000, 0xA5)},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        kestrel::ReserveImageRoom(bytes, c.room);
        bytes = c.held;  // fits the room: no new room is taken
        ASSERT_GE(bytes.capacity(), c.room) << c.name;
        const std::uint8_t* room = bytes.data();
        std::size_t pages = 0;
        const std::size_t before = ResidentPages(bytes, pages);
        kestrel::TouchImageRoom(bytes);
        EXPECT_EQ(ResidentPages(bytes, pages), pages) << c.name;
        EXPECT_EQ(bytes, c.held) << c.name;
        EXPECT_EQ(bytes.data(), room) << c.name;
        if (c.room > (1u << 20)) {
            EXPECT_LT(before, pages) << c.name << ": the room was in memory before the touch";
        }
    }
}

}  // namespace
