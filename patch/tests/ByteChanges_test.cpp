// The changes between two images, and an image with a chosen few of them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ByteChanges.h"
#include "PatchBytes.h"

namespace kestrel::patch {
namespace {

using testing::Bytes;
using testing::Text;

// Only addresses below the shorter image's end are compared, and each change holds the changed
// image's byte. So the "cd" that lengthens "ab" gives no change, and shortening "abcd" to "Zb"
// gives only address 0.
TEST(ByteChanges, AreTheDifferingAddressesBelowBothEnds) {
    const struct {
        const char* name;
        Bytes original;
        Bytes changed;
        ChangeList changes;
    } cases[] = {
        {"same", Text("abcd"), Text("abcd"), {}},
        {"first and last", Text("abcd"), Text("Abcx"), {{0, 'A'}, {3, 'x'}}},
        {"changed is longer", Text("ab"), Text("aXcd"), {{1, 'X'}}},
        {"changed is shorter", Text("abcd"), Text("Zb"), {{0, 'Z'}}},
        {"a zero byte is a byte", Bytes{1, 2}, Bytes{1, 0}, {{1, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangesBetween(c.original, c.changed), c.changes) << c.name;
}

TEST(ByteChanges, WithChangesMakesOnlyThoseGiven) {
    EXPECT_EQ(WithChanges(Text("abcdef"), {{1, 'B'}, {4, 'E'}}), Text("aBcdEf"));
    // An address at the image's end does not lengthen the image: 2 in "ab" throws
    // std::out_of_range.
    EXPECT_THROW(WithChanges(Text("ab"), {{2, 'c'}}), std::out_of_range);
}

}  // namespace
}  // namespace kestrel::patch
