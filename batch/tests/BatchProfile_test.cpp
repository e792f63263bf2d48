// --profile and --fix-checksums through the real program, on small made-up
// images: the header and start vectors stay, the checksum fields come out
// valid in OUTPUT only, and searches skip what would write a header byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BatchProcess.h"
#include "HeaderChecksums.h"
#include "SyntheticHeaders.h"
#include "TempDir.h"

namespace {

using kestrel::ConsoleSystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::Bytes;
using kestrel::testing::Outcome;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

// Fixture for the profile tests, with a fresh TempDir for each test. The dir member is declared
// before output, so it is already built when dir.file names out.bin inside it.
class BatchProfile : public ::testing::Test {
protected:
    // Quotes each argument after "$KB", runs the line through bash inside dir, and returns the
    // exit status with the captured standard output and error.
    Outcome Run(const std::vector<std::string>& arguments) const { return RunScript(dir, BatchCommand(arguments)); }
    TempDir dir;
    std::string output = dir.file("out.bin");
};

// A made-up image filled out past its header, so that a pattern has bytes to change.
struct SystemCase {
    // Expected in the announcement "kestrel-batch: profile NAME" when --profile auto detects this
    // system.
    const char* name;
    // INPUT is written under this name, and DetectSystem is given it as well.
    const char* fileName;
    // Builds a fresh image each time it is called, so no test case can alter another case's bytes.
    std::function<Bytes()> image;
    // The system that DetectSystem must report for the image.
    ConsoleSystem system;
};

// The first test runs every one of these cases, both with and without --fix-checksums.
const SystemCase Systems[] = {
    {"nes", "game.nes", [] { return kestrel::testing::NesImage(1); }, ConsoleSystem::Nes},
    {"snes", "game.smc", [] { return kestrel::testing::SnesImage(true, true, 0x18000); }, ConsoleSystem::Snes},
    {"gb", "game.gb", [] { return kestrel::testing::GameBoyImage(); }, ConsoleSystem::GameBoy},
    {"gba", "game.gba", [] { return kestrel::testing::GameBoyAdvanceImage(); }, ConsoleSystem::GameBoyAdvance},
    {"md", "game.bin", [] { return kestrel::testing::MegaDriveImage(); }, ConsoleSystem::MegaDrive},
};

// Pads images shorter than 0x400 bytes with zeros up to 0x400 and leaves longer ones unchanged.
Bytes Filled(Bytes image) {
    // The GBA image is only its header: give it a body.
    if (image.size() < 0x400) image.resize(0x400, 0);
    return image;
}

// A random one-byte pattern with --profile auto must leave every header byte as it was. With
// --fix-checksums, only the checksum fields may differ, and they must hold exactly what
// FixChecksums would write.
TEST_F(BatchProfile, APatternLeavesTheHeaderAloneAndTheFixMakesItsChecksumsValid) {
    for (const SystemCase& c : Systems)
        for (bool fix : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (fix ? " with the fix" : ""));
            // Detection runs on the bytes as they are; the GBA body comes after its header.
            const Bytes base = Filled(c.image());
            const std::string input = dir.file(c.fileName);
            writeBytes(input, base);
            std::vector<std::string> args{input, "-o", output, "--pattern", "random", "--one-byte", "--seed", "8",
                                          "--profile", "auto"};
            if (fix) args.push_back("--fix-checksums");
            const Outcome run = Run(args);
            ASSERT_EQ(run.status, 0) << run.err;
            // The auto profile names the system it found on standard error, and that line is the
            // only thing written there.
            EXPECT_EQ(run.err, std::string("kestrel-batch: profile ") + c.name + "\n");
            EXPECT_EQ(readBytes(input), base) << "INPUT is only read";

            const Bytes written = readBytes(output);
            ASSERT_EQ(written.size(), base.size());
            const auto size = static_cast<std::int64_t>(base.size());
            // Detection runs on the original bytes, so the header layout describes INPUT and not
            // the patterned copy.
            const kestrel::SystemLayout layout = kestrel::DetectSystem(base.data(), size, c.fileName);
            ASSERT_EQ(layout.system, c.system);
            Bytes refixed = written;
            // FixChecksums works on a copy of the output and returns the regions it wrote. Without
            // the fix, those regions are used only to exempt bytes in the loop below.
            const std::vector<kestrel::ByteRegion> fields = kestrel::FixChecksums(layout, refixed.data(), size);
            if (fix) {
                // With the fix on, the output must already be fixed, so fixing it a second time
                // changes no byte.
                EXPECT_EQ(refixed, written) << "a checksum field is not what the fix writes";
            }
            const std::vector<kestrel::ByteRegion> header = kestrel::ProtectedRegions(layout, base.data(), size);
            std::size_t changed = 0;
            std::size_t open = 0;  // bytes outside the header
            for (std::int64_t i = 0; i < size; ++i) {
                const auto at = static_cast<std::size_t>(i);
                // A header byte must match INPUT unless the fix is on and the byte lies in a
                // checksum field the fix rewrites.
                if (kestrel::InAnyRegion(header, i) && !(fix && kestrel::InAnyRegion(fields, i))) {
                    EXPECT_EQ(written[at], base[at]) << "header byte " << i;
                }
                if (!kestrel::InAnyRegion(header, i)) {
                    ++open;
                    changed += written[at] != base[at];
                }
            }
            // A random byte can equal the old one by chance, so this only asks that more than 90%
            // of the bytes outside the header changed. For example, 512 open bytes need more than
            // 512*9/10 = 460 changed.
            EXPECT_GT(changed, open * 9 / 10) << "the pattern ran";
        }
}

TEST_F(BatchProfile, ASearchSkipsOccurrencesThatWouldWriteAHeaderByte) {
    // 34 12 inside the Mega Drive header, across its last byte ($1FF-$200)
    // and after it; only the last is replaced with the profile on.
    Bytes base = kestrel::testing::MegaDriveImage();
    base.resize(0x400, 0);
    // The pair 34 12 is 4660 (0x1234) stored low byte first, which is how --change 4660 matches
    // it.
    kestrel::testing::Put(base, 0x120, {0x34, 0x12});
    kestrel::testing::Put(base, 0x1FF, {0x34, 0x12});
    kestrel::testing::Put(base, 0x300, {0x34, 0x12});
    const std::string input = dir.file("game.md");
    writeBytes(input, base);
    // Without a profile, all three pairs match, and each becomes 22136 (0x5678).
    const std::vector<std::string> search{input, "-o", output, "--change", "4660", "--to", "22136", "--list"};

    Outcome run = Run(search);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Kestrel - 3 matches!"), std::string::npos) << run.out;

    std::vector<std::string> profiled = search;
    profiled.insert(profiled.end(), {"--profile", "md"});
    run = Run(profiled);
    ASSERT_EQ(run.status, 0) << run.err;
    // The pairs at $120 and $1FF are skipped because each would write at least one header byte, so
    // only the pair at $300 is listed and replaced.
    EXPECT_EQ(run.out, "$000300 = 22136($5678)\nKestrel - 1 matches!\n");
    EXPECT_EQ(run.err, "") << "a profile given by name is not announced";
    Bytes expected = base;
    // 22136 is 0x5678, written low byte first.
    kestrel::testing::Put(expected, 0x300, {0x78, 0x56});
    EXPECT_EQ(readBytes(output), expected);
}

// When detection finds no system, the profile and the fix must change nothing: the output has to
// match, byte for byte, the output of the same scramble run without them.
TEST_F(BatchProfile, AnImageOfNoKnownSystemRunsAsWithoutAProfile) {
    Bytes base(0x9000);
    // Fills 0x9000 bytes with i*13+5, so the image carries no header that the detection code
    // knows.
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 13 + 5);
    const std::string input = dir.file("data.sfc");
    writeBytes(input, base);
    const std::vector<std::string> plain{input, "-o", output, "--pattern", "scramble", "--seed", "3"};
    ASSERT_EQ(Run(plain).status, 0);
    const Bytes without = readBytes(output);
    std::vector<std::string> profiled = plain;
    profiled.insert(profiled.end(), {"--profile", "auto", "--fix-checksums"});
    const Outcome run = Run(profiled);
    ASSERT_EQ(run.status, 0) << run.err;
    // The auto profile still announces its result, here none.
    EXPECT_EQ(run.err, "kestrel-batch: profile none\n");
    EXPECT_EQ(readBytes(output), without);
}

// Each bad option exits with status 2 and a message that begins with the program's prefix, and it
// must not create OUTPUT. The fixture directory is new for this test, so OUTPUT never existed
// beforehand.
TEST_F(BatchProfile, BadProfileAndIntensityOptionsAreRefusedAndWriteNothing) {
    const std::string input = dir.file("small.bin");
    writeBytes(input, Bytes(0x100, 0));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--profile", "snes9x"}, "--profile needs one of auto, none, nes, snes, gb, gba, md, not \"snes9x\""},
        {{"--fix-checksums"}, "--fix-checksums needs --profile"},
        {{"--profile", "none", "--fix-checksums"}, "--fix-checksums needs --profile"},
        {{"--every", "3"}, "--every needs --pattern"},
        {{"--pattern", "swap", "--every", "0"}, "--every needs a whole number from 1 to 4294967295, not \"0\""},
        {{"--pattern", "swap", "--one-in", "-2"}, "--one-in needs a whole number from 1 to 4294967295, not \"-2\""},
        {{"--pattern", "swap", "--one-in", "4294967296"},
         "--one-in needs a whole number from 1 to 4294967295, not \"4294967296\""},
        {{"--profile", "gb"}, "INPUT \"" + input + "\" is too small to hold the header of --profile gb"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{input, "-o", output};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(run.err.starts_with(std::string("kestrel-batch: ") + c.message)) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.message;
    }
}

}  // namespace
