// Runs the real kestrel-batch program and looks at what it prints, its exit
// status and the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "BatchProcess.h"
#include "HexText.h"
#include "PatternRun.h"
#include "RunPreparation.h"
#include "SearchRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::Lines;
using kestrel::testing::Outcome;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

// Fixture for running the real program. dir is declared before input and output, so both paths are
// inside the fresh temporary folder when they are built.
class BatchTool : public ::testing::Test {
protected:
    TempDir dir;
    std::string input = dir.file("game.bin");
    std::string output = dir.file("out.bin");

    // Runs "$KB" followed by the quoted arguments through bash in dir, and returns the status and
    // the captured output streams.
    Outcome Run(const std::vector<std::string>& arguments) const { return RunScript(dir, BatchCommand(arguments)); }

    // Files in the folder besides INPUT: a run must leave no temporary behind.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "game.bin") names.push_back(entry.path().filename().string());
        // Sorted so that comparisons do not depend on the order in which directory_iterator visits
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// 64 bytes of 0xEE with the given bytes placed at 0-based addresses.
std::vector<std::uint8_t> Image(const std::map<int, std::vector<std::uint8_t>>& placed, std::size_t size = 64) {
    // Every placed run must fit inside size, because std::copy writes past the vector otherwise.
    std::vector<std::uint8_t> bytes(size, 0xEE);
    for (const auto& [address, run] : placed)
        std::copy(run.begin(), run.end(), bytes.begin() + address);
    return bytes;
}

// Where two images first differ, or "none": a readable answer for large images.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // The four-iterator mismatch stops at the end of the shorter range. If a is a strict prefix of
    // b, in equals a.end() but the sizes differ, so the position reported is a.size(). For
    // example, 10 and 12 bytes report "at $A".
    const auto [in, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (in == a.end() && a.size() == b.size()) return "none";
    return "at $" + kestrel::HexText(static_cast<std::int32_t>(in - a.begin())) + " of " + std::to_string(a.size()) +
           " and " + std::to_string(b.size()) + " bytes";
}

// 16705 is 0x4141. The run 41 41 41 at address 10 matches at $A and again, overlapping, at $B. The
// value rises with each match, so the rows read 16962 and 16963. The pair 2C 01 at 40 is 300,
// which does not match.
TEST_F(BatchTool, SearchWritesTheChangedCopyAndListsItsRows) {
    const auto base = Image({{10, {0x41, 0x41, 0x41}}, {40, {0x2C, 0x01}}});
    writeBytes(input, base);
    const Outcome run = Run({input, "-o", output, "--start", "0", "--end", "3F", "--change", "16705", "--to",
                             "16962", "--list"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"$00000A = 16962($4242)", "$00000B = 16963($4243)", "Kestrel - 2 matches!"}));
    auto expected = base;
    // Trace: $A gets 42 42, then $B gets 43 42 on top of it. That leaves bytes 10, 11 and 12 as 42
    // 43 42.
    expected[10] = 0x42, expected[11] = 0x43, expected[12] = 0x42;
    EXPECT_EQ(readBytes(output), expected);
    EXPECT_EQ(readBytes(input), base) << "INPUT is only read";
    // Only out.bin is left besides INPUT, so no temporary file remains after the run.
    EXPECT_EQ(OtherFiles(), (std::vector<std::string>{"out.bin"}));
}

// The image is 0x1000020 bytes. Addresses up to $FFFFFF print with six hex digits and later ones
// with more. --protect must match the full seven-digit address, not a value cut to 24 bits.
TEST_F(BatchTool, PastFFFFFFEveryAddressIsListedAndProtectedAsItself) {
    // $10 and $1000010 lie 16 MiB apart; $FFFFFF is the last six-digit address.
    const auto base = Image({{0x10, {0x41}}, {0xFFFFFF, {0x41}}, {0x1000010, {0x41}}}, 0x1000020);
    writeBytes(input, base);
    // --no-increase gives every match the same value, 66 ('B'), in place of 65 ('A').
    const std::vector<std::string> run{input, "-o", output, "--one-byte", "--no-increase", "--end", "1000020",
                                       "--change", "65", "--to", "66", "--list"};
    Outcome outcome = Run(run);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Lines(outcome.out), (std::vector<std::string>{"$000010 = 66($42)", "$FFFFFF = 66($42)",
                                                            "$1000010 = 66($42)", "Kestrel - 3 matches!"}));

    auto protectedRun = run;
    protectedRun.insert(protectedRun.end(), {"--protect", "1000010"});
    outcome = Run(protectedRun);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(Lines(outcome.out),
              (std::vector<std::string>{"$000010 = 66($42)", "$FFFFFF = 66($42)", "Kestrel - 2 matches!"}));
    const auto written = readBytes(output);
    // The protected byte keeps 0x41, while the byte 16 MiB below it still changes.
    EXPECT_EQ(written[0x1000010], 0x41);
    EXPECT_EQ(written[0x10], 0x42);
}

TEST_F(BatchTool, OutputIsTheWindowsRunCopyForSparseDenseAndUnrecordedRuns) {
    // A sparse run writes a few stretches over the copied file; a dense one
    // outgrows its list of replacements, at once or halfway, and writes its
    // whole range; past 99,999 replacements the records no longer name every
    // changed byte. Planted occurrences sit at the ends of a range inside the
    // image, where the pair's second byte or a qualifier lies outside it.
    struct Case {
        // Image length in bytes.
        std::size_t size;
        // How many distinct byte values the filler draws from. Small alphabets make the searched
        // value appear often.
        int alphabet;
        const char* change;
        bool oneByte = false;
        const char* start = "3";
        // When nullptr, the end is set to the last byte's address in hex.
        const char* end = nullptr;  // the last byte
        const char* value = "0";
        // Passes --before, which places the extra value ahead of the pair.
        bool before = false;
        std::map<int, std::vector<std::uint8_t>> planted = {};
    };
    const Case cases[] = {
        {.size = 5000, .alphabet = 256, .change = "513"},
        {.size = (1 << 20) + 123, .alphabet = 256, .change = "513"},
        {.size = 5000, .alphabet = 3, .change = "1", .oneByte = true},
        {.size = 5000, .alphabet = 2, .change = "257"},
        {.size = 300000, .alphabet = 2, .change = "0", .oneByte = true},
        {.size = 200000, .alphabet = 256, .change = "257", .start = "10000", .end = "20000", .value = "770",
         .before = true, .planted = {{0xFFFE, {2, 3, 1, 1}}, {0x1FFFD, {2, 3, 1, 1}}}},
        {.size = 200000, .alphabet = 256, .change = "257", .start = "10000", .end = "20000", .value = "9",
         .planted = {{0x10000, {1, 1, 9}}, {0x1FFFF, {1, 1, 9}}}},
    };
    // A single seeded source fills all the cases, so each image is the same on every run of the
    // test.
    kestrel::RandomSource random(11);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> base(c.size);
        for (auto& b : base) b = static_cast<std::uint8_t>(random() * c.alphabet);
        for (const auto& [address, bytes] : c.planted) std::copy(bytes.begin(), bytes.end(), base.begin() + address);
        writeBytes(input, base);
        // For example, size 5000 gives end "1387", which is 4999 in hex.
        const std::string end = c.end ? c.end : kestrel::HexText(static_cast<std::int32_t>(c.size - 1));
        std::vector<std::string> args{input,    "-o",     output,  "--start", c.start, "--end", end, "--change",
                                      c.change, "--to", "4660", "--value", c.value};
        // To 4660 is past a byte: the window keeps its low byte, 52.
        if (c.oneByte) args.insert(args.end(), {"--one-byte", "--wrap-values"});
        if (c.before) args.push_back("--before");
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;

        // Fields in the order start, end, value, change and to. The run is rebuilt through the
        // same preparation, search and copy that the program's output is compared with.
        const kestrel::RunFields fields{c.start, end, c.value, c.change, "4660"};
        // Position 1 places the extra value before the pair, matching --before. Position 0 places
        // it after.
        const int extraValuePosition = c.before ? 1 : 0;
        kestrel::PreparedRun prepared = kestrel::PrepareRange(fields, extraValuePosition);
        kestrel::PrepareSearch(prepared, fields, kestrel::RunOptions{c.oneByte, true, true});
        const kestrel::SearchResult window =
            kestrel::RunSearch(kestrel::ByteImage(base), prepared.parameters, kestrel::MatchTable().TakeExclusionList());
        // The whole output file must equal the search's work copy, including every byte outside
        // the range.
        EXPECT_EQ(FirstDifference(readBytes(output), window.WorkCopy.bytes()), "none")
            << c.size << " bytes, change " << c.change;
        // The caption counts replacements, even in the cases past 99,999 where the records no
        // longer name every changed byte.
        EXPECT_EQ(Lines(run.out).back(), "Kestrel - " + std::to_string(window.ReplacementCount) + " matches!");
        // The range's first and last byte begin the planted pairs.
        if (!c.planted.empty()) {
            const auto changed = readBytes(output);
            for (const std::size_t address : {0x10000u, 0x1FFFFu}) EXPECT_NE(changed[address], base[address]) << address;
        }
    }
}

TEST_F(BatchTool, OptionsReachTheRunAsTheWindowsFieldsWould) {
    // 41 sits at 10 and 20. 56 34 12 sits at 30, so 0x1234 has 56 before it. 34 12 56 sits at 40,
    // so 0x1234 has 56 after it.
    writeBytes(input, Image({{10, {0x41}}, {20, {0x41}}, {30, {0x56, 0x34, 0x12}}, {40, {0x34, 0x12, 0x56}}}));
    const struct {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> lines;
    } cases[] = {
        {"one byte, rising past 255",
         {"--one-byte", "--change", "65", "--to", "255", "--list"},
         {"$00000A = 255($FF)", "$000014 = 0($00)", "Kestrel - 2 matches!"}},
        {"one byte, not rising, To past a byte taken as the window takes it",
         {"--one-byte", "--change", "65", "--to", "300", "--no-increase", "--wrap-values", "--list"},
         {"$00000A = 44($2C)", "$000014 = 44($2C)", "Kestrel - 2 matches!"}},
        {"protected address",
         {"--one-byte", "--change", "65", "--to", "66", "--protect", "14,3F", "--list"},
         {"$00000A = 66($42)", "Kestrel - 1 matches!"}},
        {"extra value after", {"--change", "4660", "--to", "1", "--value", "86", "--list"}, {"$000028 = 1($0001)", "Kestrel - 1 matches!"}},
        {"extra value before",
         {"--change", "4660", "--to", "1", "--value", "86", "--before", "--list"},
         {"$00001F = 1($0001)", "Kestrel - 1 matches!"}},
        {"range from 15", {"--one-byte", "--change", "65", "--to", "66", "--start", "f", "--list"}, {"$000014 = 66($42)", "Kestrel - 1 matches!"}},
        {"no --list prints the caption only", {"--one-byte", "--change", "65"}, {"Kestrel - 2 matches!"}},
    };
    for (const auto& c : cases) {
        // Each case searches the whole 64-byte image, from address 0 up to $3F.
        std::vector<std::string> arguments{input, "-o", output, "--end", "3F"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Outcome run = Run(arguments);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(Lines(run.out), c.lines) << c.name;
    }
}

TEST_F(BatchTool, EndBeyondTheImageIsClampedAndARefusedRangeWritesNothing) {
    // 70 bytes with 41 at 60 ($3C).
    writeBytes(input, Image({{60, {0x41}}}, 70));
    // --end FFFFFF lies past the image and is clamped to its last byte. With no --to given, the
    // listed row shows 0.
    Outcome run = Run({input, "-o", output, "--one-byte", "--change", "65", "--end", "FFFFFF", "--list"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"$00003C = 0($00)", "Kestrel - 1 matches!"}));

    fs::remove(output);
    // An end equal to the start, or below it, is refused. This includes 0 to 0, which gives a
    // one-byte range.
    for (const auto& [start, end] : std::vector<std::pair<std::string, std::string>>{{"10", "10"}, {"20", "10"}, {"0", "0"}}) {
        run = Run({input, "-o", output, "--start", start, "--end", end});
        // A refused range exits with status 1, unlike bad options, which exit with 2, and it
        // creates no OUTPUT.
        EXPECT_EQ(run.status, 1) << start << ' ' << end;
        EXPECT_EQ(run.err, "kestrel-batch: End address must be larger than starting point.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(output));
    }
}

// The pair at $1E starts one byte before the end ($1F). Its second byte, at the end itself, is
// still written, becoming 78 56.
TEST_F(BatchTool, APairBeginningAtEndMinusOneChangesTheByteAtEnd) {
    const auto base = Image({{30, {0x34, 0x12}}});
    writeBytes(input, base);
    const Outcome run = Run({input, "-o", output, "--start", "1E", "--end", "1F", "--change", "4660", "--to", "22136"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Kestrel - 1 matches!\n");
    auto expected = base;
    expected[30] = 0x78, expected[31] = 0x56;
    EXPECT_EQ(readBytes(output), expected);
}

TEST_F(BatchTool, PatternsUseTheSeedAndReportCompletion) {
    std::vector<std::uint8_t> base(200);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7);
    writeBytes(input, base);

    Outcome run = Run({input, "-o", output, "--pattern", "sloped", "--start", "4", "--end", "9"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Kestrel - Pattern Completed!\n");
    auto sloped = base;
    // Range 4 to 9 in steps of two: bytes 4, 6 and 8 take 1, 2 and 3, while the odd bytes keep
    // their INPUT values.
    sloped[4] = 1, sloped[6] = 2, sloped[8] = 3;  // two-byte mode: every second byte
    EXPECT_EQ(readBytes(output), sloped);

    // C7 is 199, the last of the 200 bytes, so the scramble covers the whole image.
    const std::vector<std::string> scramble{input, "-o", output, "--pattern", "scramble", "--one-byte",
                                            "--end", "C7", "--seed", "12345", "--list"};
    run = Run(scramble);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Kestrel - Pattern Completed!\n") << "a pattern run lists nothing";
    const auto first = readBytes(output);
    EXPECT_NE(first, base);
    // Scrambling only moves bytes around, so the output must be a permutation of INPUT that
    // differs from it.
    EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), base.begin()));
    // OUTPUT is removed first, so the repeat run has to write it anew for the comparison to mean
    // anything.
    fs::remove(output);
    ASSERT_EQ(Run(scramble).status, 0);
    EXPECT_EQ(readBytes(output), first) << "the same seed gives the same bytes";
}

TEST_F(BatchTool, PatternOutputIsTheWindowsRunCopy) {
    // A range well inside a larger image, so that only part of it is read.
    std::vector<std::uint8_t> base(300000);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    writeBytes(input, base);
    const struct { const char* pattern; kestrel::Pattern chosen; bool oneByte; } cases[] = {
        {"random", kestrel::Pattern::Random, false},   {"random", kestrel::Pattern::Random, true},
        {"scramble", kestrel::Pattern::Scramble, false}, {"scramble", kestrel::Pattern::Scramble, true},
        {"swap", kestrel::Pattern::Swap, false},       {"sloped", kestrel::Pattern::Sloped, true},
        {"swap", kestrel::Pattern::Swap, true},        {"sloped", kestrel::Pattern::Sloped, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{input, "-o", output, "--pattern", c.pattern, "--start", "10001", "--end", "30000",
                                      "--seed", "4242"};
        if (c.oneByte) args.push_back("--one-byte");
        const Outcome run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;

        const kestrel::RunFields fields{"10001", "30000", "0", "0", "0"};
        const kestrel::PreparedRun prepared = kestrel::PrepareRange(fields, 0);
        const kestrel::ByteImage rom(base);
        kestrel::ByteImage window = rom;
        kestrel::RandomSource source(4242);
        // The reference applies the pattern over PrepareRange's RangeFirst to RangeLast, using a
        // unit of 1 or 2 bytes and a source seeded like --seed.
        kestrel::ApplyPattern(window, rom, prepared.parameters.RangeFirst, prepared.parameters.RangeLast,
                              c.oneByte ? 1 : 2, c.chosen, source);
        EXPECT_EQ(FirstDifference(readBytes(output), window.bytes()), "none") << c.pattern << " one-byte " << c.oneByte;
    }
}

// OUTPUT is a symlink to real.bin. The run must keep the link and replace what it points to.
TEST_F(BatchTool, OutputThroughALinkReplacesTheFileItNames) {
    writeBytes(input, Image({{10, {0x41}}}));
    const std::string real = dir.file("real.bin");
    writeBytes(real, {1, 2, 3});
    fs::create_symlink(real, output);
    const Outcome run = Run({input, "-o", output, "--one-byte", "--change", "65", "--to", "66", "--end", "3F"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(output));
    // real.bin held 3 bytes, so a value at index 10 shows the whole image went through the link.
    EXPECT_EQ(readBytes(real).at(10), 0x42);
}

TEST_F(BatchTool, HelpDescribesEveryOption) {
    const Outcome run = Run({"--help"});
    EXPECT_EQ(run.status, 0);
    // Each option name must appear somewhere in the help text.
    for (const char* option : {"--start", "--end", "--change", "--to", "--value", "--before", "--one-byte",
                               "--no-increase", "--pattern", "--seed", "--protect", "@FILE", "--list", "--output",
                               "--wrap-values", "--force", "-V", "--version", "INPUT"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

// Every bad invocation must exit with status 2, print nothing on standard output and a single
// prefixed line on standard error, and leave every file as it was.
TEST_F(BatchTool, BadInputGetsOneLineAndStatusTwoAndWritesNothing) {
    writeBytes(input, Image({{10, {0x41}}}));
    writeBytes(dir.file("empty.bin"), {});
    fs::create_directory(dir.file("folder"));
    fs::create_symlink(input, dir.file("link.bin"));
    fs::create_hard_link(input, dir.file("hard.bin"));
    const std::string previous = dir.file("previous.bin");
    const std::vector<std::uint8_t> previousBytes{9, 8, 7};

    const struct { const char* name; std::vector<std::string> arguments; std::string says; } cases[] = {
        {"unknown option", {input, "-o", previous, "--fast"}, "--fast"},
        {"flag given a value", {input, "-o", previous, "--list=1"}, "--list=1"},
        {"option without its value", {input, "-o", previous, "--start"}, "--start"},
        {"no INPUT", {"-o", previous}, "INPUT"},
        {"two INPUTs", {input, input, "-o", previous}, "INPUT"},
        {"no OUTPUT", {input}, "OUTPUT"},
        {"missing INPUT", {dir.file("nowhere.bin"), "-o", previous}, "nowhere.bin"},
        {"INPUT is a folder", {dir.file("folder"), "-o", previous}, "folder"},
        {"empty INPUT", {dir.file("empty.bin"), "-o", previous}, "empty"},
        {"OUTPUT is INPUT", {input, "-o", input}, "INPUT"},
        {"OUTPUT is INPUT by another path", {input, "-o", dir.file("folder/../game.bin")}, "INPUT"},
        {"OUTPUT is a link to INPUT", {input, "-o", dir.file("link.bin")}, "INPUT"},
        {"OUTPUT is a hard link to INPUT", {input, "-o", dir.file("hard.bin")}, "INPUT"},
        {"OUTPUT is a folder", {input, "-o", dir.file("folder")}, "folder"},
        {"OUTPUT in a missing folder", {input, "-o", dir.file("missing/out.bin")}, "missing/out.bin"},
        {"OUTPUT below a file", {input, "-o", dir.file("previous.bin/out.bin")}, "previous.bin/out.bin\": Not a directory"},
        {"OUTPUT cannot be created", {input, "-o", "/proc/kestrel-out.bin", "--end", "3F"}, "/proc/kestrel-out.bin"},
        {"start not hex", {input, "-o", previous, "--start", "xyz"}, "--start"},
        {"end too long", {input, "-o", previous, "--end", "100000000"}, "--end"},
        {"change not a number", {input, "-o", previous, "--change", "12a"}, "--change"},
        {"to negative", {input, "-o", previous, "--to", "-5"}, "--to"},
        {"value too long", {input, "-o", previous, "--value", "100000"}, "--value"},
        {"value empty", {input, "-o", previous, "--value", ""}, "--value"},
        {"seed not a number", {input, "-o", previous, "--pattern", "random", "--seed", "soon"}, "--seed"},
        {"seed too large", {input, "-o", previous, "--seed", "18446744073709551616"}, "--seed"},
        {"unknown pattern", {input, "-o", previous, "--pattern", "zigzag"}, "zigzag"},
        {"protect not hex", {input, "-o", previous, "--protect", "10,zz"}, "--protect"},
        {"protect with a gap", {input, "-o", previous, "--protect", "10,,20"}, "--protect"},
    };
    for (const auto& c : cases) {
        // previous.bin is rewritten before each case, so a case that changed it cannot affect the
        // cases after it.
        writeBytes(previous, previousBytes);
        const Outcome run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        const auto lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << run.err;
        EXPECT_TRUE(lines[0].starts_with("kestrel-batch: ")) << c.name << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_EQ(readBytes(previous), previousBytes) << c.name << ": an existing OUTPUT stays as it was";
        EXPECT_EQ(readBytes(input), Image({{10, {0x41}}})) << c.name << ": INPUT stays as it was";
        // Only the files made during setup may exist. out.bin in particular must never appear.
        EXPECT_EQ(OtherFiles(), (std::vector<std::string>{"empty.bin", "folder", "hard.bin", "link.bin", "previous.bin"}))
            << c.name << ": no other file appears";
    }
}

}  // namespace
