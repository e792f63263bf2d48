// The real kestrel-batch stopped by a signal while it works: a campaign
// whose targets hang, and a run whose image waits on a full pipe. An ending
// signal stops either cleanly, with the signal's status: a whole report,
// no temporary file, no file it wrote and did not report, no target left
// running. A signal the program was started ignoring stays ignored, and a
// campaign killed outright still ends its targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BatchProcess.h"
#include "RunningBatch.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::HasEnded;
using kestrel::testing::Lines;
using kestrel::testing::readBytes;
using kestrel::testing::RunningBatch;
using kestrel::testing::TempDir;
using kestrel::testing::TextOf;
using kestrel::testing::WaitUntil;
using kestrel::testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::vector<pid_t> PidsIn(const std::string& path) {
    std::vector<pid_t> pids;
    std::istringstream in(TextOf(path));
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    return pids;
}

std::string Name(int signal, bool ignored) {
    return std::string(::strsignal(signal)) + (ignored ? ", started ignoring it" : "");
}

// Four variants, two at a time. The target passes variant 1 at once and
// hangs on 2 and 3 with a child of its own, each writing its process ids
// beside the variant; 4 passes, once it is reached. v-4.bin is an older
// file the campaign has not come to.
class CampaignStops : public ::testing::Test {
protected:
    void SetUp() override {
        Bytes image(1024);
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
        writeBytes(dir.file("game.bin"), image);
        writeBytes(dir.file("v-4.bin"), old);
    }
    std::vector<std::string> Campaign() const {
        return {"game.bin", "--pattern", "random", "--one-byte", "--start", "0", "--end", "8", "--count", "4",
                "--seed", "1", "-o", "v-%n.bin", "--jobs", "2", "--keep", "all", "--report", "report.tsv",
                "--exec",
                "sh -c 'echo $$ > %f.pid; case %f in *-2.bin|*-3.bin) sleep 30 & echo $! >> %f.pid; wait ;; esac'"};
    }
    // Both hanging targets have started their children.
    bool TargetsHang() const {
        return PidsIn(dir.file("v-2.bin.pid")).size() == 2 && PidsIn(dir.file("v-3.bin.pid")).size() == 2;
    }
    std::vector<pid_t> TargetProcesses() const {
        std::vector<pid_t> pids = PidsIn(dir.file("v-2.bin.pid"));
        for (pid_t pid : PidsIn(dir.file("v-3.bin.pid"))) pids.push_back(pid);
        return pids;
    }
    // The report's seeds, each row whole, its variant file holding what it says.
    std::vector<std::string> ReportedSeeds() const {
        const std::string report = TextOf(dir.file("report.tsv"));
        EXPECT_TRUE(!report.empty() && report.back() == '\n') << "no half line";
        const std::vector<std::string> lines = Lines(report);
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return {};
        EXPECT_EQ(lines[0], "seed\toutput\tsha256\texit_status\tsignal\tseconds\tcommand");
        std::vector<std::string> seeds;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
            seeds.push_back(line.substr(0, line.find('\t')));
        }
        return seeds;
    }
    void EndLeftovers() const {
        for (pid_t pid : TargetProcesses()) ::kill(pid, SIGKILL);
    }

    TempDir dir;
    const Bytes old{'o', 'l', 'd'};
};

TEST_F(CampaignStops, AnEndingSignalStopsTheCampaignCleanlyUnlessItWasIgnoredFromTheStart) {
    struct Case {
        int signal;
        bool ignored;
    };
    std::vector<Case> cases;
    for (int signal : EndingSignals) cases.push_back({signal, false});
    for (int signal : {SIGHUP, SIGUSR1, SIGPIPE}) cases.push_back({signal, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.signal, c.ignored));
        for (const std::string& name : NamesIn(dir.path()))
            if (name != "game.bin") fs::remove(dir.file(name));
        writeBytes(dir.file("v-4.bin"), old);

        RunningBatch campaign(dir.path().string(), Campaign(),
                              c.ignored ? std::vector<int>{c.signal} : std::vector<int>{});
        ASSERT_TRUE(WaitUntil([&] { return TargetsHang(); })) << campaign.errors();
        ASSERT_EQ(::kill(campaign.pid(), c.signal), 0);
        if (c.ignored) {
            // The signal went unseen: ending the hanging targets lets the
            // campaign finish, with them as failures.
            for (pid_t group : {PidsIn(dir.file("v-2.bin.pid"))[0], PidsIn(dir.file("v-3.bin.pid"))[0]})
                ::kill(-group, SIGKILL);
        }
        const int status = campaign.wait();
        EndLeftovers();
        const std::vector<std::string> seeds = ReportedSeeds();
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << campaign.errors();
            EXPECT_EQ(seeds.size(), 4u);
            EXPECT_NE(campaign.errors().find("4 variants, 2 failed"), std::string::npos) << campaign.errors();
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        EXPECT_EQ(campaign.errors(), "kestrel-batch: stopped after 1 of 4 variants\n");
        EXPECT_EQ(seeds, std::vector<std::string>{"1"});
        // Variant 1 is reported and kept; 2 and 3 were under way and are
        // gone, with no temporary file; 4 was never begun.
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"game.bin", "report.tsv", "v-1.bin", "v-1.bin.pid",
                                                              "v-2.bin.pid", "v-3.bin.pid", "v-4.bin"}));
        EXPECT_EQ(readBytes(dir.file("v-4.bin")), old);
        for (pid_t pid : TargetProcesses())
            EXPECT_TRUE(WaitUntil([pid] { return HasEnded(pid); })) << "target process " << pid << " still runs";
    }
}

TEST_F(CampaignStops, ACampaignKilledOutrightEndsItsTargetsAndTheirChildren) {
    RunningBatch campaign(dir.path().string(), Campaign());
    ASSERT_TRUE(WaitUntil([&] { return TargetsHang(); })) << campaign.errors();
    ASSERT_EQ(::kill(campaign.pid(), SIGKILL), 0);
    const int status = campaign.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<pid_t> targets = TargetProcesses();
    ASSERT_EQ(targets.size(), 4u);
    for (pid_t pid : targets)
        EXPECT_TRUE(WaitUntil([pid] { return HasEnded(pid); })) << "target process " << pid << " still runs";
    EndLeftovers();
    EXPECT_EQ(ReportedSeeds(), std::vector<std::string>{"1"});
}

// A single run writing its image to standard output, which nobody reads:
// it waits there, with its patch, if any, written whole but not in place.
TEST(RunStops, AnEndingSignalLeavesNoFileUnlessItWasIgnoredFromTheStart) {
    TempDir dir;
    Bytes image(256 * 1024);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 % 251);
    writeBytes(dir.file("game.bin"), image);
    struct Case {
        int signal;
        bool ignored;
        bool patch;
    };
    std::vector<Case> cases;
    for (bool patch : {false, true}) {
        for (int signal : EndingSignals) cases.push_back({signal, false, patch});
        for (int signal : {SIGHUP, SIGUSR2}) cases.push_back({signal, true, patch});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.signal, c.ignored) + (c.patch ? ", with --patch" : ""));
        fs::remove(dir.file("run.bps"));
        std::vector<std::string> arguments{"game.bin", "-o", "-", "--pattern", "random", "--seed", "5"};
        if (c.patch) arguments.insert(arguments.end(), {"--patch", "run.bps"});
        RunningBatch run(dir.path().string(), arguments, c.ignored ? std::vector<int>{c.signal} : std::vector<int>{});
        ASSERT_TRUE(WaitUntil([&] { return run.unreadOutput() >= 65536; })) << run.errors();
        ASSERT_EQ(::kill(run.pid(), c.signal), 0);
        const int status = run.wait();
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.errors();
            EXPECT_EQ(NamesIn(dir.path()), c.patch ? (std::set<std::string>{"game.bin", "run.bps"})
                                                   : std::set<std::string>{"game.bin"});
            continue;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        EXPECT_EQ(run.errors(), "");
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"game.bin"});
    }
}

}  // namespace
