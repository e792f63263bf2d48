/*
 * Checks how Kestrel's state and cache folders are found and how the state folder is made.
 * StateFolderPath and CacheFolderPath take the XDG variable when it holds an absolute path,
 * otherwise a folder under an absolute HOME. They return an empty string when neither is usable.
 * MakeStateFolder creates the folder with its parents, makes it owner-only and returns an empty
 * string when it cannot be made.
 */
#include "StateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempDir.h"

namespace kestrel {
namespace {

// Sets or clears one environment variable for the object's lifetime.
class ScopedVariable {
public:
    // A null value unsets the variable; any earlier value is kept so it can be restored.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the earlier value, or unsets the variable again if it had none.
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StateFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* state;
        const char* home;
        std::string expected;
    };
    // Empty and relative state variables count as unset; without an absolute HOME there is no
    // folder at all.
    const Case cases[] = {
        {"/s", "/h", "/s/Kestrel"},
        {nullptr, "/h", "/h/.local/state/Kestrel"},
        {"", "/h", "/h/.local/state/Kestrel"},
        {"relative/state", "/h", "/h/.local/state/Kestrel"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        ScopedVariable state("XDG_STATE_HOME", c.state);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(StateFolderPath(), c.expected) << (c.state ? c.state : "(unset)");
    }
}

TEST(StateFolder, IsMadePrivateAndIsEmptyWhenItCannotBe) {
    testing::TempDir dir;
    {
        // The two missing levels, deep and state, are made too.
        ScopedVariable state("XDG_STATE_HOME", dir.file("deep/state").c_str());
        EXPECT_EQ(MakeStateFolder(), dir.file("deep/state/Kestrel"));
        EXPECT_EQ(std::filesystem::status(dir.file("deep/state/Kestrel")).permissions(),
                  std::filesystem::perms::owner_all);
    }
    testing::writeBytes(dir.file("plain"), {1});
    // A file where the state folder should go gives an empty result rather than a failure.
    ScopedVariable state("XDG_STATE_HOME", dir.file("plain").c_str());
    EXPECT_EQ(MakeStateFolder(), "");
}

TEST(StateFolder, TheCacheFolderFollowsTheSameRules) {
    struct Case {
        const char* cache;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/c", "/h", "/c/Kestrel"},
        {nullptr, "/h", "/h/.cache/Kestrel"},
        {"relative/cache", "/h", "/h/.cache/Kestrel"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedVariable cache("XDG_CACHE_HOME", c.cache);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(CacheFolderPath(), c.expected) << (c.cache ? c.cache : "(unset)");
    }
}

// The run log asks for the folder at every run: a mode the user chose after
// the first time stands.
TEST(StateFolder, IsMadePrivateOnceAProcess) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    const std::string folder = dir.file("state/Kestrel");
    fs::create_directories(folder);
    // Adds group read and execute, giving mode 0750.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ScopedVariable state("XDG_STATE_HOME", dir.file("state").c_str());
    EXPECT_EQ(MakeStateFolder(), folder);
    // The first call tightens it to 0700.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The second call, for the same folder, leaves the 0750 set after the first call.
    EXPECT_EQ(MakeStateFolder(), folder);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

}  // namespace
}  // namespace kestrel
