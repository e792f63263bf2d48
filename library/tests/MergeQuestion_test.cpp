// The merge's conflict message.
#include <gtest/gtest.h>

#include "MergeQuestion.h"

namespace kestrel {
namespace {

// count consecutive addresses starting at from. For example, (0x10, 3) gives 10, 11, 12 in hex.
std::vector<std::uint32_t> Addresses(std::uint32_t from, std::size_t count) {
    std::vector<std::uint32_t> addresses(count);
    for (std::size_t i = 0; i < count; ++i) addresses[i] = from + static_cast<std::uint32_t>(i);
    return addresses;
}

// Addresses are printed in uppercase hex without a prefix. At most twenty are listed, and any
// beyond them are only counted.
TEST(MergeConflictsText, NamesAtMostTwentyAddressesAndCountsTheRest) {
    struct Case {
        std::vector<std::uint32_t> conflicts;
        std::string text;
    };
    // No conflicts give an empty text. One gives the singular "address". 21 give "and 1 more", and
    // a million give "and 999980 more".
    const Case cases[] = {
        {{}, ""},
        {{0x1F}, "They disagree at 1 address:\n1F"},
        {{0, 0xA, 0xFFFFFF}, "They disagree at 3 addresses:\n0, A, FFFFFF"},
        {Addresses(0x10, 20),
         "They disagree at 20 addresses:\n10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1A, 1B, 1C, 1D, 1E, 1F, 20, 21, 22, "
         "23"},
        {Addresses(0x10, 21),
         "They disagree at 21 addresses:\n10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1A, 1B, 1C, 1D, 1E, 1F, 20, 21, 22, "
         "23\nand 1 more"},
        {Addresses(0, 1000000),
         "They disagree at 1000000 addresses:\n0, 1, 2, 3, 4, 5, 6, 7, 8, 9, A, B, C, D, E, F, 10, 11, 12, 13\nand "
         "999980 more"},
    };
    for (const Case& c : cases) {
        // Traces each case by its count, since the texts are long.
        SCOPED_TRACE(c.conflicts.size());
        EXPECT_EQ(MergeConflictsText(c.conflicts), c.text);
    }
}

}  // namespace
}  // namespace kestrel
