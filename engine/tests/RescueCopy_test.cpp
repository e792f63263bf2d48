/*
 * Checks how rescue copies are named and where they are written. RescueCopyName forms the stem,
 * then a blank or " (n)", then the tail, and can cut the name to MaxFileNameBytes.
 * WriteRescueCopyIn stores the bytes under the first candidate name that no directory entry of any
 * kind already occupies, and leaves every other entry untouched. When the operating system
 * refuses, the failure surfaces as a Failure carrying the system's own message. Each test works in
 * its own TempDir, using the helpers from TempDir.h to list, read and write its files.
 */
#include "RescueCopy.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "Failure.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::FilesBelow;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// The four bytes every Write stores; written copies are compared against this vector.
const std::vector<std::uint8_t> Original{1, 2, 3, 4};

// Writes Original into folder under stem plus ".SMC" with mode 0644 and returns the path
// WriteRescueCopyIn reports; fit defaults to Exact, so an over-long name fails instead of being
// cut.
std::string Write(const std::string& folder, const std::string& stemName, NameFit fit = NameFit::Exact) {
    return WriteRescueCopyIn(folder, stemName, ".SMC", Original.data(), Original.size(), fit, 0644);
}

TEST(RescueCopyName, TheOwnNameFirstThenNumberedNames) {
    const std::string longStem(251, 'x');  // "x...x.SMC" is a working file name of 255 bytes
    const std::string accented = std::string(249, 'a') + "\xC3\xA9";  // ends in a two-byte character
    // Worked rows: number 1 gives stem + " " + tail ("GAME .SMC"), higher numbers give stem + "
    // (n)" + tail. With Shorten, a 251-byte stem plus " .SMC" is cut to 250 bytes so the name
    // totals 255, and " (2).SMC" leaves 247. The accented stem is 251 bytes, so a cut at 250 would
    // split its final two-byte character and drops it whole to 249. When even the tail is too
    // long, the stem disappears and the tail is cut: " (2)." + 250 bytes = 255.
    const struct {
        std::string stem;
        std::string tail;
        int number;
        NameFit fit;
        std::string name;
    } cases[] = {
        {"GAME", ".SMC", 1, NameFit::Exact, "GAME .SMC"},
        {"GAME", ".SMC", 2, NameFit::Exact, "GAME (2).SMC"},
        {"GAME", ".SMC", 17, NameFit::Shorten, "GAME (17).SMC"},
        {"README", "", 1, NameFit::Exact, "README "},
        {"README", "", 3, NameFit::Exact, "README (3)"},
        {longStem, ".SMC", 1, NameFit::Exact, longStem + " .SMC"},  // over 255: beside it simply fails
        {longStem, ".SMC", 1, NameFit::Shorten, std::string(250, 'x') + " .SMC"},
        {longStem, ".SMC", 2, NameFit::Shorten, std::string(247, 'x') + " (2).SMC"},
        {accented, ".SMC", 2, NameFit::Shorten, std::string(247, 'a') + " (2).SMC"},  // never half a character
        {accented, ".SMC", 1, NameFit::Shorten, std::string(249, 'a') + " .SMC"},
        {"x", "." + std::string(254, 't'), 2, NameFit::Shorten, " (2)." + std::string(250, 't')},
    };
    for (const auto& c : cases) {
        const std::string name = RescueCopyName(c.stem, c.tail, c.number, c.fit);
        // The stream output names a failing row by its first eight stem bytes and its number,
        // since stems run to 255 bytes.
        EXPECT_EQ(name, c.name) << c.stem.substr(0, 8) << " " << c.number;
        // Only Shorten promises a fitting name; the Exact longStem row expects 251 + 5 = 256
        // bytes.
        if (c.fit == NameFit::Shorten) {
            EXPECT_LE(name.size(), MaxFileNameBytes);
        }
    }
}

// Every kind of entry already sitting at "GAME .SMC" (a file, a link to a file, a dangling link, a
// folder) must survive unchanged, and the copy must land at "GAME (2).SMC".
TEST(RescueCopy, AnythingAlreadyAtTheNameStaysAndTheCopyTakesTheNextFreeName) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> put;
    } cases[] = {
        {"an earlier rescue copy", [](const TempDir& d) { writeBytes(d.file("GAME .SMC"), {9, 9}); }},
        {"a link to a file outside",
         [](const TempDir& d) { ASSERT_EQ(::symlink(d.file("outside.bin").c_str(), d.file("GAME .SMC").c_str()), 0); }},
        {"a dangling link",
         [](const TempDir& d) { ASSERT_EQ(::symlink(d.file("nowhere").c_str(), d.file("GAME .SMC").c_str()), 0); }},
        {"a folder", [](const TempDir& d) { fs::create_directory(d.file("GAME .SMC")); }},
    };
    // A fresh TempDir per case, so no case sees another's entries.
    for (const auto& c : cases) {
        TempDir dir;
        // outside.bin is the links' target; its unchanged bytes afterwards show that the write
        // never went through a link.
        writeBytes(dir.file("outside.bin"), {7, 7, 7});
        c.put(dir);
        // Snapshot of every path in the folder, compared after the write with only the new copy
        // removed.
        const auto before = FilesBelow(dir.path());

        EXPECT_EQ(Write(dir.path().string(), "GAME"), dir.file("GAME (2).SMC")) << c.what;

        EXPECT_EQ(readBytes(dir.file("GAME (2).SMC")), Original) << c.what;
        auto after = FilesBelow(dir.path());
        after.erase(dir.file("GAME (2).SMC"));
        EXPECT_EQ(after, before) << c.what << ": nothing else appeared or went";
        EXPECT_EQ(readBytes(dir.file("outside.bin")), (std::vector<std::uint8_t>{7, 7, 7})) << c.what;
        // Following the dangling link would have created "nowhere"; it must still not exist.
        EXPECT_FALSE(fs::exists(dir.file("nowhere"))) << c.what;
    }
}

TEST(RescueCopy, TakenNamesAreSkippedUntilAFreeOne) {
    TempDir dir;
    writeBytes(dir.file("GAME .SMC"), {1});
    writeBytes(dir.file("GAME (2).SMC"), {2});
    writeBytes(dir.file("GAME (4).SMC"), {4});
    // The name without a number and (2) are taken, so (3) is the first gap; the next call finds 3
    // taken as well and skips the occupied 4, ending at 5.
    EXPECT_EQ(Write(dir.path().string(), "GAME"), dir.file("GAME (3).SMC"));
    EXPECT_EQ(Write(dir.path().string(), "GAME"), dir.file("GAME (5).SMC"));
    // A taken name is never overwritten: the earlier (2) keeps its byte.
    EXPECT_EQ(readBytes(dir.file("GAME (2).SMC")), (std::vector<std::uint8_t>{2}));
}

TEST(RescueCopy, AFolderThatCannotTakeTheFileFailsWithTheSystemsWords) {
    TempDir dir;
    writeBytes(dir.file("plain"), {1});
    const struct {
        std::string folder;
        std::string stem;
        const char* description;
    } cases[] = {
        {dir.file("missing"), "GAME", "No such file or directory"},
        {dir.file("plain"), "GAME", "Not a directory"},
        {dir.path().string(), std::string(251, 'x'), "File name too long"},
    };
    // Each case must throw a Failure whose description is exactly the system's message for the
    // refused call, not text made up by the library.
    for (const auto& c : cases) {
        try {
            Write(c.folder, c.stem);
            // Reaching this line means nothing was thrown; the case is marked failed and the loop
            // goes on.
            ADD_FAILURE() << c.description << ": written";
        } catch (const Failure& f) {
            EXPECT_EQ(f.description(), c.description);
        }
    }
    // None of the failed attempts left anything behind in the folder, not even a partial file.
    EXPECT_EQ(FilesBelow(dir.path()), std::set<std::string>{dir.file("plain")});
    // Shortened, the long name fits.
    EXPECT_EQ(Write(dir.path().string(), std::string(251, 'x'), NameFit::Shorten),
              dir.file(std::string(250, 'x') + " .SMC"));
}

}  // namespace
}  // namespace kestrel
