// --every and --one-in through the real program: the bytes a thinned-out
// pattern writes, today's bytes for N = 1, and a run log record with an
// intensity made again byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "BatchProcess.h"
#include "ChosenPatternRun.h"
#include "RunLog.h"
#include "TempDir.h"

namespace {

using kestrel::testing::BatchCommand;
using kestrel::testing::Outcome;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own temporary folder with a fresh game.bin of 0x5000 bytes, written before
// the test body runs, and an out.bin path that the runs overwrite.
class BatchIntensity : public ::testing::Test {
protected:
    void SetUp() override {
        // The byte is (i * 7 + i / 256) cut to 8 bits, so each 256-byte block is the last one
        // shifted up by one. For example, i = 1 gives 7 and i = 257 gives 1799 + 1 = 1800, which
        // is 0x08, so no two blocks hold the same bytes.
        for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        writeBytes(input, base);
    }
    // Runs the batch program in the test folder with these arguments and returns its exit status
    // and standard error for checking.
    Outcome Run(const std::vector<std::string>& arguments) const { return RunScript(dir, BatchCommand(arguments)); }

    // The engine's run over the range $1001-$2FFF (1-based $1002-$3000).
    Bytes Expected(kestrel::Pattern pattern, bool oneByte, const kestrel::Intensity& intensity,
                   std::uint64_t seed) const {
        // The engine writes into the copy while it reads the untouched base, as the program does
        // with INPUT and OUTPUT. A step of 1 means single bytes and 2 means pairs.
        Bytes work = base;
        kestrel::ApplyPatternToChosenBytes(work.data(), base.data(), static_cast<std::int32_t>(base.size()), 0x1002,
                                           0x3000, oneByte ? 1 : 2, pattern, seed, intensity, {});
        return work;
    }

    TempDir dir;
    std::string input = dir.file("game.bin");
    std::string output = dir.file("out.bin");
    Bytes base = Bytes(0x5000);
};

const struct {
    const char* name;
    kestrel::Pattern pattern;
} Patterns[] = {{"random", kestrel::Pattern::Random},
                {"scramble", kestrel::Pattern::Scramble},
                {"swap", kestrel::Pattern::Swap},
                {"sloped", kestrel::Pattern::Sloped}};

// For every pattern, both widths and both options with N = 7, the program's bytes must equal the
// engine's for that intensity. They must also differ from the engine's run with a default
// Intensity, which proves the option reached the engine and was not dropped.
TEST_F(BatchIntensity, EveryNthAndOneInNWriteTheEnginesChosenBytes) {
    using kestrel::IntensityKind;
    for (const auto& p : Patterns)
        for (bool oneByte : {false, true})
            for (const auto& [option, kind] : {std::pair{"--every", IntensityKind::EveryNth},
                                               std::pair{"--one-in", IntensityKind::OneInN}}) {
                SCOPED_TRACE(::testing::Message() << p.name << " one-byte " << oneByte << " " << option);
                std::vector<std::string> args{input, "-o",    output, "--pattern", p.name, "--start", "1001",
                                              "--end", "3000", "--seed", "99",     option,  "7"};
                if (oneByte) args.push_back("--one-byte");
                const Outcome run = Run(args);
                ASSERT_EQ(run.status, 0) << run.err;
                // A seed given with --seed is not echoed, so standard error stays empty on
                // success.
                EXPECT_EQ(run.err, "") << "a given seed is not printed";
                const Bytes written = readBytes(output);
                EXPECT_EQ(written, Expected(p.pattern, oneByte, {kind, 7}, 99));
                EXPECT_NE(written, Expected(p.pattern, oneByte, {}, 99)) << "the intensity changed nothing";
            }
}

// With N = 1 both forms choose every position, so the output must match, byte for byte, a run of
// the same arguments without the option.
TEST_F(BatchIntensity, NOfOneWritesWhatARunWithoutItWrites) {
    for (const auto& p : Patterns)
        for (const char* option : {"--every", "--one-in"}) {
            SCOPED_TRACE(::testing::Message() << p.name << " " << option);
            const std::vector<std::string> plain{input, "-o", output, "--pattern", p.name, "--start", "1001",
                                                 "--end", "3000", "--seed", "5", "--one-byte"};
            ASSERT_EQ(Run(plain).status, 0);
            const Bytes today = readBytes(output);
            std::vector<std::string> withN = plain;
            // The option and its 1 go after --one-byte, at the end of the line.
            withN.insert(withN.end(), {option, "1"});
            ASSERT_EQ(Run(withN).status, 0);
            EXPECT_EQ(readBytes(output), today);
        }
}

// With no --seed and --one-in, the program draws a seed, prints it and must have used it. The test
// reads the seed back from standard error and rebuilds the run with the engine.
TEST_F(BatchIntensity, OneInNWithoutASeedPrintsTheOneItDrew) {
    // Sloped draws nothing itself; the choice does.
    const Outcome run = Run({input, "-o", output, "--pattern", "sloped", "--one-in", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.err.starts_with("kestrel-batch: seed ")) << run.err;
    // "kestrel-batch: seed " is 20 characters, so the number starts at index 20. std::stoull stops
    // at the trailing newline.
    const std::uint64_t seed = std::stoull(run.err.substr(20));
    Bytes work = base;
    // Without --start and --end the run covers the whole image, 1-based 1 to size, in pairs (step
    // 2), because --one-byte is not given.
    kestrel::ApplyPatternToChosenBytes(work.data(), base.data(), static_cast<std::int32_t>(base.size()), 1,
                                       static_cast<std::int32_t>(base.size()), 2, kestrel::Pattern::Sloped, seed,
                                       {kestrel::IntensityKind::OneInN, 3}, {});
    EXPECT_EQ(readBytes(output), work);
}

// Builds a recipe as the run log does, checks that the record's text carries the intensity words,
// then runs the record's own words and compares the bytes with the engine's.
TEST_F(BatchIntensity, ARunLogRecordWithAnIntensityReplaysByteForByte) {
    using kestrel::IntensityKind;
    const struct {
        kestrel::Pattern pattern;
        kestrel::Intensity intensity;
        bool oneByte;
        const char* words;  // what the record says about the intensity
    } cases[] = {
        {kestrel::Pattern::Sloped, {IntensityKind::OneInN, 5}, false, " --seed 31 --one-in 5 "},
        {kestrel::Pattern::Swap, {IntensityKind::EveryNth, 3}, true, " --every 3 "},
        {kestrel::Pattern::Scramble, {IntensityKind::OneInN, 2}, true, " --seed 31 --one-in 2 "},
    };
    for (const auto& c : cases) {
        // The range fields are "1001" and "3000", as in the Expected() runs, and the other three
        // fields are "0".
        const kestrel::RunFields fields{"1001", "3000", "0", "0", "0"};
        kestrel::PatternChoice choice{0x1002, 0x3000, c.oneByte, c.pattern, 31};
        choice.intensity = c.intensity;
        // The second argument is the image size less one, 0x4FFF for this 0x5000-byte image.
        const kestrel::RunRecipe recipe = kestrel::PatternRecipe(fields, static_cast<std::int32_t>(base.size()) - 1, choice);
        kestrel::RunRecordText record;
        record.workingFile = input;
        record.output = output;
        const std::vector<std::string> words = kestrel::BatchWords(recipe, record);
        const std::string line = kestrel::RunRecordLines(recipe, record);
        // The words are matched with a blank on each side, so that "--one-in 5" is not found
        // inside a longer number.
        EXPECT_NE(line.find(c.words), std::string::npos) << line;
        // The first word is skipped, and the rest go to the program as its arguments. The exit
        // status must be 0 and the output must equal the engine's bytes for the same pattern,
        // width, intensity and seed 31.
        const Outcome run = Run({words.begin() + 1, words.end()});
        ASSERT_EQ(run.status, 0) << run.err << line;
        EXPECT_EQ(readBytes(output), Expected(c.pattern, c.oneByte, c.intensity, 31)) << line;
    }
}

}  // namespace
