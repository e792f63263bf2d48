// The real kestrel-batch keeps a command-line tool's conventions: values it
// cannot hold are refused rather than wrapped, the range defaults to the
// whole image, every message carries its name, a drawn seed is told, a
// terminal gets no binary, and a reader that goes away ends it quietly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "BatchProcess.h"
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

// A terminal of the test's own: its other end stays open while it lives, so
// that what the program writes there has a place to go.
class Terminal {
public:
    // posix_openpt opens the master side. grantpt and unlockpt must both succeed before ptsname
    // gives a usable slave path. Otherwise path_ stays empty, and the test then stops on its first
    // assertion. ptsname's text is copied into path_ at once.
    Terminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = ::ptsname(master_);
    }
    ~Terminal() {
        // master_ is negative when posix_openpt failed, so only a master that was opened is
        // closed.
        if (master_ >= 0) ::close(master_);
    }
    // Copying is deleted so that two objects never close the same descriptor.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    const std::string& path() const { return path_; }

private:
    int master_;
    std::string path_;
};

class BatchConventions : public ::testing::Test {
protected:
    TempDir dir;
    std::string input = dir.file("game.bin");
    std::string output = dir.file("out.bin");
    std::string large = dir.file("large.bin");

    // 64 bytes: the byte 41 at $0A and at $3A, the last address a one-byte
    // run may change in so small an image; the pair 70 11 (4464) at $1E.
    static std::vector<std::uint8_t> Base() {
        // 0xEE fills the rest of the image, so only the placed bytes can match 41 or the pair 70
        // 11.
        std::vector<std::uint8_t> bytes(64, 0xEE);
        bytes[0x0A] = bytes[0x3A] = 0x41;
        // The pair is stored low byte first: 0x70 + 0x11 * 256 = 4464, which is 70000 - 65536.
        bytes[0x1E] = 0x70, bytes[0x1F] = 0x11;
        return bytes;
    }

    void SetUp() override {
        // SetUp runs before each test, and the test's last check compares INPUT with Base() again.
        writeBytes(input, Base());
        // More than a pipe holds, so that a reader that leaves is noticed.
        writeBytes(large, std::vector<std::uint8_t>(1 << 20, 0x41));
    }
};

// Each row runs one script and checks its exit status, at most one standard error line, standard
// output's caption and out.bin.
TEST_F(BatchConventions, RefusalsDefaultsMessagesSeedTerminalAndClosedPipe) {
    const Terminal terminal;
    ASSERT_FALSE(terminal.path().empty()) << "no pseudo-terminal to write to";
    // The link names a file that is never made. The end of the test checks that no run created it
    // through the link.
    fs::create_symlink(dir.file("nowhere.bin"), dir.file("dangling.bin"));

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        // What standard error says, in one line; empty: nothing at all.
        std::string says;
        // out.bin as Base() with these bytes changed; none: no out.bin.
        std::optional<std::map<int, std::uint8_t>> written;
        // The single line expected on standard output. Empty means no output at all.
        std::string stdoutCaption = "";
        // The shell around the command, which stands for "%".
        std::string around = "%";
    };
    const std::string o = output;
    // Wrapped values, traced. 70000 - 65536 = 4464 matches $1E, and --to 65537 wraps to 1, written
    // as 01 00. With --one-byte, 300 - 256 = 44 (0x2C) lands at $0A and $3A, and --no-increase
    // keeps it fixed. Addresses are hex: --start 20 is 32, past $0A but before $3A. --start 40 is
    // 64, the image's own size. Status 141 is the shell's 128 plus SIGPIPE's 13.
    const Case cases[] = {
        {"--change past a pair", {input, "-o", o, "--change", "70000"}, 2,
         "kestrel-batch: --change needs a value from 0 to 65535, not \"70000\"; --wrap-values takes it as the window "
         "does (see kestrel-batch --help)",
         std::nullopt},
        {"--to past a byte with --one-byte", {input, "-o", o, "--one-byte", "--to", "300"}, 2,
         "--to needs a value from 0 to 255 with --one-byte, not \"300\"", std::nullopt},
        {"--one-byte given after the value", {input, "-o", o, "--change", "256", "--one-byte"}, 2,
         "--change needs a value from 0 to 255", std::nullopt},
        {"--value past a pair", {input, "-o", o, "--value", "65536"}, 2, "--value needs a value from 0 to 65535",
         std::nullopt},
        {"the largest values fit, and the range defaults to the whole image",
         {input, "-o", o, "--change", "65535", "--to", "65535", "--value", "65535"}, 0, "",
         std::map<int, std::uint8_t>{}, "Kestrel - 0 matches!"},
        {"--wrap-values reads 70000 as the window does: 4464",
         {input, "-o", o, "--change", "70000", "--to", "65537", "--no-increase", "--wrap-values"}, 0, "",
         std::map<int, std::uint8_t>{{0x1E, 0x01}, {0x1F, 0x00}}, "Kestrel - 1 matches!"},
        {"--wrap-values with --one-byte: 300 is 44, up to the last byte a run may change",
         {input, "-o", o, "--one-byte", "--change", "65", "--to", "300", "--no-increase", "--wrap-values"}, 0, "",
         std::map<int, std::uint8_t>{{0x0A, 0x2C}, {0x3A, 0x2C}}, "Kestrel - 2 matches!"},
        {"--start alone: End is still the image's size",
         {input, "-o", o, "--one-byte", "--change", "65", "--to", "66", "--start", "20"}, 0, "",
         std::map<int, std::uint8_t>{{0x3A, 0x42}}, "Kestrel - 1 matches!"},
        {"a refused range names the program", {input, "-o", o, "--start", "10", "--end", "10"}, 1,
         "kestrel-batch: End address must be larger than starting point.", std::nullopt},
        {"a Start past the image is refused alike", {input, "-o", o, "--start", "40"}, 1,
         "kestrel-batch: End address must be larger than starting point.", std::nullopt},
        {"random without --seed tells its seed", {input, "-o", o, "--pattern", "random", "--one-byte"}, 0,
         "kestrel-batch: seed ", std::nullopt, "Kestrel - Pattern Completed!"},
        {"scramble with --seed tells nothing", {input, "-o", o, "--pattern", "scramble", "--seed", "5"}, 0, "",
         std::nullopt, "Kestrel - Pattern Completed!"},
        {"swap draws no number and tells none", {input, "-o", o, "--pattern", "swap"}, 0, "", std::nullopt,
         "Kestrel - Pattern Completed!"},
        {"an OUTPUT link to nothing is refused before the run", {input, "-o", dir.file("dangling.bin")}, 2,
         "kestrel-batch: cannot write OUTPUT \"" + dir.file("dangling.bin") +
             "\": it is a link to a file that does not exist",
         std::nullopt},
        {"-o - onto a terminal is refused", {input, "-o", "-"}, 2,
         "kestrel-batch: cannot write OUTPUT (standard output): it is a terminal; redirect it, or give --force to "
         "write the image there",
         std::nullopt, "", "% >" + terminal.path()},
        {"-o - onto a terminal with --force", {input, "-o", "-", "--force"}, 0, "Kestrel - 0 matches!",
         std::nullopt, "", "% >" + terminal.path()},
        {"a reader that goes away ends the program by SIGPIPE, quietly", {large, "-o", "-", "--one-byte"}, 141, "",
         std::nullopt, "", "% | head -c 10 >/dev/null"},
        {"where SIGPIPE is ignored, the closed pipe is a write failure", {large, "-o", "-", "--one-byte"}, 2,
         "kestrel-batch: cannot write OUTPUT (standard output): Broken pipe", std::nullopt, "",
         "trap '' PIPE; % | head -c 10 >/dev/null"},
    };
    for (const Case& c : cases) {
        // Every failure below carries the case's name.
        SCOPED_TRACE(c.name);
        // out.bin is removed first, so a case that must write nothing is not fooled by the file
        // the previous case left.
        fs::remove(output);
        std::string script = c.around;
        // Only the first % is replaced, and each around string holds exactly one.
        script.replace(script.find('%'), 1, BatchCommand(c.arguments));
        const Outcome run = RunScript(dir, script);
        EXPECT_EQ(run.status, c.status) << run.err;

        const auto lines = Lines(run.err);
        if (c.says.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            ASSERT_EQ(lines.size(), 1u) << run.err;
            // The --force case shows why the second prefix is accepted: its caption goes to
            // standard error because standard output carries the image.
            EXPECT_TRUE(lines[0].starts_with("kestrel-batch: ") || lines[0].starts_with("Kestrel - ")) << lines[0];
            EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        }
        // Standard output must hold the caption alone, or nothing when the case names none.
        EXPECT_EQ(Lines(run.out), c.stdoutCaption.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{c.stdoutCaption});
        if (c.written) {
            auto expected = Base();
            // Addresses are kept as int in the map and cast for indexing into the copy of Base().
            for (const auto& [address, byte] : *c.written) expected[static_cast<std::size_t>(address)] = byte;
            EXPECT_EQ(readBytes(output), expected);
        } else if (c.status != 0) {
            EXPECT_FALSE(fs::exists(output)) << "a refused run writes nothing";
        }
    }
    // symlink_status is used so that even a link named nowhere.bin would count as something
    // created.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("nowhere.bin")))) << "nothing created through the link";
    EXPECT_EQ(readBytes(input), Base()) << "INPUT is only read";
}

TEST_F(BatchConventions, TheSeedItTellsMakesTheSameBytesAgain) {
    // Without --seed, the scramble draws a seed and reports it as its only standard error line.
    const Outcome drawn = RunScript(dir, BatchCommand({input, "-o", output, "--pattern", "scramble", "--one-byte"}));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string prefix = "kestrel-batch: seed ";
    ASSERT_TRUE(drawn.err.starts_with(prefix)) << drawn.err;
    // The seed is whatever follows the prefix on that first line.
    const std::string seed = Lines(drawn.err).front().substr(prefix.size());
    ASSERT_FALSE(seed.empty());
    // Only decimal digits are accepted, so the text can be passed straight back through --seed.
    ASSERT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << seed;

    const std::string again = dir.file("again.bin");
    const Outcome seeded =
        RunScript(dir, BatchCommand({input, "-o", again, "--pattern", "scramble", "--one-byte", "--seed", seed}));
    ASSERT_EQ(seeded.status, 0) << seeded.err;
    // With --seed given, nothing is reported.
    EXPECT_EQ(seeded.err, "");
    // This check keeps the next equality meaningful: a scramble that changed nothing would match
    // trivially.
    EXPECT_NE(readBytes(output), Base()) << "the scramble moved bytes";
    EXPECT_EQ(readBytes(again), readBytes(output));
}

}  // namespace
