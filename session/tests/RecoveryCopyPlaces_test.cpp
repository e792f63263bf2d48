// The recovery copy when a place cannot take it: the next place has it, and
// when none is left the user hears so once, before anything is written.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "ChildProcess.h"
#include "ContentDigest.h"
#include "RecordingPlatform.h"
#include "RecoveryCopy.h"
#include "RecoveryRecord.h"
#include "TempDir.h"
#include "Trap.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

enum class Block { None, File, Link, Foreign };

// A place's own folder made unusable the ways a user or another user can.
void BlockPlace(const std::string& own, Block block, const std::string& elsewhere) {
    fs::create_directories(fs::path(own).parent_path());
    switch (block) {
    case Block::None: break;
    case Block::File: writeBytes(own, {1}); break;
    case Block::Link:
        fs::create_directories(elsewhere);
        fs::create_directory_symlink(elsewhere, own);
        break;
    case Block::Foreign:
        fs::create_directories(own);
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
        break;
    }
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One loaded file with three places, as main.cpp sets it up.
struct Session {
    TempDir dir;
    std::vector<std::string> owns{dir.file("state/Kestrel"), dir.file("cache/Kestrel"), dir.file("vartmp/kestrel-1")};
    std::vector<RecoveryPlace> places;
    RecordingPlatform platform;
    std::unique_ptr<RecoveryCopy> copy;
    WorkingImage image;
    std::vector<std::uint8_t> original;

    explicit Session(std::size_t size = 8) : original(Pattern(size, 1)) {
        for (const std::string& own : owns) places.push_back({own + "/recovery", own + "/kept"});
        writeBytes(dir.file("game.bin"), original);
        image.FileStem = dir.file("game");
        image.FileTail = ".bin";
    }
    void Begin() {
        copy = std::make_unique<RecoveryCopy>(places);
        copy->TellUserThrough(platform);
        image.observer = copy.get();
    }
    std::string Elsewhere() const { return dir.file("elsewhere"); }
    bool NothingIn(std::size_t place) const {
        const std::string& folder = places[place].recoveryFolder;
        return !fs::exists(folder) || fs::is_empty(folder);
    }
    // The record of the session's copy and the copy's bytes.
    std::pair<RecoveryRecord, std::vector<std::uint8_t>> Kept() const {
        const auto record = DecodeRecord(ReadText(copy->sessionFolder() + "/record"));
        if (!record) return {};
        return {*record, readBytes(copy->sessionFolder() + "/" + record->copyName)};
    }
};

TEST(RecoveryCopyPlaces, TheFirstPlaceThatCanTakeTheCopyHasIt) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        int place;  // -1: none
    };
    std::vector<Case> cases = {
        {"nothing in the way", {}, 0},
        {"a file where the state place should be", {Block::File}, 1},
        {"a file, then a link", {Block::File, Block::Link}, 2},
        {"every place blocked", {Block::File, Block::File, Block::Link}, -1},
    };
    // Only root can give a folder to another user; CI runs as root.
    if (::geteuid() == 0) cases.push_back({"another user's folder", {Block::Foreign}, 1});
    for (const Case& c : cases) {
        Session s;
        for (std::size_t i = 0; i < c.blocks.size(); ++i) BlockPlace(s.owns[i], c.blocks[i], s.Elsewhere());
        s.Begin();
        s.image.LoadBaseImage();
        if (c.place < 0) {
            ASSERT_EQ(s.platform.messages.size(), 1u) << c.name << ": told at the load";
            EXPECT_EQ(s.platform.messages[0].title, NoRecoveryCopyTitle);
            EXPECT_NE(s.platform.messages[0].text.find(s.dir.file("game.bin")), std::string::npos)
                << s.platform.messages[0].text;
        }
        const std::vector<std::uint8_t> runBytes = Pattern(8, 50);
        ByteImage run(runBytes);
        s.image.WriteWorkCopy(run);
        EXPECT_EQ(readBytes(s.dir.file("game.bin")), runBytes) << c.name << ": the run goes on";
        if (fs::exists(s.Elsewhere())) {
            EXPECT_TRUE(fs::is_empty(s.Elsewhere())) << c.name;
        }
        if (c.place >= 0) {
            EXPECT_TRUE(s.platform.messages.empty()) << c.name;
            EXPECT_EQ(fs::path(s.copy->sessionFolder()).parent_path(), fs::path(s.places[c.place].recoveryFolder))
                << c.name;
            EXPECT_EQ(s.Kept().second, s.original) << c.name;
        } else {
            EXPECT_TRUE(s.copy->sessionFolder().empty()) << c.name;
            EXPECT_EQ(s.platform.messages.size(), 1u) << c.name << ": once for the file";
            s.image.LoadBaseImage();  // "Open" and the file chosen again
            EXPECT_EQ(s.platform.messages.size(), 2u) << c.name << ": once for each loaded file";
        }
    }
}

TEST(RecoveryCopyPlaces, ALaterCopyThatFailsMovesToTheNextPlace) {
    Session s;
    s.Begin();
    s.image.LoadBaseImage();
    ASSERT_TRUE(s.copy->Settle());
    // Something in the way of the next copy's name in the state place.
    fs::create_directory(s.copy->sessionFolder() + "/original.2");
    const std::vector<std::uint8_t> runBytes = Pattern(8, 50);
    ByteImage run(runBytes);
    s.image.WriteWorkCopy(run);
    s.image.ReloadBaseImage();  // "&Save"
    ASSERT_TRUE(s.copy->Settle());
    EXPECT_EQ(fs::path(s.copy->sessionFolder()).parent_path(), fs::path(s.places[1].recoveryFolder));
    EXPECT_TRUE(s.NothingIn(0)) << "the failed session is removed";
    const auto [record, bytes] = s.Kept();
    EXPECT_EQ(bytes, runBytes);
    EXPECT_EQ(record.originalDigest, ContentDigest(runBytes.data(), runBytes.size()));
    EXPECT_EQ(record.workingFile, s.dir.file("game.bin"));
    // The runs after it are noted in the new place.
    ByteImage next(Pattern(8, 90));
    s.image.WriteWorkCopy(next);
    EXPECT_TRUE(fs::exists(s.copy->sessionFolder() + "/written"));
    EXPECT_TRUE(s.platform.messages.empty());
}

// A copy that fails on its thread is known at the next write. The message
// comes before the next write of other bytes than the original; should the
// process end while it is up (a close signal), that write does not happen.
TEST(RecoveryCopyPlaces, NoPlaceLeftMidSessionIsToldBeforeTheNextWrite) {
    Session s;
    BlockPlace(s.owns[1], Block::File, s.Elsewhere());
    BlockPlace(s.owns[2], Block::File, s.Elsewhere());
    s.Begin();
    s.image.LoadBaseImage();
    ASSERT_TRUE(s.copy->Settle());
    fs::create_directory(s.copy->sessionFolder() + "/original.2");
    const std::vector<std::uint8_t> saved = Pattern(8, 50);
    ByteImage run(saved);
    s.image.WriteWorkCopy(run);
    s.image.ReloadBaseImage();  // "&Save": its copy fails
    EXPECT_TRUE(s.platform.messages.empty()) << "the file holds the original";
    s.image.WriteBaseImage();  // "Refresh"
    EXPECT_TRUE(s.platform.messages.empty()) << "the original going back risks nothing";

    s.platform.onMessage = [&] { s.platform.endProcess(0); };
    ByteImage next(Pattern(8, 90));
    EXPECT_THROW(s.image.WriteWorkCopy(next), ProcessEnded);
    ASSERT_EQ(s.platform.messages.size(), 1u);
    EXPECT_EQ(s.platform.messages[0].title, NoRecoveryCopyTitle);
    EXPECT_EQ(readBytes(s.dir.file("game.bin")), saved);
    EXPECT_TRUE(s.NothingIn(0));
}

// Runs in a child process whose files may not grow past 4 KiB, as on a full
// disk. Empty when the user was told once and no copy is left standing.
std::string FillTheDisk(Session& s, bool fullFromTheStart) {
    constexpr rlim_t kFull = 4096;
    std::optional<testing::FileSizeLimit> full;
    if (fullFromTheStart) full.emplace(kFull);
    s.image.LoadBaseImage();
    ByteImage run(Pattern(s.original.size(), 50));
    if (!fullFromTheStart) {
        if (!s.copy->Settle()) return "no copy before the disk filled";
        s.image.WriteWorkCopy(run);
        full.emplace(kFull);
        s.image.ReloadBaseImage();  // "&Save": the disk is full now
    }
    // The writes over the working file fail on the full disk too.
    for (int write = 0; write < 2; ++write) {
        try {
            ByteImage next(Pattern(s.original.size(), 90));
            s.image.WriteWorkCopy(next);
        } catch (...) {
        }
    }
    if (s.platform.messages.size() != 1) return std::to_string(s.platform.messages.size()) + " messages";
    if (s.platform.messages[0].title != NoRecoveryCopyTitle) return "told as " + s.platform.messages[0].title;
    return s.copy->Settle() ? "a copy is still kept" : "";
}

TEST(RecoveryCopyPlaces, AFullDiskIsToldOnceAndLeavesNoPartialCopy) {
    for (const bool fullFromTheStart : {true, false}) {
        const char* when = fullFromTheStart ? "full at the load" : "full at Save";
        Session s(16384);
        s.Begin();
        EXPECT_EQ(testing::RunInChildProcess([&] { return FillTheDisk(s, fullFromTheStart); }), "") << when;
        for (std::size_t place = 0; place < s.places.size(); ++place)
            EXPECT_TRUE(s.NothingIn(place)) << place << " " << when;
    }
}

}  // namespace
}  // namespace kestrel
