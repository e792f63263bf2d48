/*
 * Checks where recovery copies may be kept and how their folders are made. RecoveryPlaces is read
 * with XDG_STATE_HOME, XDG_CACHE_HOME and HOME set per case. It must list the state place, then
 * the cache place, then a per-user folder under /var/tmp, and it must create nothing while doing
 * so. A second table plants links, files or a foreign owner at the state place. It expects that
 * place to be dropped from the list and MakeRecoveryFolder to refuse it, while the next place's
 * folder is still made owner-only.
 */
#include "RecoveryPlaces.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempDir;

// The shared place carries the effective user id, so each user has a separate folder: uid 1000
// gives /var/tmp/kestrel-1000.
const std::string kSharedPlace = "/var/tmp/kestrel-" + std::to_string(::geteuid());

// Builds the expected place for a folder: its recovery subfolder first, then its kept subfolder,
// in the order RecoveryPlace's fields are initialised.
RecoveryPlace PlaceIn(const std::string& own) { return {own + "/recovery", own + "/kept"}; }

TEST(RecoveryPlaces, StateThenCacheThenVarTmp) {
    TempDir dir;
    struct Case {
        std::string state, cache, home;
        std::vector<RecoveryPlace> expected;
    };
    const std::string home = dir.file("home");
    // The second case shows an empty state variable and a relative cache variable both treated as
    // unset, each falling back under HOME; the third, with HOME empty as well, leaves only the
    // /var/tmp place.
    const Case cases[] = {
        {dir.file("s"), dir.file("c"), home,
         {PlaceIn(dir.file("s/Kestrel")), PlaceIn(dir.file("c/Kestrel")), PlaceIn(kSharedPlace)}},
        {"", "relative", home,
         {PlaceIn(home + "/.local/state/Kestrel"), PlaceIn(home + "/.cache/Kestrel"), PlaceIn(kSharedPlace)}},
        // No home at all: /var/tmp still takes the copy.
        {"", "", "", {PlaceIn(kSharedPlace)}},
    };
    for (const Case& c : cases) {
        // A fresh ScopedEnvironment for each case, so the variables go back after every iteration.
        ScopedEnvironment environment;
        environment.set("XDG_STATE_HOME", c.state);
        environment.set("XDG_CACHE_HOME", c.cache);
        environment.set("HOME", c.home);
        EXPECT_EQ(RecoveryPlaces(), c.expected) << c.state << " " << c.cache << " " << c.home;
        // The first case's state folder is still absent after every listing: RecoveryPlaces only
        // computes paths.
        EXPECT_FALSE(fs::exists(dir.file("s"))) << "nothing is created";
    }
}

// What stands under a place's name but is not a folder of this user's own is
// never read or written: not listed, and no recovery folder is made in it.
TEST(RecoveryPlaces, WhatIsNotTheUsersOwnFolderIsRefused) {
    struct Case {
        const char* name;
        // plant puts something at the state place's Kestrel path; elsewhere is a folder outside
        // that path which a link can point to.
        std::function<void(const std::string& own, const std::string& elsewhere)> plant;
    };
    std::vector<Case> cases = {
        {"a link to a folder of the user's", [](const std::string& own, const std::string& elsewhere) {
             fs::create_directories(elsewhere);
             // The state place itself becomes a link to a real folder of the same user, and even
             // that is refused.
             fs::create_directory_symlink(elsewhere, own);
         }},
        {"a file", [](const std::string& own, const std::string&) { testing::writeBytes(own, {1}); }},
        {"a link as the recovery folder", [](const std::string& own, const std::string& elsewhere) {
             fs::create_directories(elsewhere);
             fs::create_directories(own);
             fs::create_directory_symlink(elsewhere, own + "/recovery");
         }},
    };
    // Only root can give a folder to another user; CI runs as root.
    if (::geteuid() == 0)
        cases.push_back({"another user's folder", [](const std::string& own, const std::string&) {
                             fs::create_directories(own);
                             // As root, the folder is handed to user and group 65534, so it exists
                             // and is a folder but belongs to someone else.
                             ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
                         }});
    for (const Case& c : cases) {
        TempDir dir;
        const std::string elsewhere = dir.file("elsewhere");
        fs::create_directories(dir.file("state"));
        c.plant(dir.file("state/Kestrel"), elsewhere);
        ScopedEnvironment environment;
        environment.set("XDG_STATE_HOME", dir.file("state"));
        // The cache folder is never created here; a place that does not exist yet is still listed.
        environment.set("XDG_CACHE_HOME", dir.file("cache"));
        const std::vector<RecoveryPlace> places = RecoveryPlaces();
        // The state place is missing from the list entirely, so the cache place comes first.
        EXPECT_EQ(places.front(), PlaceIn(dir.file("cache/Kestrel"))) << c.name;

        EXPECT_FALSE(MakeRecoveryFolder(dir.file("state/Kestrel/recovery"))) << c.name;
        // Where a link pointed elsewhere, nothing may have been made through it.
        if (fs::exists(elsewhere)) {
            EXPECT_TRUE(fs::is_empty(elsewhere)) << c.name;
        }
        // symlink_status does not follow links, so a planted link counts as not being a folder; no
        // real recovery folder may appear under the refused place.
        EXPECT_FALSE(fs::is_directory(fs::symlink_status(dir.file("state/Kestrel/recovery")))) << c.name;
        EXPECT_TRUE(MakeRecoveryFolder(places.front().recoveryFolder)) << c.name;
        // The accepted recovery folder gets owner read, write and execute only, mode 0700.
        EXPECT_EQ(fs::status(places.front().recoveryFolder).permissions(), fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace kestrel
