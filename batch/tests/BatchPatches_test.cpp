// The real kestrel-batch writing and reading patches: a run's --patch, --apply
// and --diff, and the refusals that leave every file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <sys/stat.h>

#include "BatchProcess.h"
#include "BpsPatch.h"
#include "ByteChanges.h"
#include "HostilePatches.h"
#include "IpsPatch.h"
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
using Bytes = std::vector<std::uint8_t>;

// coreutils timeout stops the run after 60 seconds and kills it 5 seconds later. A run that hangs
// then fails its test instead of stalling the suite.
std::string Guarded(const std::vector<std::string>& arguments) { return "timeout -k 5 60 " + BatchCommand(arguments); }

// Each byte is i * 7 mod 251, so bytes run from 0 to 250 and the pattern repeats every 251 bytes.
// For example, i = 36 gives 252 mod 251 = 1.
Bytes Image(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return bytes;
}

// Lists the file names in the folder. Comparing these sets before and after a run shows that
// nothing was created or removed.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class BatchPatches : public ::testing::Test {
protected:
    TempDir dir;
    std::string input = dir.file("game.bin");
    // Every run goes through Guarded(), so a run that hangs ends within the time limit.
    Outcome Run(const std::vector<std::string>& arguments) const { return RunScript(dir, Guarded(arguments)); }
};

// The format comes from the patch name's extension, including the upper-case ".BPS", or from
// --patch-format when the name ends in neither. Applying the written patch to INPUT must reproduce
// OUTPUT exactly.
TEST_F(BatchPatches, RunsPatchMakesOutputFromInput) {
    const struct {
        const char* name;
        std::vector<std::string> run;
        const char* patch;
        std::vector<std::string> formatOption;
    } cases[] = {
        {"search to IPS", {"--one-byte", "--change", "7", "--to", "200"}, "run.ips", {}},
        {"pattern to BPS", {"--pattern", "sloped", "--start", "100", "--end", "9000"}, "run.BPS", {}},
        {"random to BPS by option", {"--pattern", "random", "--seed", "3", "--end", "500"}, "run.patch",
         {"--patch-format", "bps"}},
    };
    // 70000 bytes is more than 65536, so the image is larger than 16-bit sizes can express.
    writeBytes(input, Image(70000));
    for (const auto& c : cases) {
        std::vector<std::string> arguments{input, "-o", dir.file("out.bin"), "--patch", dir.file(c.patch)};
        arguments.insert(arguments.end(), c.run.begin(), c.run.end());
        arguments.insert(arguments.end(), c.formatOption.begin(), c.formatOption.end());
        const Outcome run = Run(arguments);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const Outcome apply = Run({"--apply", dir.file(c.patch), input, "-o", dir.file("applied.bin")});
        ASSERT_EQ(apply.status, 0) << c.name << ": " << apply.err;
        // A successful apply prints nothing to standard error.
        EXPECT_EQ(apply.err, "") << c.name;
        const Bytes output = readBytes(dir.file("out.bin"));
        EXPECT_NE(output, Image(70000)) << c.name << ": the run changed nothing";
        EXPECT_EQ(readBytes(dir.file("applied.bin")), output) << c.name;
    }
}

// The command in a BPS patch's metadata, run again, makes the same bytes:
// with a seed drawn from the clock, the seed it drew.
TEST_F(BatchPatches, BpsMetadataIsTheCommandThatMakesTheRunAgain) {
    // 5000 is 0x1388, the number that the recorded --end carries.
    writeBytes(input, Image(5000));
    const Outcome run = Run({"--pattern", "scramble", "--one-byte", "--protect", "10,20", "game.bin", "-o", "out.bin",
                             "--patch", "run.bps"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string command = kestrel::patch::ApplyBpsPatch(readBytes(dir.file("run.bps")), Image(5000)).metadata;
    ASSERT_TRUE(command.starts_with("kestrel-batch --start 0 --end 1388 ")) << command;
    EXPECT_NE(command.find(" --seed "), std::string::npos) << command;
    EXPECT_TRUE(command.ends_with(" game.bin -o out.bin")) << command;

    // The program name in the metadata is replaced by the shell variable KB, and the rest of the
    // recorded command runs as written.
    const std::string again = "\"$KB\"" + command.substr(std::string("kestrel-batch").size());
    // The first output is moved aside, so the replay writes a new out.bin and cmp can compare the
    // two.
    fs::rename(dir.file("out.bin"), dir.file("first.bin"));
    // cmp exits 0 only when the files are identical, so the script's status decides the test.
    const Outcome replay = RunScript(dir, again + " && cmp out.bin first.bin");
    EXPECT_EQ(replay.status, 0) << command << "\n" << replay.err << replay.out;
}

// The output size comes from the patch, not from INPUT. An IPS patch can lengthen the file, and a
// BPS patch can lengthen or shorten it.
TEST_F(BatchPatches, ApplyMakesAnOutputOfTheSizeThePatchGives) {
    const Bytes original = Image(3000);
    const struct {
        const char* name;
        Bytes changed;
        bool bps;
    } cases[] = {
        {"IPS lengthens", [&] { Bytes b = original; b.resize(3500, 0x42); b[10] = 1; return b; }(), false},
        {"BPS shortens", [&] { Bytes b = original; b.resize(1000); b[999] ^= 0xFF; return b; }(), true},
        {"BPS lengthens", [&] { Bytes b = original; b.resize(9000, 0); return b; }(), true},
    };
    writeBytes(input, original);
    for (const auto& c : cases) {
        writeBytes(dir.file("p"), c.bps ? kestrel::patch::WriteBpsPatch(original, c.changed)
                                        : kestrel::patch::WriteIpsPatch(original, c.changed));
        const Outcome apply = Run({"--apply", dir.file("p"), input, "-o", dir.file("out.bin")});
        ASSERT_EQ(apply.status, 0) << c.name << ": " << apply.err;
        EXPECT_EQ(readBytes(dir.file("out.bin")), c.changed) << c.name;
    }
}

// --diff CHANGED INPUT --patch FILE writes only the patch. The changes include the first and last
// byte of the original and 1000 appended bytes of value 9.
TEST_F(BatchPatches, DiffWritesThePatchFromInputToChanged) {
    const Bytes original = Image(40000);
    Bytes changed = original;
    for (std::size_t at : {0u, 17u, 30000u, 39999u}) changed[at] ^= 0x5A;
    changed.resize(41000, 9);
    writeBytes(input, original);
    writeBytes(dir.file("changed.bin"), changed);
    for (const char* name : {"d.ips", "d.bps"}) {
        const Outcome diff = Run({"--diff", "changed.bin", "game.bin", "--patch", name});
        ASSERT_EQ(diff.status, 0) << name << ": " << diff.err;
        // A successful diff writes nothing to either stream.
        EXPECT_EQ(diff.out + diff.err, "") << name;
        const Bytes patch = readBytes(dir.file(name));
        // The patch is read back in the format its name chose.
        const Bytes made = std::string(name) == "d.ips" ? kestrel::patch::ApplyIpsPatch(patch, original).image
                                                        : kestrel::patch::ApplyBpsPatch(patch, original).image;
        EXPECT_EQ(made, changed) << name;
    }
}

// The patch sets offset 1, length 1, to 'X', then follows "EOF" with a 3-byte truncation size of
// 4. The program writes the byte, keeps all 10 bytes and reports the cut it ignored.
TEST_F(BatchPatches, IpsTruncationIsReadWithANote) {
    writeBytes(input, Image(10));
    writeBytes(dir.file("t.ips"), {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 'X', 'E', 'O', 'F', 0, 0, 4});
    const Outcome apply = Run({"--apply", "t.ips", "game.bin", "-o", "out.bin"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_EQ(apply.err,
              "kestrel-batch: PATCH \"t.ips\": the patch asks to cut the result to 4 bytes; Kestrel keeps all 10\n");
    Bytes expected = Image(10);
    expected[1] = 'X';
    EXPECT_EQ(readBytes(dir.file("out.bin")), expected);
}

// Each refusal is one line and exit status 2, and the folder holds the same
// files afterwards (an existing OUTPUT untouched).
TEST_F(BatchPatches, RefusalsWriteNothing) {
    // Every file a case might read is written first, and out.bin holds {1, 2, 3}, so any write to
    // OUTPUT would show.
    const Bytes original = Image(4000);
    Bytes changed = original;
    changed[5] = 0;
    writeBytes(input, original);
    writeBytes(dir.file("changed.bin"), changed);
    writeBytes(dir.file("short.bin"), Image(100));
    writeBytes(dir.file("good.bps"), kestrel::patch::WriteBpsPatch(original, changed));
    // other.bps is made for a 4001-byte source, so it must be refused against the 4000-byte
    // game.bin.
    writeBytes(dir.file("other.bps"), kestrel::patch::WriteBpsPatch(Image(4001), changed));
    Bytes cut = readBytes(dir.file("good.bps"));
    // Dropping the last 14 bytes leaves a BPS patch cut short.
    cut.resize(cut.size() - 14);
    writeBytes(dir.file("cut.bps"), cut);
    writeBytes(dir.file("empty.ips"), {});
    writeBytes(dir.file("out.bin"), {1, 2, 3});
    // Past 16 MiB, where IPS cannot reach.
    Bytes big(0x1000010, 0);
    writeBytes(dir.file("big.bin"), big);
    // The single change sits at 0x1000004, just past the 16 MiB boundary at 0x1000000, beyond the
    // 3-byte offsets that IPS uses.
    big[0x1000004] = 1;
    writeBytes(dir.file("bigchanged.bin"), big);
    // A folder named folder.ips stands where a patch would be written.
    fs::create_directory(dir.file("folder.ips"));

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {"empty patch", {"--apply", "empty.ips", "game.bin", "-o", "out.bin"},
         "cannot apply PATCH \"empty.ips\": at byte 0 (0x0) of the patch: the patch is empty"},
        {"cut patch", {"--apply", "cut.bps", "game.bin", "-o", "out.bin"}, "cannot apply PATCH \"cut.bps\": at byte"},
        {"patch for another file", {"--apply", "other.bps", "game.bin", "-o", "out.bin"},
         "the patch is for a file of 4001 bytes, and this one has 4000 bytes"},
        {"patch for another version", {"--apply", "good.bps", "changed.bin", "-o", "out.bin"},
         "the patch is for a file whose CRC32 is"},
        {"patch that is a folder", {"--apply", ".", "game.bin", "-o", "out.bin"},
         "cannot read PATCH \".\": it is a folder, not a regular file"},
        {"missing patch", {"--apply", "none.bps", "game.bin", "-o", "out.bin"}, "cannot read PATCH \"none.bps\""},
        {"OUTPUT is the patch", {"--apply", "good.bps", "game.bin", "-o", "good.bps"}, "is the PATCH file itself"},
        {"OUTPUT is INPUT", {"--apply", "good.bps", "game.bin", "-o", "game.bin"}, "is the INPUT file itself"},
        {"IPS past 16 MiB from --diff", {"--diff", "bigchanged.bin", "big.bin", "--patch", "new.ips"},
         "cannot write PATCH \"new.ips\": IPS reaches only the first 16 MiB, and the change at 0x1000004 lies past it"},
        {"IPS past 16 MiB from a run",
         {"big.bin", "-o", "new.bin", "--pattern", "sloped", "--start", "1000000", "--one-byte", "--patch", "new.ips"},
         "IPS reaches only the first 16 MiB"},
        {"IPS shortening", {"--diff", "short.bin", "game.bin", "--patch", "new.ips"}, "IPS cannot make a file shorter"},
        {"patch where a folder stands", {"game.bin", "-o", "new.bin", "--patch", "folder.ips"},
         "cannot write PATCH \"folder.ips\": it is a folder"},
        {"patch in a missing folder", {"game.bin", "-o", "new.bin", "--patch", "no/such.bps"}, "does not exist"},
        {"patch is OUTPUT", {"game.bin", "-o", "out.bps", "--patch", "out.bps"}, "is OUTPUT itself"},
        {"patch is INPUT", {"--diff", "changed.bin", "good.bps", "--patch", "good.bps"}, "is the INPUT file itself"},
        {"patch is CHANGED", {"--diff", "good.bps", "game.bin", "--patch", "good.bps"}, "is the CHANGED file itself"},
        {"no format", {"game.bin", "-o", "new.bin", "--patch", "new.txt"}, "--patch needs a file name ending in .ips or .bps"},
        {"unknown format", {"game.bin", "-o", "new.bin", "--patch", "new.ips", "--patch-format", "ups"},
         "--patch-format needs ips or bps, not \"ups\""},
        {"patch to standard output", {"game.bin", "-o", "new.bin", "--patch", "-"}, "a patch is not written to standard output"},
        {"run option with --apply", {"--apply", "good.bps", "game.bin", "-o", "new.bin", "--one-byte"},
         "--apply makes no run, so --one-byte does not go with it"},
        {"--diff without --patch", {"--diff", "changed.bin", "game.bin"}, "--diff needs --patch FILE"},
        {"--diff with OUTPUT", {"--diff", "changed.bin", "game.bin", "--patch", "d.bps", "-o", "new.bin"},
         "--diff writes only the patch"},
        {"--apply and --diff", {"--apply", "good.bps", "--diff", "changed.bin", "game.bin", "-o", "new.bin"},
         "--apply and --diff cannot be given together"},
        {"--apply with --patch", {"--apply", "good.bps", "game.bin", "-o", "new.bin", "--patch", "x.bps"},
         "--patch does not go with it"},
    };
    // The names are taken after all setup, so every case must leave exactly the same files behind.
    const std::set<std::string> before = NamesIn(dir.path());
    for (const auto& c : cases) {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_EQ(Lines(outcome.err).size(), 1u) << c.name << ": " << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.name << ": " << outcome.err;
        EXPECT_EQ(NamesIn(dir.path()), before) << c.name;
        // OUTPUT keeps its three bytes even in cases that named it.
        EXPECT_EQ(readBytes(dir.file("out.bin")), (Bytes{1, 2, 3})) << c.name;
    }
}

// --apply takes a result of up to 2 GiB, the largest image: a patch that
// claims more is refused from its header with the claim and the limit, and
// what stands where PATCH should be is named.
TEST_F(BatchPatches, ApplyRefusesAClaimPastTheLargestImageFromTheHeader) {
    const Bytes original = Image(4000);
    writeBytes(input, original);
    // The UPS patch claims 2 << 30 = 2147483648 bytes, one more than the largest image. The BPS
    // patch claims 3 << 30 = 3221225472 bytes.
    writeBytes(dir.file("huge.ups"), kestrel::patch::testing::UpsClaiming(original, std::uint64_t{2} << 30));
    writeBytes(dir.file("huge.bps"), kestrel::patch::testing::BpsRunClaiming(original, std::uint64_t{3} << 30));
    // The FIFO case expects a refusal naming it a FIFO, and Guarded() ends the run if it hangs.
    ASSERT_EQ(::mkfifo(dir.file("fifo.bps").c_str(), 0600), 0);
    const struct {
        const char* patch;
        const char* says;
    } cases[] = {
        {"huge.ups", "kestrel-batch: cannot apply PATCH \"huge.ups\": at byte 4 (0x4) of the patch: the result would "
                     "have 2147483648 bytes, more than the 2147483647 bytes an image may have\n"},
        {"huge.bps", "kestrel-batch: cannot apply PATCH \"huge.bps\": at byte 6 (0x6) of the patch: the target would "
                     "have 3221225472 bytes, more than the 2147483647 bytes an image may have\n"},
        {"fifo.bps", "kestrel-batch: cannot read PATCH \"fifo.bps\": it is a FIFO, not a regular file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patch);
        const Outcome outcome = Run({"--apply", c.patch, "game.bin", "-o", "out.bin"});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.says);
        // A refusal taken from the header must not create OUTPUT at all.
        EXPECT_FALSE(fs::exists(dir.file("out.bin")));
    }
}

}  // namespace
