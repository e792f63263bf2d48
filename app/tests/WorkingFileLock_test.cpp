/*
 * Checks that a WorkingFileLock holds a file for one holder at a time. Another lock's take fails
 * until the holder releases the file or is destroyed. The hold must outlast FileSlot opening and
 * closing the same file. A missing file or a FIFO makes take succeed without holding anything or
 * creating the file.
 */
#include "WorkingFileLock.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSlot.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::TempDir;
using testing::writeBytes;

TEST(WorkingFileLock, OneHolderAtATimeUntilItLetsGo) {
    TempDir dir;
    writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
    WorkingFileLock first;
    // The lock is kept in an optional so the test can destroy it partway through with reset.
    std::optional<WorkingFileLock> second(std::in_place);
    ASSERT_TRUE(first.take(dir.file("GAME.SMC")));
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second->take(dir.file("GAME.SMC")));
    EXPECT_FALSE(second->held());

    first.release();
    EXPECT_TRUE(second->take(dir.file("GAME.SMC")));
    // Once first has released the file, it is refused like any other taker while second holds it.
    EXPECT_FALSE(first.take(dir.file("GAME.SMC")));

    second.reset();  // a holder that goes away lets go as well
    EXPECT_TRUE(first.take(dir.file("GAME.SMC")));
}

TEST(WorkingFileLock, TheFileSlotsOwnOpensAndClosesKeepTheLock) {
    // Closing any descriptor of a file drops a process's record locks on it;
    // the working file is opened and closed for every transfer.
    TempDir dir;
    writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
    WorkingFileLock held;
    ASSERT_TRUE(held.take(dir.file("GAME.SMC")));
    FileSlot slot;
    // Three open and close cycles stand for three transfers; a second lock is still refused
    // afterwards.
    for (int transfer = 0; transfer < 3; ++transfer) {
        slot.open(dir.file("GAME.SMC"));
        slot.close();
    }
    WorkingFileLock second;
    EXPECT_FALSE(second.take(dir.file("GAME.SMC")));
}

TEST(WorkingFileLock, FilesThatCannotBeLockedAreNoReasonToRefuse) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a missing file", dir.file("missing.bin")},
        {"a FIFO (opening it must not wait for a writer)", dir.file("fifo")},
    };
    for (const auto& c : cases) {
        WorkingFileLock lock;
        EXPECT_TRUE(lock.take(c.path)) << c.what;
        // take reports success while held stays false, so the caller goes on without a lock.
        EXPECT_FALSE(lock.held()) << c.what;
        WorkingFileLock second;
        // With nothing held, a second taker is not refused either.
        EXPECT_TRUE(second.take(c.path)) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.bin"))) << "taking a lock creates nothing";
}

}  // namespace
}  // namespace kestrel
