// Two of a command's files that are one file under two names, through the
// real program: refused with one line and status 2 before anything is
// written, whether the names are new or the files exist; and two names that
// only look alike are not one file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BatchProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::Lines;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

class BatchClashes : public ::testing::Test {
protected:
    // Gives every clash case below a name that already exists to point at: links, hard links and
    // folders set up in advance.
    void SetUp() override {
        Bytes image(4096);
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
        writeBytes(dir.file("game.bin"), image);
        // Existing files with known bytes, which the snapshot shows were left as they were.
        for (const char* name : {"old.bps", "old-1.bin", "old-2.bin", "old-3.bin", "report.tsv"})
            writeBytes(dir.file(name), Bytes{1, 2, 3});
        fs::create_directories(dir.file("sub"));
        fs::create_directories(dir.file("a/b"));
        fs::create_directory_symlink("a/b", dir.file("link"));  // link/.. is a, not the folder link is in
        // hard.bps is the same file as old.bps under a second name.
        fs::create_hard_link(dir.file("old.bps"), dir.file("hard.bps"));
        fs::create_symlink("old.bps", dir.file("soft.bps"));
        // hard.tsv is the same file as old-2.bin, variant 2 of "old-%n.bin".
        fs::create_hard_link(dir.file("old-2.bin"), dir.file("hard.tsv"));
        fs::create_symlink("old-3.bin", dir.file("soft.tsv"));
        // Variant 1 of "points-%n.bin" is a link to REPORT.
        fs::create_symlink("report.tsv", dir.file("points-1.bin"));
        // Variant 2 of "g-%n.bin" is INPUT reached through a link.
        fs::create_symlink("game.bin", dir.file("g-2.bin"));
        for (const char* folder : {"d1", "d2", "e1"}) fs::create_directory(dir.file(folder));
        // d3 is d1, so variant 3 of "d%n/x.bin" is the same file as variant 1. e1 exists and e2
        // does not, so "e%n/x.bin" fails at variant 2.
        fs::create_directory_symlink("d1", dir.file("d3"));
    }

    // Every name below the folder, with a link's target or a file's bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> found;
        // The iterator does not descend into linked folders, so "link" and "d3" appear as links
        // rather than as copies of their targets.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = fs::relative(entry.path(), dir.path()).string();
            if (entry.is_symlink())
                found[name] = "-> " + fs::read_symlink(entry.path()).string();
            else if (entry.is_regular_file()) {
                const Bytes bytes = readBytes(entry.path().string());
                found[name] = std::string(bytes.begin(), bytes.end());
            } else {
                // Anything that is neither a link nor a regular file is recorded only as a folder.
                found[name] = "folder";
            }
        }
        return found;
    }

    TempDir dir;
    // The run every case adds its options to. Seed 1 is given, so no seed line is printed.
    const std::vector<std::string> run = {"game.bin", "--pattern", "random", "--one-byte", "--end", "8", "--seed", "1"};
};

TEST_F(BatchClashes, OneFileUnderTwoNamesIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* name;
        std::vector<std::string> more;
        const char* says;
    } cases[] = {
        // OUTPUT and PATCH, both new.
        {"OUTPUT ./x, PATCH x", {"-o", "./x.bps", "--patch", "x.bps"},
         "PATCH \"x.bps\" is OUTPUT \"./x.bps\" itself; choose another name for one of them"},
        {"OUTPUT sub/../y, PATCH y", {"-o", "sub/../y.bps", "--patch", "y.bps"}, "PATCH \"y.bps\" is OUTPUT \"sub/../y.bps\""},
        {"through a linked folder's ..", {"-o", "link/../y.bps", "--patch", "a/y.bps"},
         "PATCH \"a/y.bps\" is OUTPUT \"link/../y.bps\""},
        {"an absolute name and a relative one", {"-o", "y.bps", "--patch", "@/y.bps"}, "/y.bps\" is OUTPUT \"y.bps\" itself"},
        // OUTPUT and PATCH, existing.
        {"a hard link", {"-o", "old.bps", "--patch", "hard.bps"}, "PATCH \"hard.bps\" is OUTPUT \"old.bps\""},
        {"a link", {"-o", "soft.bps", "--patch", "sub/../old.bps"}, "PATCH \"sub/../old.bps\" is OUTPUT \"soft.bps\""},
        // INPUT and the others.
        {"OUTPUT is INPUT", {"-o", "./game.bin"}, "OUTPUT \"./game.bin\" is the INPUT file itself; INPUT is only read"},
        {"PATCH is INPUT", {"-o", "new.bin", "--patch", "sub/../game.bin", "--patch-format", "bps"},
         "PATCH \"sub/../game.bin\" is the INPUT file itself; INPUT is only read, choose another PATCH"},
        {"REPORT is INPUT", {"--count", "2", "-o", "v-%n.bin", "--report", "./game.bin"}, "is the INPUT file itself"},
        {"a variant is INPUT through a link", {"--count", "3", "-o", "g-%n.bin"},
         "OUTPUT \"g-2.bin\" (variant 2) is the INPUT file itself; INPUT is only read, choose another OUTPUT"},
        // REPORT and the variants, new and existing.
        {"REPORT a new variant", {"--count", "3", "-o", "v-%n.bin", "--report", "v-1.bin"},
         "OUTPUT \"v-1.bin\" (variant 1) is REPORT itself; choose another name for one of them"},
        {"REPORT ./ a new variant", {"--count", "3", "-o", "v-%n.bin", "--report", "./v-3.bin"},
         "OUTPUT \"v-3.bin\" (variant 3) is REPORT \"./v-3.bin\" itself"},
        {"REPORT a variant by its seed", {"--count", "3", "--seed", "100", "-o", "w-%s.bin", "--report", "sub/../w-101.bin"},
         "OUTPUT \"w-101.bin\" (variant 2) is REPORT \"sub/../w-101.bin\" itself"},
        {"a variant's folder named another way", {"--count", "3", "-o", "sub/../v-%n.bin", "--report", "v-2.bin"},
         "OUTPUT \"sub/../v-2.bin\" (variant 2) is REPORT \"v-2.bin\" itself"},
        {"REPORT a hard link of a variant", {"--count", "3", "-o", "old-%n.bin", "--report", "hard.tsv"},
         "OUTPUT \"old-2.bin\" (variant 2) is REPORT \"hard.tsv\" itself"},
        {"REPORT a link to a variant", {"--count", "3", "-o", "old-%n.bin", "--report", "soft.tsv"},
         "OUTPUT \"old-3.bin\" (variant 3) is REPORT \"soft.tsv\" itself"},
        {"a variant a link to REPORT", {"--count", "2", "-o", "points-%n.bin", "--report", "report.tsv"},
         "OUTPUT \"points-1.bin\" (variant 1) is REPORT \"report.tsv\" itself"},
        // Variants that are one another.
        {"two variants' folders one folder", {"--count", "3", "-o", "d%n/x.bin"},
         "OUTPUT \"d3/x.bin\" (variant 3) is OUTPUT \"d1/x.bin\" (variant 1) itself"},
        {"a variant's folder missing", {"--count", "3", "-o", "e%n/x.bin"},
         "cannot write OUTPUT \"e2/x.bin\": its folder \"e2\" does not exist"},
    };
    // Taken once: every case must leave the folder exactly as it was, so a case that wrote
    // anything would also fail every case after it.
    const auto before = Snapshot();
    for (const auto& c : cases) {
        std::vector<std::string> arguments = run;
        for (const std::string& word : c.more)
            arguments.push_back(word.starts_with('@') ? dir.path().string() + word.substr(1) : word);
        const auto outcome = RunScript(dir, BatchCommand(arguments));
        EXPECT_EQ(outcome.status, 2) << c.name << ": " << outcome.err;
        // A refusal is a single line of stderr, whatever the clash.
        EXPECT_EQ(Lines(outcome.err).size(), 1u) << c.name << ": " << outcome.err;
        // Each case's text only has to appear within the message, so a case can pin down the
        // wording that matters to it.
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.name;
        // "e2/x.bin" lies after variant 1, yet variant 1 must not have been written either: the
        // checks run before any variant does.
        EXPECT_EQ(Snapshot(), before) << c.name << ": nothing written, nothing removed";
    }
}

// Each case must succeed and make each of the files it lists as regular files.
TEST_F(BatchClashes, NamesThatOnlyLookAlikeAreTwoFiles) {
    const struct {
        const char* name;
        std::vector<std::string> more;
        // The files the run must leave as regular files.
        std::vector<const char*> made;
    } cases[] = {
        // link/.. is a, so these are a/y.bps and y.bps.
        {"through a linked folder's ..", {"-o", "link/../y.bps", "--patch", "y.bps"}, {"a/y.bps", "y.bps"}},
        {"REPORT past the last variant", {"--count", "3", "-o", "v-%n.bin", "--report", "v-4.bin"},
         {"v-1.bin", "v-3.bin", "v-4.bin"}},
        {"REPORT a variant of another seed", {"--count", "3", "--seed", "100", "-o", "w-%s.bin", "--report", "w-1.bin"},
         {"w-100.bin", "w-102.bin", "w-1.bin"}},
    };
    // These cases write files and no snapshot is compared, so what one case leaves does not affect
    // the next one's checks.
    for (const auto& c : cases) {
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const auto outcome = RunScript(dir, BatchCommand(arguments));
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        for (const char* made : c.made) EXPECT_TRUE(fs::is_regular_file(dir.file(made))) << c.name << ": " << made;
    }
}

}  // namespace
