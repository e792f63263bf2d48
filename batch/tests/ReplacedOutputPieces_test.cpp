// OUTPUT written by a copy of INPUT and the run's changes over it, with the
// disk set writing behind both, a piece at a time: whatever lies on a
// piece's edge, the file holds INPUT's bytes where the run changed none and
// the run's bytes where it did.
#include <gtest/gtest.h>

#include <vector>

#include "ImageFiles.h"
#include "TempDir.h"

namespace {

using kestrel::batch::ByteSpan;
using kestrel::batch::LoadedInput;
using kestrel::batch::ReplacedOutput;
using kestrel::testing::readBytes;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

constexpr std::int64_t MiB = 1 << 20;
constexpr std::int64_t Size = 7 * MiB + 3;  // pieces of 2 MiB and a short last one

struct Case {
    const char* name;
    ByteSpan written;               // not copied: the run writes it whole
    ByteSpan changing;              // where the run may change bytes
    std::vector<ByteSpan> changed;  // what it changed, in rising order
};

// No byte repeats its neighbour's, nor the byte at the same place a piece away.
std::uint8_t InputByte(std::int64_t i) { return static_cast<std::uint8_t>((i * 131 + i / 4099) % 251); }

TEST(ReplacedOutputPieces, HoldsInputAndTheRunsBytesWhereverThePiecesEnd) {
    const Case cases[] = {
        {"single bytes on and beside the pieces' edges, nothing said of where", {}, {},
         {{0, 0}, {2 * MiB - 1, 2 * MiB}, {4 * MiB, 4 * MiB}, {Size - 1, Size - 1}}},
        {"a search's spans, one of them longer than a piece", {}, {MiB, 6 * MiB},
         {{MiB, MiB + 5}, {MiB + 4096 * 3, 5 * MiB + 17}, {6 * MiB, 6 * MiB}}},
        {"a pattern's range, not copied but written whole", {MiB + 7, 5 * MiB - 9}, {},
         {{MiB + 7, 5 * MiB - 9}}},
        {"a pattern's range to the file's end", {3 * MiB, Size - 1}, {}, {{3 * MiB, Size - 1}}},
        {"a search over the whole file", {}, {0, Size - 1}, {{0, Size - 1}}},
    };
    TempDir dir;
    const std::string input = dir.file("in.bin");
    std::vector<std::uint8_t> original(Size);
    for (std::int64_t i = 0; i < Size; ++i) original[static_cast<std::size_t>(i)] = InputByte(i);
    writeBytes(input, original);
    for (const Case& c : cases) {
        const std::string output = dir.file("out.bin");
        writeBytes(output, {1, 2, 3});
        LoadedInput in(input);
        std::vector<std::uint8_t> run = original;
        std::vector<std::uint8_t> expected = original;
        for (const ByteSpan& span : c.changed)
            for (std::int64_t i = span.first; i <= span.last; ++i) {
                run[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~InputByte(i));
                expected[static_cast<std::size_t>(i)] = run[static_cast<std::size_t>(i)];
            }
        ReplacedOutput file(output);
        file.startCopy(in, c.written, c.changing);
        file.fill(run.data(), c.changed);
        file.commit();
        EXPECT_EQ(readBytes(output), expected) << c.name;
    }
}

TEST(ReplacedOutputPieces, WritesAWholeFileGivenAtOnce) {
    TempDir dir;
    const std::string output = dir.file("out.bin");
    writeBytes(output, {1, 2, 3});
    for (const std::int64_t size : {std::int64_t{1}, 2 * MiB, 2 * MiB + 1, Size}) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        for (std::int64_t i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = InputByte(i);
        ReplacedOutput file(output);
        file.write(bytes.data(), size);
        file.commit();
        EXPECT_EQ(readBytes(output), bytes) << size << " bytes";
    }
}

}  // namespace
