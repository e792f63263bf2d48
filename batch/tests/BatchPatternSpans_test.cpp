// A pattern run writes the stretch it changes whole, and the batch tool then
// copies only the rest of INPUT into OUTPUT: the output must still be INPUT
// with the window's pattern, byte for byte and no longer, wherever the range
// lies (at the start, over the whole file, up to its end), also over an
// OUTPUT that was longer before.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PatternRun.h"
#include "RunPreparation.h"
#include "TempDir.h"

namespace {

using kestrel::testing::readBytes;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(BatchPatternSpans, OutputIsTheWindowsCopyWhereverTheRangeLies) {
    TempDir dir;
    const std::string input = dir.file("game.bin"), output = dir.file("out.bin");
    // Larger than the stretch read around a range, so that copied bytes lie
    // on both sides of it in the middle case.
    std::vector<std::uint8_t> base(200000);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    writeBytes(input, base);
    const std::string last = "30D3F";  // the last address, 199,999
    const struct { const char* start; std::string end; } ranges[] = {
        {"0", "1F3"}, {"0", last}, {"7D0", last}, {"186A0", "1ADB0"},
    };
    const struct { const char* name; kestrel::Pattern pattern; bool oneByte; } patterns[] = {
        {"sloped", kestrel::Pattern::Sloped, true},     {"random", kestrel::Pattern::Random, true},
        {"random", kestrel::Pattern::Random, false},    {"swap", kestrel::Pattern::Swap, false},
        {"scramble", kestrel::Pattern::Scramble, true},
    };
    for (const auto& r : ranges) {
        for (const auto& p : patterns) {
            writeBytes(output, std::vector<std::uint8_t>(base.size() + 5000, 0xEE));  // an older, longer OUTPUT
            std::string command = ShellQuoted(KESTREL_BATCH_PROGRAM) + " " + ShellQuoted(input) + " -o " +
                                  ShellQuoted(output) + " --pattern " + p.name + " --start " + r.start + " --end " +
                                  r.end + " --seed 99" + (p.oneByte ? " --one-byte" : "") + " >/dev/null";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

            const kestrel::PreparedRun prepared = kestrel::PrepareRange({r.start, r.end, "0", "0", "0"}, 0);
            const kestrel::ByteImage rom(base);
            kestrel::ByteImage window = rom;
            kestrel::RandomSource source(99);
            kestrel::ApplyPattern(window, rom, prepared.parameters.RangeFirst, prepared.parameters.RangeLast,
                                  p.oneByte ? 1 : 2, p.pattern, source);
            EXPECT_TRUE(readBytes(output) == window.bytes())
                << p.name << (p.oneByte ? " one-byte" : " two-byte") << " over " << r.start << ".." << r.end;
        }
    }
}

}  // namespace
