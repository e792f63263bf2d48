// Campaigns through the real program: many variants, a target that fails on
// some of them, the report, replaying a report's line, and an interruption.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BatchProcess.h"
#include "ImageSha256.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::Lines;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::TextOf;
using kestrel::testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

// Splits on every tab and keeps empty fields: "a\t\tb" gives three fields, the middle one empty,
// and a line with no tab gives one. The exit_status and signal columns can be empty, so an empty
// field must not be dropped.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// The digest that a row's sha256 column must equal for the file the row names.
std::string Sha256Of(const Bytes& bytes) { return kestrel::ImageSha256(bytes.data(), bytes.size()); }

class BatchCampaign : public ::testing::Test {
protected:
    // Each test gets a fresh folder holding a 4096-byte image and the target script.
    void SetUp() override {
        Bytes image(4096);
        // Byte i is i * 13 mod 256, so the first eight bytes, which the Random run writes into,
        // start out different from one another.
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
        writeBytes(dir.file("game.bin"), image);
        // The stand-in target: fine with an even first byte, exits 3 on one
        // that leaves 1 by 4, and dies of SIGSEGV on one that leaves 3.
        writeBytes(dir.file("target.sh"), Text("b=$(od -An -tu1 -N1 \"$1\" | tr -d ' ')\n"
                                               "case $((b % 4)) in 1) exit 3 ;; 3) kill -SEGV $$ ;; esac\n"
                                               "exit 0\n"));
    }
    static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

    // The report's rows after its header, by seed.
    std::map<std::string, std::vector<std::string>> Rows(const std::string& report) {
        // Rows are keyed by seed, so two rows with one seed count as one; the tests' row counts
        // then catch that.
        const std::vector<std::string> lines = Lines(report);
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return {};
        EXPECT_EQ(lines[0], "seed\toutput\tsha256\texit_status\tsignal\tseconds\tcommand");
        std::map<std::string, std::vector<std::string>> rows;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Fields(lines[i]);
            EXPECT_EQ(fields.size(), 7u) << lines[i];
            // A row without seven fields has already failed the check above and is left out, so
            // that row[6] never reads past the end.
            if (fields.size() == 7) rows[fields[0]] = fields;
        }
        return rows;
    }

    TempDir dir;
    // The first byte written by a one-byte Random run from 0 to 7.
    const std::vector<std::string> random = {"game.bin", "--pattern", "random", "--one-byte", "--start", "0", "--end", "8"};
};

// Fifty variants from seed 1000 on two jobs; every row is checked against its own file on disk.
TEST_F(BatchCampaign, TheReportsFailuresAreExactlyTheVariantsTheTargetFailsOn) {
    std::vector<std::string> arguments = random;
    arguments.insert(arguments.end(), {"--count", "50", "--seed", "1000", "-o", "v-%n-%s.bin", "--exec", "sh target.sh %f",
                                       "--keep", "all", "--report", "report.tsv", "--jobs", "2"});
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto rows = Rows(TextOf(dir.file("report.tsv")));
    ASSERT_EQ(rows.size(), 50u);
    int failures = 0;
    std::set<int> remainders;
    for (int n = 1; n <= 50; ++n) {
        // --seed 1000 starts the count, so variant n carries seed 999 + n: variant 1 is seed 1000.
        const std::string seed = std::to_string(999 + n);
        ASSERT_EQ(rows.count(seed), 1u) << seed;
        const std::vector<std::string>& row = rows.at(seed);
        // From "v-%n-%s.bin": variant 1 is "v-1-1000.bin".
        const std::string file = "v-" + std::to_string(n) + "-" + seed + ".bin";
        EXPECT_EQ(row[1], file);
        const Bytes bytes = readBytes(dir.file(file));
        EXPECT_EQ(row[2], Sha256Of(bytes)) << file;
        // The direct check of the variant against what the report says.
        const int remainder = bytes.at(0) % 4;
        remainders.insert(remainder);
        // Remainder 1 makes the script exit 3. Remainder 3 kills it with SIGSEGV, so it has no
        // exit status and signal 11. Remainders 0 and 2 exit 0.
        EXPECT_EQ(row[3], remainder == 1 ? "3" : remainder == 3 ? "" : "0") << file;
        EXPECT_EQ(row[4], remainder == 3 ? "11" : "") << file;
        EXPECT_FALSE(row[5].empty());
        // Only remainders 1 and 3 are odd, so this counts exactly the variants the target fails
        // on.
        failures += remainder % 2;
    }
    EXPECT_EQ(remainders.size(), 4u) << "fifty seeds reach every case of the target";
    EXPECT_NE(outcome.err.find("50 variants, " + std::to_string(failures) + " failed"), std::string::npos) << outcome.err;
}

// Each run is made twenty times under the default --keep, and every third row's command is run
// again on its own.
TEST_F(BatchCampaign, AReportLineMakesItsVariantAgainAndOnlyFailuresAreKeptByDefault) {
    const struct {
        const char* name;
        std::vector<std::string> run;
    } runs[] = {
        {"random", random},
        // The seed chooses the positions here, and the profile is part of the run.
        {"swap, one in 3, a profile", {"game.bin", "--pattern", "swap", "--one-in", "3", "--end", "10", "--profile", "auto"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // Emptied before each run, so files kept by the previous run are not counted as this
        // one's.
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        std::vector<std::string> arguments = run.run;
        // "7:26" is seeds 7 to 26 inclusive, which is the twenty rows checked below.
        arguments.insert(arguments.end(), {"--seed", "7:26", "-o", "out/%s.bin", "--exec", "sh target.sh %f"});
        const auto outcome = RunScript(dir, BatchCommand(arguments) + " > report.tsv");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err.find("seed "), std::string::npos) << "a seed given is not told";
        const auto rows = Rows(TextOf(dir.file("report.tsv")));
        ASSERT_EQ(rows.size(), 20u);
        std::set<std::string> kept;
        for (const auto& entry : fs::directory_iterator(dir.file("out")))
            kept.insert("out/" + entry.path().filename().string());
        std::set<std::string> digests;
        int replayed = 0;
        for (const auto& [seed, row] : rows) {
            // Anything other than "0" is a failure: an exit status of 3 or an empty status after a
            // signal.
            const bool failed = row[3] != "0";
            // Without --keep, a variant stays on disk exactly when the target failed on it.
            EXPECT_EQ(kept.count(row[1]), failed ? 1u : 0u) << row[1];
            digests.insert(row[2]);
            // Every third line is made again by its own command, into its own name.
            if (std::stoi(seed) % 3 != 0) continue;
            const std::string command = row[6];
            ASSERT_EQ(command.rfind("kestrel-batch ", 0), 0u) << command;
            // Runs the rest of the report's command line with the program named by $KB in place of
            // the word kestrel-batch.
            const auto again = RunScript(dir, "\"$KB\"" + command.substr(std::string("kestrel-batch").size()));
            ASSERT_EQ(again.status, 0) << command << "\n" << again.err;
            // The replay writes to the row's own name, so the digest is that of the new file,
            // whether or not the campaign kept one there.
            EXPECT_EQ(Sha256Of(readBytes(dir.file(row[1]))), row[2]) << command;
            ++replayed;
        }
        EXPECT_EQ(replayed, 6);
        // Twenty seeds must give more than ten different images.
        EXPECT_GT(digests.size(), 10u) << "the seeds make different variants";
    }
}

// The target starts a background sleep, writes that child's pid beside the variant and waits, so
// only killing the whole process group ends the sleep before its 30 seconds.
TEST_F(BatchCampaign, ATargetPastItsTimeIsEndedWithItsWholeGroup) {
    std::vector<std::string> arguments = random;
    arguments.insert(arguments.end(), {"--count", "2", "--seed", "1", "-o", "v-%n.bin", "--exec",
                                       "sh -c 'sleep 30 & echo $! > %f.child; wait'", "--timeout", "0.3"});
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto rows = Rows(outcome.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [seed, row] : rows) {
        // A time-out is reported in the exit_status column, with no signal.
        EXPECT_EQ(row[3], "timeout") << seed;
        EXPECT_EQ(row[4], "") << seed;
        EXPECT_TRUE(fs::exists(dir.file(row[1]))) << "a time-out is a failure, kept";
        const std::string child = TextOf(dir.file(row[1] + ".child"));
        ASSERT_FALSE(child.empty());
        // Ended, or ended and not yet reaped by whoever inherited it.
        const auto state = RunScript(dir, "awk '{ print $3 }' /proc/" + child.substr(0, child.find('\n')) + "/stat");
        EXPECT_TRUE(state.out.empty() || state.out == "Z\n") << "the target's own child was ended too: " << state.out;
    }
}

// Two hundred targets of 0.2 seconds each on two jobs need about 20 seconds, so the interrupt at
// 1.5 seconds falls mid-campaign.
TEST_F(BatchCampaign, AnInterruptionLeavesAWholeReportAndNoTemporaries) {
    std::vector<std::string> arguments = random;
    arguments.insert(arguments.end(), {"--count", "200", "--seed", "1", "-o", "v-%n.bin", "--exec", "sleep 0.2",
                                       "--keep", "all", "--report", "report.tsv", "--jobs", "2"});
    // Job control keeps SIGINT for the background program, as at a terminal.
    const auto outcome =
        RunScript(dir, "set -m; " + BatchCommand(arguments) + " & pid=$!; sleep 1.5; kill -INT $pid; wait $pid; echo $?");
    // 130 is 128 + 2, the number of SIGINT.
    EXPECT_EQ(outcome.out, "130\n") << outcome.err;
    EXPECT_NE(outcome.err.find("stopped after "), std::string::npos) << outcome.err;
    const std::string report = TextOf(dir.file("report.tsv"));
    ASSERT_FALSE(report.empty());
    // A report cut off mid-line would not end with a newline.
    EXPECT_EQ(report.back(), '\n') << "no half line";
    const auto rows = Rows(report);
    EXPECT_GT(rows.size(), 0u);
    EXPECT_LT(rows.size(), 200u);
    std::set<std::string> reported;
    for (const auto& [seed, row] : rows) reported.insert(row[1]);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // ".kestrel-" marks the campaign's temporary files, and none may survive the interrupt.
        EXPECT_EQ(name.find(".kestrel-"), std::string::npos) << "a temporary file stayed: " << name;
        // Every variant left on disk must have a row: no file is kept without being reported.
        if (name.rfind("v-", 0) == 0) {
            EXPECT_EQ(reported.count(name), 1u) << "a variant the report does not name: " << name;
        }
    }
}

// Variant 1 cannot be written (a folder has its name) and stops the
// campaign at once, while variant 2, of a larger image, is still being
// made: the older file named as variant 2, which the campaign never
// replaced, stays as it was.
TEST_F(BatchCampaign, AStoppedCampaignRemovesOnlyTheFilesItWrote) {
    // 8 << 20 is 8 MiB, enough to make writing variant 2 slow compared with the failure of variant
    // 1.
    Bytes image(8 << 20);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 % 251);
    writeBytes(dir.file("big.bin"), image);
    // A folder named as variant 1's OUTPUT, so writing that variant fails.
    fs::create_directory(dir.file("v-1.bin"));
    const Bytes old = Text("an earlier campaign's failure");
    writeBytes(dir.file("v-2.bin"), old);
    const auto outcome = RunScript(dir, BatchCommand({"big.bin", "--pattern", "random", "--seed", "1", "--count", "2",
                                                      "-o", "v-%n.bin", "--jobs", "2", "--report", "report.tsv"}));
    // Status 2, with the single line below as everything on stderr.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "kestrel-batch: cannot write OUTPUT \"v-1.bin\": it is a folder, not a "
                           "regular file\n");
    const auto rows = Rows(TextOf(dir.file("report.tsv")));
    // Should variant 2 have been done before the failure was seen, it is
    // the campaign's own, reported.
    if (rows.empty()) {
        EXPECT_EQ(readBytes(dir.file("v-2.bin")), old);
    } else {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.begin()->second[2], Sha256Of(readBytes(dir.file("v-2.bin"))));
    }
    // The stopped campaign leaves no temporary file behind either.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".kestrel-"), std::string::npos) << entry.path();
}

// No --seed is given, so each run draws its seed and prints it.
TEST_F(BatchCampaign, AReportFileGetsOneHeaderAndALaterCampaignAppendsItsLines) {
    std::vector<std::string> arguments = random;
    arguments.insert(arguments.end(), {"--count", "2", "-o", "v-%n.bin", "--report", "report.tsv"});
    ASSERT_EQ(RunScript(dir, BatchCommand(arguments)).status, 0);
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.err.find("kestrel-batch: seed "), std::string::npos) << "a drawn seed is told";
    const std::vector<std::string> lines = Lines(TextOf(dir.file("report.tsv")));
    // One header, two rows from the first run and two from the second.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("seed\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("seed\t", 0), std::string::npos) << "one header only";
}

TEST_F(BatchCampaign, AVariantNamedLikeAnOptionReachesTheTargetAsAFile) {
    // cat takes a bare "-x-1.bin" for its options and fails.
    std::vector<std::string> arguments = random;
    arguments.insert(arguments.end(), {"--count", "2", "--seed", "1", "-o", "-x-%n.bin", "--exec", "cat %f", "--keep", "all"});
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto rows = Rows(outcome.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [seed, row] : rows) {
        // With --seed 1 and two variants, the seeds are 1 and 2, the same as the variant numbers,
        // so "-x-" + seed is also "-x-%n.bin".
        EXPECT_EQ(row[1], "-x-" + seed + ".bin") << "the report names the file as OUTPUT does";
        // Exit 0 shows cat was given a name it opened as a file rather than one it took as
        // options.
        EXPECT_EQ(row[3], "0") << row[1];
        EXPECT_TRUE(fs::exists(dir.file(row[1])));
    }
    EXPECT_NE(outcome.err.find("2 variants, 0 failed"), std::string::npos) << outcome.err;
}

TEST_F(BatchCampaign, OneVariantIsToldAsOne) {
    std::vector<std::string> arguments = random;
    // "4:4" is a single seed, so the campaign makes one variant.
    arguments.insert(arguments.end(), {"--seed", "4:4", "-o", "v-%n.bin"});
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The summary uses the singular for one variant.
    EXPECT_EQ(outcome.err, "kestrel-batch: 1 variant, 0 failed\n");
}

TEST_F(BatchCampaign, ATargetThatCannotRunIsRefusedBeforeAnyVariant) {
    std::vector<std::string> arguments = random;
    // A program that cannot be found must be refused with status 2 before any variant file exists.
    arguments.insert(arguments.end(), {"--count", "3", "-o", "v-%n.bin", "--exec", "no-such-program-here %f"});
    const auto outcome = RunScript(dir, BatchCommand(arguments));
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err,
              "kestrel-batch: --exec: cannot run \"no-such-program-here\": no such program, or not one that may be run\n");
    EXPECT_FALSE(fs::exists(dir.file("v-1.bin")));
}

}  // namespace
