/*
 * Tests RecoverLeftoverCopies at start-up and SettleLeftoverCopiesOf at opening, on session
 * folders left in a recovery folder. The fixture drives a real WorkingImage with a RecoveryCopy
 * observer through a load and some runs, then drops both without a close, leaving the folder as a
 * crash would. Recovery puts the original back without asking when the file is as Kestrel last
 * wrote it, or as the write before left it. It drops the copy when nothing is to be put back.
 * Otherwise it moves the original into the kept folder and reports it, with any others, in one
 * message. Folders of a live holder, and unfinished ones still being made, are left alone.
 */
#include "StartupRecovery.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FirstVersionRecord.h"
#include "RecordingPlatform.h"
#include "RecoveryCopy.h"
#include "RecoveryRecord.h"
#include "TempDir.h"
#include "WorkingFileLock.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

class StartupRecoveryTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingPlatform platform;
    // Both folders sit under state/Kestrel in the temporary folder.
    std::string recoveryFolder = dir.file("state/Kestrel/recovery");
    std::string keptFolder = dir.file("state/Kestrel/kept");
    std::string workingFile = dir.file("roms/game.bin");
    // 300 bytes whose values are i + 7, truncated to eight bits.
    std::vector<std::uint8_t> original = Bytes(300, 1);

    void SetUp() override {
        fs::create_directories(dir.file("roms"));
        writeBytes(workingFile, original);
    }

    // Byte i is i × step + 7, truncated to eight bits. Step 3 gives 7, 10, 13, …, so different
    // steps give different contents of the same length.
    static std::vector<std::uint8_t> Bytes(std::size_t n, int step) {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * step + 7);
        return bytes;
    }

    // A Kestrel session on the working file: loaded, then each of the runs
    // written over the file. Returns the copy, still running.
    std::unique_ptr<RecoveryCopy> session(const std::vector<std::vector<std::uint8_t>>& runs, WorkingImage& image,
                                          const std::string& stem = "roms/game") {
        auto copy = std::make_unique<RecoveryCopy>(recoveryFolder);
        image.FileStem = dir.file(stem);
        image.FileTail = ".bin";
        // The observer is set before the load, so the copy follows the image from its first read.
        image.observer = copy.get();
        image.LoadBaseImage();
        for (const auto& run : runs) {
            ByteImage workCopy(run);
            // Each run is written over the working file through the image, as a Corrupt would
            // write it.
            image.WriteWorkCopy(workCopy);
        }
        // The copy must be settled on disk before the session counts as crashed.
        EXPECT_TRUE(copy->Settle());
        return copy;
    }

    // The same session, then the process gone without a close (the lock goes
    // with it, the folder stays). Returns the session folder.
    std::string crashedSession(const std::vector<std::vector<std::uint8_t>>& runs = {},
                               const std::string& stem = "roms/game") {
        WorkingImage image;
        // The image and the copy are destroyed when this returns, and no close takes place.
        const auto copy = session(runs, image, stem);
        return copy->sessionFolder();
    }

    // A session folder under the name given, in the recovery folder.
    std::string renamed(const std::string& folder, const std::string& name) const {
        // Renaming sets how the folders sort, since a folder's name orders it among the others.
        fs::rename(folder, recoveryFolder + "/" + name);
        return recoveryFolder + "/" + name;
    }

    static std::string ownerOf(const std::string& folder) {
        const std::string name = fs::path(folder).filename().string();
        // A session folder's name begins with its owner's process number before the '-', as in
        // "4242-abcdef".
        return name.substr(0, name.find('-'));
    }

    std::vector<RecoveryPlace> places() const { return {{recoveryFolder, keptFolder}}; }
    void recover() { RecoverLeftoverCopies(places(), platform); }

    bool recoveryFolderEmpty() const { return fs::is_empty(recoveryFolder); }

    std::vector<fs::path> keptFiles() const {
        std::vector<fs::path> files;
        // The kept folder may not exist while nothing has been kept.
        if (fs::exists(keptFolder))
            for (const auto& entry : fs::directory_iterator(keptFolder)) files.push_back(entry.path());
        return files;
    }

    // The one message: it names the working file and the kept copy, which
    // holds the original.
    void expectKeptWithMessage(const std::string& mentions) {
        ASSERT_EQ(platform.messages.size(), 1u);
        const std::string& text = platform.messages[0].text;
        EXPECT_NE(text.find(workingFile), std::string::npos) << text;
        EXPECT_NE(text.find(mentions), std::string::npos) << text;
        const auto kept = keptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(text.find(kept[0].string()), std::string::npos) << text;
        // The kept copy carries the working file's extension.
        EXPECT_EQ(kept[0].extension(), ".bin");
        EXPECT_TRUE(recoveryFolderEmpty());
    }
};

TEST_F(StartupRecoveryTest, AFileAsKestrelLastWroteItGetsTheOriginalBackUnasked) {
    const auto run1 = Bytes(300, 3);
    const auto run2 = Bytes(300, 5);
    // The last write, and the one before (a crash in the middle of the last
    // one may leave the file as the one before left it).
    for (const auto& holds : {run2, run1}) {
        // Each round starts from the original, since the round before has put it back.
        crashedSession({run1, run2});
        writeBytes(workingFile, holds);
        recover();
        EXPECT_EQ(readBytes(workingFile), original);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(recoveryFolderEmpty());
        EXPECT_TRUE(keptFiles().empty());
    }
}

TEST_F(StartupRecoveryTest, AfterSaveTheSavedContentIsWhatGoesBack) {
    const auto saved = Bytes(300, 3);
    const auto later = Bytes(300, 5);
    {
        WorkingImage image;
        const auto copy = session({saved}, image);
        // "&Save" makes the saved bytes the new original; the later run is then what a crash
        // leaves in the file.
        image.ReloadBaseImage();  // "&Save"
        ByteImage run(later);
        image.WriteWorkCopy(run);
    }
    recover();
    EXPECT_EQ(readBytes(workingFile), saved);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, ACrashWhileTheBaseImageChangesKeepsTheOldOriginalAndAsks) {
    // Killed after "&Save" began and before its new copy was in place: the
    // file holds what the user adopted, which the old original must not
    // overwrite unasked.
    const auto adopted = Bytes(300, 3);
    {
        WorkingImage image;
        const auto copy = session({adopted}, image);
        copy->BaseImageChanging(image);
    }
    recover();
    EXPECT_EQ(readBytes(workingFile), adopted);
    expectKeptWithMessage("\"Save\" or \"Save Changes\"");
    // This message points to Save, not to a file changed since.
    EXPECT_EQ(platform.messages[0].text.find("changed since"), std::string::npos);
    EXPECT_EQ(readBytes(keptFiles()[0].string()), original);
}

TEST_F(StartupRecoveryTest, NothingToPutBackLeavesTheFileAndDropsTheCopy) {
    // Never written over; and the original written back by "&Refresh".
    crashedSession();
    // One folder is from a session that never wrote, and one is from a session whose last write
    // was the original again; both go without a word.
    const auto folder = crashedSession({Bytes(300, 3), original});
    recover();
    EXPECT_EQ(readBytes(workingFile), original);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(recoveryFolderEmpty());
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(StartupRecoveryTest, AFileChangedSinceIsLeftAndTheOriginalKept) {
    crashedSession({Bytes(300, 3)});
    const auto changed = Bytes(300, 11);
    writeBytes(workingFile, changed);
    recover();
    EXPECT_EQ(readBytes(workingFile), changed);
    expectKeptWithMessage("changed");
    EXPECT_EQ(readBytes(keptFiles()[0].string()), original);

    // Told once: the next start finds nothing more to say.
    platform.messages.clear();
    // The copy has moved to the kept folder, so a second start has nothing to report.
    recover();
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupRecoveryTest, AFileOfAnotherLengthCountsAsChanged) {
    crashedSession({Bytes(300, 3)});
    // One byte longer is enough to count as changed, even with the same leading bytes.
    writeBytes(workingFile, Bytes(301, 3));
    recover();
    EXPECT_EQ(readBytes(workingFile), Bytes(301, 3));
    expectKeptWithMessage("changed");
}

// The working file as a write cut off part-way leaves it: the new bytes up
// to cut, the old ones after, written in place.
std::vector<std::uint8_t> CutOff(const std::vector<std::uint8_t>& old, const std::vector<std::uint8_t>& fresh,
                                 std::size_t cut) {
    // Requires old to hold at least cut bytes and fresh to hold at least cut bytes. With cut 120,
    // bytes 0–119 come from fresh and the rest from old.
    std::vector<std::uint8_t> bytes = old;
    std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(cut), bytes.begin());
    return bytes;
}

TEST_F(StartupRecoveryTest, AWriteCutOffPartWayGetsTheOriginalBackUnlessTheFileWasChangedSince) {
    const auto run = Bytes(300, 3);
    const auto imported = Bytes(300, 5);
    struct Case {
        const char* what;
        bool writeEnded;                                  // Kestrel heard the write end before the kill
        void (*afterwards)(const std::string& file);      // what befell the file after the kill
        bool restored;
    };
    const auto nothing = [](const std::string&) {};
    const Case cases[] = {
        {"killed part-way through", false, nothing, true},
        {"killed part-way, then saved by another program under the name",
         false,
         [](const std::string& file) {
             const auto bytes = readBytes(file);
             writeBytes(file + ".new", bytes);
             fs::rename(file + ".new", file);
         },
         false},
        {"killed part-way, then made longer",
         false,
         [](const std::string& file) {
             auto bytes = readBytes(file);
             bytes.push_back(0);
             writeBytes(file, bytes);
         },
         false},
        {"killed part-way, then an older file put back with its own time",
         false,
         [](const std::string& file) {
             // The access time is left alone, and the modification time is set one hour back,
             // which makes the file look older than the write.
             const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         },
         false},
        {"the write ended, then the file changed in place", true, nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.messages.clear();
        fs::remove_all(keptFolder);
        writeBytes(workingFile, original);
        {
            WorkingImage image;
            const auto copy = session({run}, image);
            // As an import's write begins; the kill comes before it ends.
            copy->WorkingFileWriting(image, imported.data(), imported.size());
            if (c.writeEnded) copy->WorkingFileWritten(image);
        }
        // The import is cut off after 120 bytes over the run's output, as the kill leaves the
        // file.
        writeBytes(workingFile, CutOff(run, imported, 120));
        c.afterwards(workingFile);
        // Kept so that a case which is not restored can be shown to leave the file untouched.
        const auto before = readBytes(workingFile);
        recover();
        EXPECT_TRUE(recoveryFolderEmpty());
        // Only the plain part-way kill is restored. A rename over the name, a longer file, an
        // older time, or a change after the write ended each counts as a change since.
        if (c.restored) {
            EXPECT_EQ(readBytes(workingFile), original);
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_TRUE(keptFiles().empty());
        } else {
            EXPECT_EQ(readBytes(workingFile), before);
            expectKeptWithMessage("changed since");
        }
    }
}

TEST_F(StartupRecoveryTest, ACutOffWriteOfTheOriginalItselfIsFinished) {
    // Killed while the close put the original back over a run's output.
    const auto run = Bytes(300, 3);
    {
        WorkingImage image;
        const auto copy = session({run}, image);
        // The write announced is the original itself, so its cut-off form, cut at 200, is finished
        // by putting the original back without a message.
        copy->WorkingFileWriting(image, image.RomImage.data(), image.RomImage.bytes().size());
    }
    writeBytes(workingFile, CutOff(run, original, 200));
    recover();
    EXPECT_EQ(readBytes(workingFile), original);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, AFileThatIsGoneIsNotMadeAgain) {
    // A missing file and a folder at its path both count as "no longer there", and recovery
    // creates neither.
    for (const bool folderInItsPlace : {false, true}) {
        platform.messages.clear();
        fs::remove_all(keptFolder);
        crashedSession({Bytes(300, 3)});
        fs::remove(workingFile);
        if (folderInItsPlace) fs::create_directory(workingFile);
        recover();
        EXPECT_EQ(fs::is_directory(workingFile), folderInItsPlace);
        EXPECT_EQ(fs::exists(workingFile), folderInItsPlace);
        expectKeptWithMessage("no longer there");
        EXPECT_EQ(readBytes(keptFiles()[0].string()), original);
        // The path is reset to a file holding the original for the next round.
        fs::remove_all(workingFile);
        writeBytes(workingFile, original);
    }
}

TEST_F(StartupRecoveryTest, ADamagedCopyIsNeverWrittenOverAnything) {
    const auto run = Bytes(300, 3);
    struct Case {
        const char* what;
        void (*damage)(const std::string& copy);
    };
    const Case cases[] = {
        {"one byte changed",
         [](const std::string& copy) {
             auto bytes = readBytes(copy);
             // One bit of byte 150 is flipped; the copy's length stays the same.
             bytes[150] ^= 0x40;
             writeBytes(copy, bytes);
         }},
        {"cut short", [](const std::string& copy) { fs::resize_file(copy, 100); }},
        {"gone", [](const std::string& copy) { fs::remove(copy); }},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        writeBytes(workingFile, original);
        const std::string folder = crashedSession({run});
        // The copy's file in the session folder, as the record names it.
        c.damage(folder + "/original.1");
        recover();
        // A copy that fails its check is never written back, so the working file keeps the run's
        // bytes.
        EXPECT_EQ(readBytes(workingFile), run) << c.what;
        ASSERT_EQ(platform.messages.size(), 1u) << c.what;
        EXPECT_NE(platform.messages[0].text.find("damaged"), std::string::npos) << c.what;
        EXPECT_NE(platform.messages[0].text.find(workingFile), std::string::npos) << c.what;
        EXPECT_TRUE(recoveryFolderEmpty()) << c.what;
    }
}

TEST_F(StartupRecoveryTest, ARunningKestrelsCopyIsLeftAlone) {
    const auto run = Bytes(300, 3);
    WorkingImage image;
    // The session's objects are still alive, so its lock is held and recovery must pass its folder
    // by.
    const auto running = session({run}, image);
    recover();
    EXPECT_EQ(readBytes(workingFile), run);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(fs::exists(running->sessionFolder() + "/record"));
    EXPECT_TRUE(keptFiles().empty());
}

TEST_F(StartupRecoveryTest, AHalfMadeCopyGoesWithoutAWord) {
    // Killed while the first copy was being written: no record yet, and so
    // nothing was ever written over the working file.
    const std::string folder = recoveryFolder + "/4242-abcdef";
    fs::create_directories(folder);
    // Only a temporary file is present and no record, so the folder holds nothing that was ever
    // written over the working file.
    writeBytes(folder + "/.kestrel-x1y2z3", Bytes(100, 1));
    recover();
    EXPECT_TRUE(recoveryFolderEmpty());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(readBytes(workingFile), original);
}

TEST_F(StartupRecoveryTest, AnUnreadableRecordIsKeptAndTold) {
    const auto run = Bytes(300, 3);
    const std::string folder = crashedSession({run});
    // Two bytes is no readable record, so the whole folder is moved to the kept folder and its
    // original.1 is kept inside it.
    writeBytes(folder + "/record", {'x', 'y'});
    recover();
    EXPECT_EQ(readBytes(workingFile), run);
    ASSERT_EQ(platform.messages.size(), 1u);
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find(kept[0].string()), std::string::npos);
    EXPECT_EQ(readBytes((kept[0] / "original.1").string()), original);
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, NoUsableFolderMeansNothingToRecover) {
    writeBytes(dir.file("plain"), {1});
    // A missing path, a regular file, a path through a file and an empty path each mean no
    // recovery folder, so nothing is reported.
    for (const std::string& folder : {dir.file("missing/recovery"), dir.file("plain"), dir.file("plain/recovery"),
                                      std::string()}) {
        RecoverLeftoverCopies({{folder, keptFolder}}, platform);
        EXPECT_TRUE(platform.messages.empty()) << folder;
    }
    EXPECT_EQ(readBytes(workingFile), original);
}

// A file that may not be written, even by root, who passes every permission check.
bool SetUnwritable(const std::string& path, bool unwritable) {
    // Permission bits stop anyone but root. Root needs the file system's immutable flag, and the
    // function returns false when the flag cannot be read or set.
    if (::geteuid() != 0) return ::chmod(path.c_str(), unwritable ? 0444 : 0644) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = unwritable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    return done;
}

TEST_F(StartupRecoveryTest, AStartLeavesTheCopyOfAFileAnotherKestrelHolds) {
    const auto run = Bytes(300, 3);
    const std::string folder = crashedSession({run});
    {
        // A Kestrel that opened the file after the crash: its original is
        // the file as it found it, and its close decides what stays.
        WorkingFileLock holder;
        // A later holder of the file's lock keeps recovery off the folder until that lock is
        // released.
        ASSERT_TRUE(holder.take(workingFile));
        ASSERT_TRUE(holder.held());
        recover();
        EXPECT_EQ(readBytes(workingFile), run);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(fs::exists(folder + "/record"));
    }
    recover();
    EXPECT_EQ(readBytes(workingFile), original);
    EXPECT_TRUE(recoveryFolderEmpty());
}

TEST_F(StartupRecoveryTest, OpeningAFileSettlesItsCopyFirstUnderWhateverNameItIsOpened) {
    fs::create_directories(dir.file("elsewhere"));
    // A hard link and a linked folder give the same file other names; each case settles the copy
    // made under the recorded path.
    fs::create_hard_link(workingFile, dir.file("elsewhere/game.bin"));
    fs::create_directory_symlink(dir.file("roms"), dir.file("linked"));
    struct Case {
        const char* what;
        std::string opened;
    };
    const Case cases[] = {
        {"the recorded path", workingFile},
        {"the path with a detour", dir.file("roms/../roms/./game.bin")},
        {"through a linked folder", dir.file("linked/game.bin")},
        {"a hard link in another folder", dir.file("elsewhere/game.bin")},
    };
    for (const Case& c : cases) {
        crashedSession({Bytes(300, 3), Bytes(300, 5)});
        // The opening Kestrel holds the file's lock, as its load does.
        WorkingFileLock lock;
        ASSERT_TRUE(lock.take(c.opened));
        SettleLeftoverCopiesOf(places(), c.opened, platform);
        EXPECT_EQ(readBytes(workingFile), original) << c.what;
        EXPECT_TRUE(recoveryFolderEmpty()) << c.what;
        EXPECT_TRUE(platform.messages.empty()) << c.what;
    }
}

TEST_F(StartupRecoveryTest, OpeningAFileSettlesItsOwnCopiesAsAStartWould) {
    writeBytes(dir.file("roms/other.bin"), original);
    // This file's folder must stay for the next start, because only the opened file is settled.
    const std::string other = crashedSession({Bytes(300, 5)}, "roms/other");
    crashedSession({Bytes(300, 3)});
    const auto changed = Bytes(300, 11);
    writeBytes(workingFile, changed);
    WorkingFileLock lock;
    ASSERT_TRUE(lock.take(workingFile));
    SettleLeftoverCopiesOf(places(), workingFile, platform);
    // This file changed since: left as it is, the original kept and told.
    EXPECT_EQ(readBytes(workingFile), changed);
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& text = platform.messages[0].text;
    // The file's name ends its line in the message.
    EXPECT_NE(text.find(workingFile + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("changed since"), std::string::npos) << text;
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(text.find(kept[0].string()), std::string::npos) << text;
    EXPECT_EQ(readBytes(kept[0].string()), original);
    // Another file's copy waits for the next start.
    EXPECT_EQ(readBytes(dir.file("roms/other.bin")), Bytes(300, 5));
    EXPECT_TRUE(fs::exists(other + "/record"));
}

TEST_F(StartupRecoveryTest, TwoLeftoversOfOneFileAreUndoneLaterOneFirst) {
    // The first Kestrel wrote firstOutput; the second took that for its
    // original and wrote secondOutput. Their folders' names put the first
    // one first.
    const auto firstOutput = Bytes(300, 3);
    const auto secondOutput = Bytes(300, 5);
    const auto changed = Bytes(300, 11);
    struct Case {
        const char* what;
        bool firstVersionRecords;
        std::vector<std::uint8_t> fileHolds;
    };
    const Case cases[] = {
        {"as the second left it", false, secondOutput},
        {"as the second left it, records of an earlier version", true, secondOutput},
        {"changed since", false, changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.messages.clear();
        fs::remove_all(keptFolder);
        writeBytes(workingFile, original);
        // The names 1-aaaaaa and 2-bbbbbb put the first session before the second.
        const std::string first = renamed(crashedSession({firstOutput}), "1-aaaaaa");
        const std::string second = renamed(crashedSession({secondOutput}), "2-bbbbbb");
        // The records are rewritten in an earlier format and dated 100 and 50 seconds back, so the
        // first session stays the older one.
        if (c.firstVersionRecords) {
            const auto now = fs::file_time_type::clock::now();
            for (const auto& [folder, age] : {std::pair{first, 100}, std::pair{second, 50}}) {
                const auto bytes = readBytes(folder + "/record");
                const auto record = DecodeRecord(std::string(bytes.begin(), bytes.end()));
                ASSERT_TRUE(record.has_value());
                const std::string text = testing::FirstVersionRecord(*record);
                writeBytes(folder + "/record", std::vector<std::uint8_t>(text.begin(), text.end()));
                fs::last_write_time(folder + "/record", now - std::chrono::seconds(age));
            }
        }
        writeBytes(workingFile, c.fileHolds);
        recover();
        EXPECT_TRUE(recoveryFolderEmpty());
        // With the file as the second left it, undoing the second and then the first brings back
        // the original without a message.
        if (c.fileHolds != changed) {
            EXPECT_EQ(readBytes(workingFile), original);
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_TRUE(keptFiles().empty());
            continue;
        }
        // Both kept, in one box; only the first one's copy is the original.
        EXPECT_EQ(readBytes(workingFile), changed);
        ASSERT_EQ(platform.messages.size(), 1u);
        const std::string& text = platform.messages[0].text;
        const auto kept = keptFiles();
        ASSERT_EQ(kept.size(), 2u);
        for (const fs::path& copy : kept) {
            const bool isOriginal = readBytes(copy.string()) == original;
            // Only the copy that holds the original follows "The original is kept in"; the other
            // is reported as not the original.
            EXPECT_EQ(text.find("The original is kept in\n" + copy.string()) != std::string::npos, isOriginal)
                << text;
            EXPECT_NE(text.find(copy.string()), std::string::npos) << text;
        }
        EXPECT_NE(text.find("not the original"), std::string::npos) << text;
    }
}

TEST_F(StartupRecoveryTest, AFinishedCopyWithoutItsRecordIsKeptAndTold) {
    const auto run = Bytes(300, 3);
    const std::string folder = crashedSession({run});
    // A finished copy without its record is moved to the kept folder, and the message names its
    // owner's process.
    fs::remove(folder + "/record");
    recover();
    EXPECT_EQ(readBytes(workingFile), run);
    EXPECT_TRUE(recoveryFolderEmpty());
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& text = platform.messages[0].text;
    const auto kept = keptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes((kept[0] / "original.1").string()), original);
    EXPECT_NE(text.find(kept[0].string()), std::string::npos) << text;
    EXPECT_NE(text.find("process " + ownerOf(folder) + ")"), std::string::npos) << text;
}

TEST_F(StartupRecoveryTest, ADamagedRecordsMessageNamesWhatItCan) {
    struct Case {
        const char* what;
        bool fileLineWhole;
    };
    const Case cases[] = {{"a changed size", true}, {"nothing readable", false}};
    for (const Case& c : cases) {
        platform.messages.clear();
        const std::string folder = crashedSession({Bytes(300, 3)});
        auto record = readBytes(folder + "/record");
        if (c.fileLineWhole)
            record[std::string(record.begin(), record.end()).find("size 300") + 5] = '9';
        else
            record = {'x', 'y'};
        writeBytes(folder + "/record", record);
        recover();
        ASSERT_EQ(platform.messages.size(), 1u) << c.what;
        const std::string& text = platform.messages[0].text;
        EXPECT_NE(text.find("process " + ownerOf(folder) + ")"), std::string::npos) << c.what << text;
        // The working file is named only when its line in the record can still be read.
        EXPECT_EQ(text.find(workingFile) != std::string::npos, c.fileLineWhole) << c.what << text;
    }
}

TEST_F(StartupRecoveryTest, AFileThatMayNotBeWrittenIsToldAsSuch) {
    const auto run = Bytes(300, 3);
    crashedSession({run});
    // The test is skipped where the file cannot be made unwritable.
    if (!SetUnwritable(workingFile, true)) GTEST_SKIP() << "this file system cannot make a file unwritable";
    recover();
    // The file is made writable again before the expectations, whose early returns on failure
    // would otherwise leave it unwritable.
    SetUnwritable(workingFile, false);
    EXPECT_EQ(readBytes(workingFile), run);
    expectKeptWithMessage("could not write the original back");
    EXPECT_EQ(platform.messages[0].text.find("changed since"), std::string::npos);
    EXPECT_EQ(readBytes(keptFiles()[0].string()), original);
}

TEST_F(StartupRecoveryTest, ManyKeptCopiesMakeOneBox) {
    std::vector<std::string> files;
    // Sixteen files, each with a crashed copy and each changed since.
    for (int i = 0; i < 16; ++i) {
        const std::string stem = "roms/game" + std::to_string(i);
        files.push_back(dir.file(stem + ".bin"));
        writeBytes(files.back(), original);
        crashedSession({Bytes(300, 3)}, stem);
        writeBytes(files.back(), Bytes(300, 11));
    }
    recover();
    ASSERT_EQ(platform.messages.size(), 1u);
    // All sixteen are reported under a single title.
    EXPECT_EQ(platform.messages[0].title, "Kestrel: Original Kept");
    for (const std::string& file : files)
        EXPECT_NE(platform.messages[0].text.find(file + "\n"), std::string::npos) << file;
    EXPECT_EQ(keptFiles().size(), files.size());
}

TEST_F(StartupRecoveryTest, ANoticeNotAnsweredIsShownAgainAtTheNextStart) {
    crashedSession({Bytes(300, 3)});
    writeBytes(workingFile, Bytes(300, 11));
    // The display goes, or a signal ends Kestrel, while the box is up.
    struct Ended {};
    // Throwing from the message leaves the notice unanswered, as an end while the box is up would.
    platform.onMessage = [] { throw Ended{}; };
    EXPECT_THROW(recover(), Ended);
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string unanswered = platform.messages[0].text;

    // The next start tells it again, with what it found itself, in one box.
    platform.onMessage = nullptr;
    platform.messages.clear();
    const std::string otherFile = dir.file("roms/other.bin");
    writeBytes(otherFile, original);
    crashedSession({Bytes(300, 3)}, "roms/other");
    writeBytes(otherFile, Bytes(300, 11));
    recover();
    ASSERT_EQ(platform.messages.size(), 1u);
    // rfind at position 0 checks that the new text begins with the unanswered notice.
    EXPECT_EQ(platform.messages[0].text.rfind(unanswered, 0), 0u) << platform.messages[0].text;
    EXPECT_NE(platform.messages[0].text.find(otherFile + "\n"), std::string::npos);

    // Answered: never again.
    platform.messages.clear();
    recover();
    EXPECT_TRUE(platform.messages.empty());
    // Both originals stay in the kept folder after the notices are answered.
    EXPECT_EQ(keptFiles().size(), 2u);
}

TEST_F(StartupRecoveryTest, AnUnfinishedFolderGoesOnceItsMakerIsGone) {
    fs::create_directories(recoveryFolder);
    const std::string abandoned = recoveryFolder + "/.new-aaaaaa";
    const std::string stillMaking = recoveryFolder + "/.new-bbbbbb";
    const std::string justMade = recoveryFolder + "/.new-cccccc";
    for (const std::string& folder : {abandoned, stillMaking, justMade}) fs::create_directory(folder);
    // Two folders are five minutes old and one is new; stillMaking also holds a live lock below.
    for (const std::string& folder : {abandoned, stillMaking})
        fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    const int maker = ::open(stillMaking.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An exclusive lock on the folder marks its maker as still running.
    ASSERT_EQ(::flock(maker, LOCK_EX | LOCK_NB), 0);
    recover();
    ::close(maker);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(stillMaking));
    EXPECT_TRUE(fs::exists(justMade));
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kestrel
