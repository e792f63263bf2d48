/*
 * Checks ChangeIndex and CountDifferences against plain byte-by-byte loops over seeded noise. For
 * each block size, the parameterised test builds a base image and a working image from the same
 * seed. It then alters the bytes a case's predicate picks. Finally it compares the index's count,
 * rows, addresses, neighbour lookups and change map with PlainChanges. CountDifferences is tried
 * at many lengths from every start offset within 16 bytes.
 */
#include "ChangeIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Failure.h"
#include "Xoshiro256pp.h"

namespace kestrel {
namespace {

// The same seed always gives the same bytes, so base and working images start out identical up to
// the shorter length. Each byte is the low 8 bits of one draw.
std::vector<std::uint8_t> NoiseBytes(std::size_t size, std::uint64_t seed) {
    Xoshiro256pp random = Xoshiro256pp::FromSeed(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

struct ScanCase {
    const char* name;
    std::size_t baseSize;
    std::size_t workingSize;
    // Decides, for each compared address, whether the working byte is altered.
    std::function<bool(std::size_t address)> changed;
};

// What the index must agree with: every change, found one byte at a time.
struct PlainChanges {
    std::vector<ByteDifference> rows;
    std::vector<std::uint64_t> before;  // before[a]: changes below a, for a up to the compared size
};

// before ends up with size + 1 entries. Each entry is the count taken before looking at that
// address, and the last is the total. For example, changes at 0 and 2 of 3 bytes give before = 0,
// 1, 1, 2.
PlainChanges Plainly(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& working) {
    PlainChanges plain;
    // Only the common length is compared; bytes past the shorter image never count as changes.
    const std::size_t size = std::min(base.size(), working.size());
    for (std::size_t a = 0; a < size; ++a) {
        plain.before.push_back(plain.rows.size());
        if (base[a] != working[a]) plain.rows.push_back({static_cast<std::uint32_t>(a), base[a], working[a]});
    }
    plain.before.push_back(plain.rows.size());
    return plain;
}

class ChangeIndexAgainstPlainScan : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChangeIndexAgainstPlainScan, RowsNeighboursAndMapMatchAByteByByteScan) {
    const std::size_t blockSize = GetParam();
    const ScanCase cases[] = {
        {"empty images", 0, 0, [](std::size_t) { return true; }},
        {"no changes", 1000, 1000, [](std::size_t) { return false; }},
        {"all changed", 1000, 1000, [](std::size_t) { return true; }},
        // More than one lane's count of 255 per 16 bytes compared at once.
        {"all changed, many rounds", 20011, 20011, [](std::size_t) { return true; }},
        {"both ends only", 1000, 1000, [](std::size_t a) { return a == 0 || a == 999; }},
        {"around the block edges", 1000, 1000, [](std::size_t a) { return a % 64 == 63 || a % 64 == 0; }},
        {"every seventh", 999, 999, [](std::size_t a) { return a % 7 == 3; }},
        {"one in the middle", 5000, 5000, [](std::size_t a) { return a == 2500; }},
        {"dense stretch", 9000, 9000, [](std::size_t a) { return a > 300 && a < 7000 && a % 3 != 0; }},
        {"working image longer", 300, 340, [](std::size_t a) { return a % 5 == 0; }},
        {"working image shorter", 340, 300, [](std::size_t a) { return a % 5 == 0; }},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockSize));
        const std::vector<std::uint8_t> base = NoiseBytes(c.baseSize, 1);
        std::vector<std::uint8_t> working = NoiseBytes(c.workingSize, 1);
        for (std::size_t a = 0; a < std::min(base.size(), working.size()); ++a)
            if (c.changed(a)) working[a] = static_cast<std::uint8_t>(base[a] + 1 + a % 255);
        const PlainChanges plain = Plainly(base, working);
        const ChangeIndex index(base, working, blockSize);

        // The index covers the shorter image, as Plainly does.
        ASSERT_EQ(index.size(), std::min(c.baseSize, c.workingSize));
        ASSERT_EQ(index.count(), plain.rows.size());
        for (std::size_t row = 0; row < plain.rows.size(); ++row) ASSERT_EQ(index.at(row), plain.rows[row]) << row;
        // Asking for the row one past the last must throw.
        EXPECT_THROW(index.at(plain.rows.size()), Failure);
        std::vector<std::uint32_t> addresses;
        for (const ByteDifference& row : plain.rows) addresses.push_back(row.address);
        ASSERT_EQ(index.addresses(), addresses);

        // Runs two past the end, so addresses beyond the image are checked too; they must see the
        // total count.
        for (std::size_t a = 0; a <= index.size() + 1; ++a) {
            const std::uint64_t before = plain.before[std::min(a, index.size())];
            ASSERT_EQ(index.changesBefore(a), before) << a;
            const auto next = index.nextFrom(a);
            // nextFrom(a) must be the first change at or after a, which is row number before.
            ASSERT_EQ(next.has_value(), before < plain.rows.size()) << a;
            if (next) {
                ASSERT_EQ(*next, plain.rows[before]) << a;
            }
            const auto previous = index.previousBefore(a);
            // previousBefore(a) must be the last change below a, which is row before - 1, and
            // nothing when no change lies below a.
            ASSERT_EQ(previous.has_value(), before > 0) << a;
            if (previous) {
                ASSERT_EQ(*previous, plain.rows[before - 1]) << a;
            }
        }

        // The slice counts include zero, one slice per byte, and more slices than bytes, which
        // leaves some slices empty.
        for (std::size_t slices : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{64}, index.size(),
                                   index.size() + 7}) {
            const std::vector<std::uint64_t> map = index.changeMap(slices);
            ASSERT_EQ(map.size(), slices);
            for (std::size_t i = 0; i < slices; ++i) {
                // Slice i covers [size*i/slices, size*(i+1)/slices). For example, 1000 bytes in 3
                // slices give 0-333, 333-666 and 666-1000.
                const std::size_t from = index.size() * i / slices;
                const std::size_t to = index.size() * (i + 1) / slices;
                ASSERT_EQ(map[i], plain.before[to] - plain.before[from]) << slices << " slices, slice " << i;
            }
        }
    }
}

// One byte per block, an odd size, powers of two below and at the lane
// width's multiples, and the size a window uses.
INSTANTIATE_TEST_SUITE_P(BlockSizes, ChangeIndexAgainstPlainScan,
                         ::testing::Values(1, 7, 64, 1000, 4096, ChangeIndex::DefaultBlockSize));

TEST(CountDifferences, CountsAtEveryLengthAndOffset) {
    // Lengths around the 64 bytes compared per round and the rounds a lane's
    // count can hold, starting at every offset within a lane.
    const std::vector<std::uint8_t> a = NoiseBytes(9000, 2);
    std::vector<std::uint8_t> b = a;
    // Two bytes in three are changed by a nonzero XOR; every third byte is left equal.
    for (std::size_t i = 0; i < b.size(); ++i)
        if (i % 3 != 1) b[i] = static_cast<std::uint8_t>(b[i] ^ (1 + i % 200));
    // An offset of at most 15 plus the longest length, 8700, stays within the 9000 bytes.
    for (std::size_t offset = 0; offset < 16; ++offset)
        for (std::size_t length : {0, 1, 15, 16, 63, 64, 65, 127, 4031, 4032, 4033, 8191, 8700}) {
            std::uint64_t expected = 0;
            for (std::size_t i = offset; i < offset + length; ++i) expected += a[i] != b[i];
            ASSERT_EQ(CountDifferences(a.data() + offset, b.data() + offset, length), expected)
                << "offset " << offset << ", length " << length;
        }
}

}  // namespace
}  // namespace kestrel
