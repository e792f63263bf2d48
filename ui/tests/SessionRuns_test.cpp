// Runs in one session share the room they work in: the run's copy and the
// records are set up once and refilled by every run, and still each run's
// file is the base image with that run's changes only. The window's Random
// and Scramble give the batch tool's bytes for the same seed.
#include <QAction>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "PatternRun.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class SessionRuns : public MainWindowFixture {
protected:
    void setRange(const char* start, const char* end) {
        mainWindow->startField->setText(start);
        mainWindow->endField->setText(end);
    }
    void choosePattern(int index) { mainWindow->patternActions[static_cast<std::size_t>(index)]->trigger(); }
    void run() { mainWindow->corruptAction->trigger(); }
};

// Base bytes with every byte in [first, last] (0-based) equal to `from` set to `to`.
Bytes Replaced(Bytes bytes, std::size_t first, std::size_t last, std::uint8_t from, std::uint8_t to) {
    for (std::size_t i = first; i <= last; ++i)
        if (bytes[i] == from) bytes[i] = to;
    return bytes;
}

TEST_F(SessionRuns, EveryRunRefillsTheSameRoomAndWritesOnlyItsOwnChanges) {
    const std::size_t size = 300000;
    const Bytes base = countingBytes(size);
    openWindow(base);
    const std::uint8_t* copyRoom = session.image.WorkCopy.bytes().data();
    ASSERT_GE(session.image.WorkCopy.bytes().capacity(), size) << "the load sets the room up";
    const MatchRecord* recordRoom = mainWindow->matches.records.data();
    ASSERT_GE(mainWindow->matches.records.capacity(), static_cast<std::size_t>(MaxRecordedMatches));

    // One-byte mode throughout; the search writes 0x42 for 0x41 without
    // raising it, so its file is easy to foresee.
    mainWindow->oneByteSearchAction->trigger();
    mainWindow->increaseEndResultsAction->trigger();
    ASSERT_TRUE(mainWindow->oneByteSearchAction->isChecked());
    ASSERT_FALSE(mainWindow->increaseEndResultsAction->isChecked());
    mainWindow->findValueField->setText("65");
    mainWindow->replaceValueField->setText("66");
    const Bytes searched = Replaced(base, 0x100, 0x3FFFF, 0x41, 0x42);
    Bytes sloped = base;
    for (std::size_t k = 0; k < 600; ++k) {
        const std::size_t phase = k % 510;
        sloped[0x200 + k] = static_cast<std::uint8_t>(phase < 255 ? phase + 1 : 509 - phase);
    }

    const struct {
        const char* name;
        int pattern;      // 0: a search
        QAction* MainWindow::*menuItem;
        const char* start;
        const char* end;
        Bytes expected;
    } runs[] = {
        {"listing search", 0, &MainWindow::corruptAction, "100", "40000", searched},
        {"sloped", 4, &MainWindow::corruptAction, "200", "458", sloped},
        {"search without a list", 0, &MainWindow::corruptWithoutListAction, "100", "40000", searched},
        {"swap", 3, &MainWindow::corruptAction, "10", "14", [&] {
             Bytes b = base;
             std::swap(b[0x10], b[0x11]);
             std::swap(b[0x12], b[0x13]);
             return b;
         }()},
        {"listing search again: nothing of the swap stays", 0, &MainWindow::corruptAction, "100", "40000", searched},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        choosePattern(r.pattern);
        setRange(r.start, r.end);
        ((*mainWindow).*r.menuItem)->trigger();
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(fileBytes(), r.expected);
        EXPECT_EQ(session.image.WorkCopy.size(), 2) << "the copy holds two bytes once written";
        EXPECT_EQ(session.image.WorkCopy.bytes().data(), copyRoom) << "the same room every run";
        EXPECT_EQ(mainWindow->matches.records.data(), recordRoom) << "records never grow into new room";
        EXPECT_EQ(session.image.RomImage.bytes(), base);
    }
    EXPECT_GT(mainWindow->matches.UpperBound(), 11) << "the last run listed its replacements";

    // "&Save" reads the file aside into the same room; the next run starts
    // from the saved content.
    choosePattern(4);
    setRange("200", "458");
    run();
    mainWindow->adoptFileContentAction->trigger();
    EXPECT_EQ(session.image.RomImage.bytes(), sloped);
    EXPECT_EQ(session.image.WorkCopy.bytes().data(), copyRoom);
    choosePattern(0);
    setRange("100", "40000");
    run();
    EXPECT_EQ(fileBytes(), Replaced(sloped, 0x100, 0x3FFFF, 0x41, 0x42));
    EXPECT_EQ(session.image.WorkCopy.bytes().data(), copyRoom);
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST_F(SessionRuns, RandomAndScrambleGiveTheBatchToolsBytesForTheSameSeed) {
    // The window seeds from the clock; the seed of its run is one of the
    // clock's readings between just before and just after it, and the batch
    // tool, given that seed, writes the same file.
    Bytes base(20000);
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::string baseFile = dir.file("base.bin");
    const std::string batchOutput = dir.file("batch.bin");
    writeBytes(baseFile, base);
    const struct {
        const char* name;
        int pattern;
        bool oneByte;
        const char* batchPattern;
    } cases[] = {
        {"random, one byte", 1, true, "random"},
        {"random, two bytes", 1, false, "random"},
        {"scramble, one byte", 2, true, "scramble"},
        {"scramble, two bytes", 2, false, "scramble"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow(base);
        if (c.oneByte) mainWindow->oneByteSearchAction->trigger();
        choosePattern(c.pattern);
        setRange("25", "4E1F");
        const double before = SecondsSinceMidnight();
        run();
        const double after = SecondsSinceMidnight();
        ASSERT_TRUE(platform.messages.empty());
        const Bytes window = fileBytes();
        ASSERT_NE(window, base);
        if (after < before) GTEST_SKIP() << "the run spanned midnight";

        int matching = 0;
        const std::uint64_t first = SeedFromSeconds(before), last = SeedFromSeconds(after);
        ASSERT_LE(last - first, 4096u) << "the run took implausibly long";
        for (std::uint64_t seed = first; seed <= last; ++seed) {
            std::string command = ShellQuoted(KESTREL_BATCH_PROGRAM) + " " + ShellQuoted(baseFile) + " -o " +
                                  ShellQuoted(batchOutput) + " --pattern " + c.batchPattern +
                                  " --start 25 --end 4E1F --seed " + std::to_string(seed);
            if (c.oneByte) command += " --one-byte";
            command += " >/dev/null";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
            if (readBytes(batchOutput) == window) ++matching;
        }
        EXPECT_EQ(matching, 1) << "seeds " << first << " to " << last;
    }
}

}  // namespace
}  // namespace kestrel::testing
