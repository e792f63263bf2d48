// The real kestrel-batch under a limit on the size of the files it may
// write, as a full disk stops a write (and a full device for standard
// output): the write fails with a message and exit status 2, never a signal
// that ends the program; no temporary file stays; a run's OUTPUT and its
// patch are either both replaced or both left as they were; a report that
// could not take its header is not left empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "BatchProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

Bytes Image(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 % 251);
    return bytes;
}

TEST(FileSizeLimit, AWriteThatFailsLeavesEveryOldFileAndNoTemporary) {
    const struct {
        const char* name;
        int kibibytes;  // the limit; its messages go to a pipe, which it does not reach
        std::vector<std::string> arguments;
        const char* redirection;
        const char* says;
    } cases[] = {
        {"OUTPUT past the limit", 100, {"game.bin", "-o", "out.bin", "--pattern", "random", "--seed", "1"}, "",
         "kestrel-batch: cannot write OUTPUT \"out.bin\": File too large\n"},
        {"OUTPUT past the limit, its small patch within it", 100,
         {"game.bin", "-o", "out.bin", "--pattern", "random", "--seed", "1", "--end", "10", "--patch", "run.ips"}, "",
         "kestrel-batch: cannot write OUTPUT \"out.bin\": File too large\n"},
        {"the patch past the limit, OUTPUT within it", 64,
         {"small.bin", "-o", "out.bin", "--pattern", "random", "--seed", "1", "--patch", "run.bps"}, "",
         "kestrel-batch: cannot write PATCH \"run.bps\": File too large\n"},
        {"the image to a full device, its patch written", 1000,
         {"game.bin", "-o", "-", "--pattern", "random", "--seed", "1", "--end", "10", "--patch", "run.ips"},
         ">/dev/full", "kestrel-batch: cannot write OUTPUT (standard output): No space left on device\n"},
        {"a patch from --diff past the limit", 64, {"--diff", "game.bin", "small.bin", "--patch", "run.bps"}, "",
         "kestrel-batch: cannot write PATCH \"run.bps\": File too large\n"},
        {"a campaign's variant past the limit", 100,
         {"game.bin", "--pattern", "random", "--seed", "1", "--count", "2", "--jobs", "1", "-o", "v-%n.bin",
          "--report", "report.tsv"},
         "", "kestrel-batch: cannot write OUTPUT \"v-1.bin\": File too large\n"},
    };
    TempDir dir;
    writeBytes(dir.file("game.bin"), Image(200 * 1024));
    writeBytes(dir.file("small.bin"), Image(64 * 1024));
    const Bytes old{'o', 'l', 'd'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"out.bin", "run.ips", "run.bps"}) writeBytes(dir.file(name), old);
        fs::remove(dir.file("report.tsv"));
        std::set<std::string> before = NamesIn(dir.path());
        const auto outcome =
            RunScript(dir, "(ulimit -f " + std::to_string(c.kibibytes) + "; exec " + BatchCommand(c.arguments) + " " +
                               c.redirection + ") 2>&1 | cat >&2");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.says);
        // A campaign's report keeps its header, and no variant stays.
        if (std::string(c.name).find("campaign") != std::string::npos) {
            EXPECT_EQ(kestrel::testing::TextOf(dir.file("report.tsv")),
                      "seed\toutput\tsha256\texit_status\tsignal\tseconds\tcommand\n");
            before.insert("report.tsv");
        }
        EXPECT_EQ(NamesIn(dir.path()), before);
        for (const char* name : {"out.bin", "run.ips", "run.bps"}) EXPECT_EQ(readBytes(dir.file(name)), old) << name;
    }
}

// A new report that cannot take its header is removed, not left empty; one
// that was there keeps what it had.
TEST(FileSizeLimit, AReportWithoutRoomForItsHeaderIsNotLeftEmpty) {
    const struct {
        const char* name;
        bool existed;
    } cases[] = {{"a new report", false}, {"an empty report already there", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("game.bin"), Image(1024));
        if (c.existed) writeBytes(dir.file("report.tsv"), {});
        const auto outcome = RunScript(
            dir, "(ulimit -f 0; exec " +
                     BatchCommand({"game.bin", "--pattern", "random", "--seed", "1", "--count", "2", "-o", "v-%n.bin", "--report",
                                   "report.tsv"}) +
                     ") 2>&1 | cat >&2");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, "kestrel-batch: cannot write REPORT \"report.tsv\": File too large\n");
        EXPECT_EQ(fs::exists(dir.file("report.tsv")), c.existed);
        EXPECT_EQ(NamesIn(dir.path()).size(), c.existed ? 2u : 1u);
    }
}

}  // namespace
