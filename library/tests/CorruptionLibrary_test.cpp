/*
 * Tests for kept corruptions. Keeping one writes a BPS patch and a JSON side file into a folder.
 * Both are named from the ROM's file name and the keep time. Listing picks out the records whose
 * base digest matches and returns them oldest first, together with a reason for each file it
 * cannot read. Applying, renaming and deleting then work on a listed record. The fixture fixes the
 * time zone to UTC and builds a 5000-byte base image and a working copy five bytes away from it. A
 * keep that fails must leave no file behind.
 */
#include "CorruptionLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "Failure.h"
#include "ImageSha256.h"
#include "PatchErrors.h"
#include "RunLog.h"
#include "TempDir.h"
#include "Xoshiro256pp.h"

namespace kestrel {
namespace {

using testing::FilesBelow;
using testing::TempDir;
namespace fs = std::filesystem;

// Every keep is given this time, and a few tests add to it, so the names and ordering never depend
// on the clock.
constexpr std::time_t When = 1000000000;  // 2001-09-09 01:46:40 UTC

// Bytes that are the same for the same seed. Each one is a draw from the generator, cast down to a
// byte, so seeds 1, 2 and 3 give images unlike each other.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint64_t seed) {
    Xoshiro256pp random = Xoshiro256pp::FromSeed(seed);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Inverts the byte at each position, so a listed byte always differs afterwards (0x5A becomes
// 0xA5). Listing a position twice inverts it back. Each position must be below bytes.size().
std::vector<std::uint8_t> WithChangesAt(std::vector<std::uint8_t> bytes, std::initializer_list<std::size_t> at) {
    for (std::size_t a : at) bytes[a] = static_cast<std::uint8_t>(~bytes[a]);
    return bytes;
}

// The hex digest that keeps are filed under and that listing filters on.
std::string Digest(const std::vector<std::uint8_t>& bytes) { return ImageSha256(bytes.data(), bytes.size()); }

// The local time as UTC while the test runs, so that names made of it are known.
class CorruptionLibrary : public ::testing::Test {
protected:
    // The keep time is turned into names through the local time. Setting TZ to UTC and calling
    // tzset makes 1000000000 come out as 20010909-014640.
    void SetUp() override {
        // TZ is remembered only if it was set. Otherwise the teardown unsets it instead of leaving
        // UTC behind for later tests.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Calling tzset again makes the restored TZ take effect for the rest of the process.
    void TearDown() override {
        savedTz_ ? ::setenv("TZ", savedTz_->c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }

    // Members are built in declaration order. temp must come before folder, which is a path inside
    // it that no test creates by hand.
    TempDir temp;
    const std::string folder = temp.file("corruptions");
    const std::vector<std::uint8_t> base = Noise(5000, 1);
    // Differs from base at the first byte, the last byte (4999) and the three adjacent bytes 17 to
    // 19. The patch between the two is small and covers both ends of the image.
    const std::vector<std::uint8_t> working = WithChangesAt(base, {0, 17, 18, 19, 4999});

private:
    // Empty when TZ was unset at SetUp.
    std::optional<std::string> savedTz_;
};

// One keep, traced through its file names, record fields, permissions, listing and apply.
TEST_F(CorruptionLibrary, KeptIsListedForItsBaseImageAndAppliesToIt) {
    KeptCorruptionRecord asked;
    asked.batchCommand = "kestrel-batch --pattern random --seed 3 /roms/GAME.SMC -o /roms/GAME.run-1.SMC";
    // "GAME.SMC" is the last part of the ROM path. The names below take it together with the UTC
    // form of When.
    const KeptCorruption kept = KeepCorruption(folder, base, working, asked, "/roms/GAME.SMC", When);

    EXPECT_EQ(kept.patchPath, folder + "/GAME.SMC.corruption-20010909-014640.bps");
    EXPECT_EQ(kept.recordPath, folder + "/GAME.SMC.corruption-20010909-014640.json");
    EXPECT_EQ(kept.record.name, "GAME.SMC 2001-09-09 01:46:40");
    EXPECT_EQ(kept.record.baseSha256, Digest(base));
    EXPECT_EQ(kept.record.kept, LocalTimeText(When));
    EXPECT_EQ(kept.record.batchCommand, asked.batchCommand);
    // The folder, the patch and the side file are the only entries, so nothing temporary is left.
    EXPECT_EQ(FilesBelow(temp.path()), (std::set<std::string>{folder, kept.patchPath, kept.recordPath}));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Only the owner may open the folder, and only the owner may read or write the side file.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(kept.recordPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const KeptCorruptionListing listing = ListKeptCorruptions(folder, Digest(base));
    ASSERT_EQ(listing.kept.size(), 1u);
    EXPECT_EQ(listing.kept[0].record, kept.record);
    EXPECT_EQ(listing.kept[0].patchPath, kept.patchPath);
    EXPECT_TRUE(listing.unreadable.empty());
    // Listing is by base digest, so the working image's digest finds nothing.
    EXPECT_TRUE(ListKeptCorruptions(folder, Digest(working)).kept.empty());

    EXPECT_EQ(ApplyKeptCorruption(listing.kept[0], base), working);
    // The patch carries the base's CRC32, so applying it to the working image is refused rather
    // than giving a wrong image.
    EXPECT_THROW(ApplyKeptCorruption(listing.kept[0], working), patch::PatchRefused);
}

// The keeps are made out of time order, and two of them fall in the same second. The listing must
// still come out by keep time.
TEST_F(CorruptionLibrary, KeptInOneSecondGetNamesOfTheirOwnAndListOldestFirst) {
    KeptCorruptionRecord named;
    named.name = "the sprites";
    const KeptCorruption later = KeepCorruption(folder, base, working, named, "/roms/GAME.SMC", When + 60);
    // An empty record gets the default name, as in the first test.
    const KeptCorruption first = KeepCorruption(folder, base, WithChangesAt(base, {1}), {}, "/roms/GAME.SMC", When);
    const KeptCorruption second = KeepCorruption(folder, base, WithChangesAt(base, {2}), {}, "/roms/GAME.SMC", When);
    // The second keep in a second gets "-2" added to its stem instead of overwriting the first.
    EXPECT_EQ(second.patchPath, folder + "/GAME.SMC.corruption-20010909-014640-2.bps");
    EXPECT_EQ(later.record.name, "the sprites");

    const KeptCorruptionListing listing = ListKeptCorruptions(folder, Digest(base));
    ASSERT_EQ(listing.kept.size(), 3u);
    // first and second share a second, and first was kept before second, so it is listed ahead of
    // it.
    EXPECT_EQ(listing.kept[0].recordPath, first.recordPath);
    EXPECT_EQ(listing.kept[1].recordPath, second.recordPath);
    EXPECT_EQ(listing.kept[2].recordPath, later.recordPath);
    EXPECT_EQ(ApplyKeptCorruption(listing.kept[1], base), WithChangesAt(base, {2}));
}

// Rename and delete act on disk and on the record in memory together.
TEST_F(CorruptionLibrary, RenameRewritesTheSideFileAndDeleteRemovesBothFiles) {
    KeptCorruption kept = KeepCorruption(folder, base, working, {}, "/roms/GAME.SMC", When);
    RenameKeptCorruption(kept, "wobbly floor");
    EXPECT_EQ(kept.record.name, "wobbly floor");
    EXPECT_EQ(ReadKeptCorruption(kept.recordPath).record, kept.record);

    // Each blank name is refused, and the side file and the in-memory record both keep the last
    // good name.
    for (const std::string blank : {"", " ", "  \t ", "\n", "\xC2\xA0\xE3\x80\x80"}) {  // no-break and ideographic spaces
        EXPECT_THROW(RenameKeptCorruption(kept, blank), Failure) << "\"" << blank << "\"";
        EXPECT_EQ(ReadKeptCorruption(kept.recordPath).record.name, "wobbly floor");
        EXPECT_EQ(kept.record.name, "wobbly floor");
    }
    RenameKeptCorruption(kept, "  spaced  ");
    EXPECT_EQ(kept.record.name, "  spaced  ") << "a name is kept as typed";
    RenameKeptCorruption(kept, "wobbly floor");

    // Both files go, and the folder stays behind.
    DeleteKeptCorruption(kept);
    EXPECT_EQ(FilesBelow(temp.path()), (std::set<std::string>{folder}));
    // A second delete fails because the side file is gone.
    EXPECT_THROW(DeleteKeptCorruption(kept), Failure);

    // A patch that is gone already is no failure of the delete.
    const KeptCorruption again = KeepCorruption(folder, base, working, {}, "/roms/GAME.SMC", When);
    // Only the patch is removed, so the delete finds its side file but no patch.
    fs::remove(again.patchPath);
    EXPECT_NO_THROW(DeleteKeptCorruption(again));
    EXPECT_EQ(FilesBelow(temp.path()), (std::set<std::string>{folder}));
}

// Creates or truncates path. The stream is a temporary, so the file is closed at the end of the
// statement.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(CorruptionLibrary, WhatCannotBeReadIsListedWithItsReason) {
    const KeptCorruption good = KeepCorruption(folder, base, working, {}, "/roms/GAME.SMC", When);
    std::stringstream goodText;
    // A valid record for base, so in the cases below only the file's kind or its partner can be
    // wrong.
    goodText << std::ifstream(good.recordPath).rdbuf();
    // A second stem beside the good keep. Each case breaks this pair in one way and must not hide
    // the good one.
    const std::string stem = folder + "/OTHER.corruption-1";
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::string reason;  // after the side file's quoted path and ": "
    } cases[] = {
        {"side file without patch", [&] { WriteText(stem + ".json", goodText.str()); },
         "its patch \"" + stem + ".bps\" is missing"},
        {"patch is a folder",
         [&] {
             WriteText(stem + ".json", goodText.str());
             fs::create_directory(stem + ".bps");
         },
         "its patch \"" + stem + ".bps\" is a folder, not a regular file"},
        {"side file is a folder", [&] { fs::create_directory(stem + ".json"); }, "Is a directory"},
        {"side file is a link",
         [&] { fs::create_symlink(good.recordPath, stem + ".json"); }, "it is a link, not a regular file"},
        {"malformed side file",
         [&] {
             // Valid JSON with a matching patch, so the only fault left is the missing name field.
             WriteText(stem + ".json", "{\"version\": 1}");
             fs::copy_file(good.patchPath, stem + ".bps");
         },
         "\"name\" is missing"},
    };
    // Each case must make ReadKeptCorruption throw with the exact text. The listing must then give
    // the same text while still returning the good keep.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        try {
            ReadKeptCorruption(stem + ".json");
            ADD_FAILURE() << "read";
        } catch (const KeptCorruptionUnreadable& unreadable) {
            EXPECT_EQ(std::string(unreadable.what()), "\"" + stem + ".json\": " + c.reason);
        }
        const KeptCorruptionListing listing = ListKeptCorruptions(folder, Digest(base));
        ASSERT_EQ(listing.kept.size(), 1u);
        EXPECT_EQ(listing.kept[0].recordPath, good.recordPath);
        EXPECT_EQ(listing.unreadable, std::vector<std::string>{"\"" + stem + ".json\": " + c.reason});
        // remove_all also takes away the folders two of the cases create, so each case starts from
        // the good keep alone.
        fs::remove_all(stem + ".json");
        fs::remove_all(stem + ".bps");
    }
    // Neither a patch alone (a keep that did not finish) nor a file being
    // written is listed at all.
    fs::copy_file(good.patchPath, stem + ".bps");
    // Names that begin with a dot, such as a file still being written, are skipped without a
    // reason.
    WriteText(folder + "/.GAME.corruption.json.tmp", "{");
    WriteText(folder + "/.hidden.json", "{");
    const KeptCorruptionListing listing = ListKeptCorruptions(folder, Digest(base));
    EXPECT_EQ(listing.kept.size(), 1u);
    EXPECT_TRUE(listing.unreadable.empty());
}

// Listing a folder that does not exist is an empty result. Keeping into a folder it cannot use is
// a failure that creates nothing.
TEST_F(CorruptionLibrary, AFolderThatCannotHoldThemFailsAndLeavesNothing) {
    EXPECT_TRUE(ListKeptCorruptions(folder, Digest(base)).kept.empty()) << "no folder yet: nothing kept";
    EXPECT_FALSE(fs::exists(folder)) << "listing makes no folder";

    // An empty path, a path whose parent does not exist, and a path that is a regular file.
    const struct { const char* name; std::string folder; } cases[] = {
        {"no state folder", ""},
        {"through a missing folder", temp.file("missing/corruptions")},
        {"a file where the folder should be", temp.file("a-file")},
    };
    // Written before the loop, so the expected set of files below holds the same entry for every
    // case.
    WriteText(temp.file("a-file"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(KeepCorruption(c.folder, base, working, {}, "/roms/GAME.SMC", When), Failure);
        // No keep may create the folder, its missing parent or any file.
        EXPECT_EQ(FilesBelow(temp.path()), (std::set<std::string>{temp.file("a-file")}));
    }
    // Unlike a missing folder, a file in the folder's place is a failure when listing too.
    EXPECT_THROW(ListKeptCorruptions(temp.file("a-file"), Digest(base)), Failure);
}

// The size limit is set in a child process, so this test process keeps writing normally.
TEST_F(CorruptionLibrary, ASideFileThatCannotBeWrittenTakesItsPatchAlong) {
    // The patch of a few changes fits under the limit, the side file does not.
    const std::string outcome = testing::RunInChildProcess([&] {
        // A 120-byte limit on files the child writes.
        const testing::FileSizeLimit limit(120);
        try {
            KeepCorruption(folder, base, working, {}, "/roms/GAME.SMC", When);
            return std::string("kept");
        } catch (const Failure& failure) {
            return std::string(failure.what());
        }
    });
    // The text of the error a write past the limit gives. The patch was written first, and it must
    // be removed with the failed side file.
    EXPECT_EQ(outcome, "File too large");
    EXPECT_EQ(FilesBelow(temp.path()), (std::set<std::string>{folder}));
}

// Peak resident memory of this process since the last reset, in bytes.
[[maybe_unused]] std::size_t PeakResident() {
    // VmHWM is reported in kB, hence the factor 1024. The result is 0 if the line is missing.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// Keeping and applying a patch of a 16 MiB image in which every byte differs.
TEST_F(CorruptionLibrary, KeepingAndApplyingEveryByteChangedTakesAboutTwiceTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    // Freed memory is not returned there, so the peak would not measure what is in use.
    GTEST_SKIP() << "the sanitizer keeps freed memory aside";
#else
    // A Random run over the whole of a 16 MiB file: every byte new.
    constexpr std::size_t Size = 16u << 20;
    // The measurement runs in a child, so the peak reflects only this work and not earlier tests.
    const std::string outcome = testing::RunInChildProcess([&] {
        const std::vector<std::uint8_t> image = Noise(Size, 2);
        const std::vector<std::uint8_t> changed = Noise(Size, 3);
        // Writing 5 to clear_refs resets the peak resident size that VmHWM reports.
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        const std::size_t before = PeakResident();
        const KeptCorruption kept = KeepCorruption(folder, image, changed, {}, "/roms/BIG.BIN", When);
        const bool same = ApplyKeptCorruption(kept, image) == changed;
        // The growth of the peak as a multiple of Size. For example, 33554432 bytes added gives
        // 2.0.
        const double added = static_cast<double>(PeakResident() - before) / Size;
        return std::string(same ? "same" : "different") + " " + std::to_string(added);
    });
    // The first five characters tell whether the applied image matched, and the number follows
    // them.
    ASSERT_EQ(outcome.substr(0, 5), "same ") << outcome;
    // A patch the size of the file and, applying it, the new image: a list
    // of 16 million changes would take eight times the file on its own.
    EXPECT_LE(std::stod(outcome.substr(5)), 2.3) << outcome;
#endif
}

}  // namespace
}  // namespace kestrel
