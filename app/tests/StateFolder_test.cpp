/*
 * Checks that StateFolderPath appends Kestrel to an absolute XDG_STATE_HOME, or else to HOME's
 * .local/state, and is empty when neither is usable. It also checks that MakeStateFolder creates
 * missing parents, gives the folder owner-only permissions and returns empty when the path runs
 * through a plain file. ScopedVariable sets each case's environment and restores it afterwards.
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
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StateFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* state;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/Kestrel"},
        {nullptr, "/h", "/h/.local/state/Kestrel"},
        {"", "/h", "/h/.local/state/Kestrel"},
        {"relative/state", "/h", "/h/.local/state/Kestrel"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // These are made inside the loop, so each case's variables are restored before the next
        // case sets its own.
        ScopedVariable state("XDG_STATE_HOME", c.state);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(StateFolderPath(), c.expected) << (c.state ? c.state : "(unset)");
    }
}

TEST(StateFolder, IsMadePrivateAndIsEmptyWhenItCannotBe) {
    testing::TempDir dir;
    {
        ScopedVariable state("XDG_STATE_HOME", dir.file("deep/state").c_str());
        EXPECT_EQ(MakeStateFolder(), dir.file("deep/state/Kestrel"));
        EXPECT_EQ(std::filesystem::status(dir.file("deep/state/Kestrel")).permissions(),
                  std::filesystem::perms::owner_all);
    }
    // A regular file stands where the state folder's parent would be, so no folder can be made
    // under it.
    testing::writeBytes(dir.file("plain"), {1});
    ScopedVariable state("XDG_STATE_HOME", dir.file("plain").c_str());
    EXPECT_EQ(MakeStateFolder(), "");
}

}  // namespace
}  // namespace kestrel
