// The variants' names against the other files, in-process: a campaign of a
// billion variants is checked by the few names that can spell another
// file's name, never walked one by one.
#include <gtest/gtest.h>

#include <string>

#include "ImageFiles.h"
#include "PathClashes.h"
#include "TempDir.h"

namespace {

using kestrel::batch::CampaignSeeds;
using kestrel::batch::FileError;
using kestrel::batch::RefuseVariantClashes;
using kestrel::testing::CurrentDirectory;
using kestrel::testing::TempDir;

TEST(PathClashes, ABillionVariantsAreCheckedByTheNamesTheyCanSpell) {
    TempDir dir;
    const CurrentDirectory inside(dir.path());
    const CampaignSeeds seeds{5, 1000000000};
    const struct {
        const char* pattern;
        const char* report;
        bool clash;
    } cases[] = {
        {"v-%n.bin", "v-1000000000.bin", true},  {"v-%n.bin", "v-1000000001.bin", false},
        {"v-%n.bin", "v-0.bin", false},          {"v-%n.bin", "v-01.bin", false},  // no number has a leading 0
        {"v-%s.bin", "v-5.bin", true},           {"v-%s.bin", "v-4.bin", false},
        {"v-%s.bin", "v-1000000004.bin", true},  {"v-%s.bin", "v-1000000005.bin", false},
        {"%n%n", "77", true},                    {"%n%n", "78", false},
        {"%n-%s", "3-7", true},                  {"%n-%s", "3-8", false},
        {"a%%%n", "a%12", true},                 {"v-%n.bin", "./v-12.bin", true},
        {"v-%n.bin", "w-12.bin", false},         {"v%n1", "v121", true},  // variant 12, then a 1
    };
    for (const auto& c : cases) {
        bool refused = false;
        try {
            RefuseVariantClashes(c.pattern, seeds, {{"REPORT", c.report}});
        } catch (const FileError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.clash) << c.pattern << " against " << c.report;
    }
}

}  // namespace
