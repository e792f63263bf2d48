// A signal that ends kestrel-batch while OUTPUT's temporary file exists
// removes that file first, and a signal the program was started ignoring
// stays ignored. Each case runs in a child process of its own, which makes
// its temporary file and then gets the signal at once.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "ImageFiles.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::batch::ReplacedOutput;
using kestrel::testing::TempDir;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(StopSignals, EveryEndingSignalRemovesTheTemporaryFile) {
    const struct {
        int signal;
        bool startedIgnoring;
    } cases[] = {
        {SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},  {SIGPIPE, false},
        {SIGALRM, false}, {SIGUSR1, false}, {SIGUSR2, false},
        {SIGHUP, true},   {SIGUSR1, true},  {SIGPIPE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(::strsignal(c.signal)) + (c.startedIgnoring ? ", started ignoring it" : ""));
        TempDir dir;
        const std::string output = dir.file("out.bin");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.startedIgnoring) std::signal(c.signal, SIG_IGN);
            bool made = false;
            {
                ReplacedOutput replaced(output);
                made = NamesIn(dir.path()).size() == 1;
                std::raise(c.signal);
            }
            // Reached only where the signal was ignored: the file went with
            // the object, as after a failed run.
            ::_exit(made ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.startedIgnoring) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        }
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{});
    }
}

// A run with --patch has OUTPUT's temporary file and the patch's open at
// once, or OUTPUT's alone once the patch's is gone: a signal then removes
// every one still open.
TEST(StopSignals, EveryOpenTemporaryFileGoesNotOnlyTheLatest) {
    const struct {
        const char* name;
        bool patchStillOpen;
    } cases[] = {
        {"OUTPUT's and the patch's open", true},
        {"OUTPUT's open after the patch's went", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplacedOutput output(dir.file("out.bin"));
            std::optional<ReplacedOutput> patch;
            patch.emplace(dir.file("run.bps"), "PATCH");
            if (!c.patchStillOpen) patch.reset();
            const bool made = NamesIn(dir.path()).size() == (c.patchStillOpen ? 2u : 1u);
            std::raise(SIGTERM);
            ::_exit(made ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{});
    }
}

}  // namespace
