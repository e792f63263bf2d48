/*
 * Drives the main window through reading, applying and writing the settings file. loadWithSettings
 * opens the window, hooks its unload to UnloadMainWindow and then reads the file, so each close
 * writes the settings back to the path that was read. restart rebuilds the window and session to
 * act as a new process on the same folder. The tests cover the 25-byte layout, defaults for short,
 * damaged or random files, and paths that cannot be used. They also cover the close putting the
 * working file back, and the single "Small Oops!" message when it cannot.
 */
#include "Settings.h"

#include <QAction>
#include <QLabel>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "AddressRange.h"
#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::writeBytes;

class SettingsTest : public testing::MainWindowFixture {
protected:
    // Empty means Kestrel.ini in the test folder.
    std::string settingsAt;  // another place for the settings file than beside the working file
    std::string settingsPath() const { return settingsAt.empty() ? dir.file("Kestrel.ini") : settingsAt; }

    void loadWithSettings(const std::vector<std::uint8_t>& rom) {
        openWindow(rom);
        // The unload writes to settingsPath() as it is when the close runs, so a test that changes
        // settingsAt before a restart has its close write the new path.
        mainWindow->onUnload = [this] { UnloadMainWindow(*mainWindow, settingsPath()); };
        ReadAndApplySettingsFile(*mainWindow, settingsPath());
    }

    // The defaults: all five fields "0", 1-byte search off, increase on, the first pattern, the
    // toggle at 0 and the first Lines item.
    void expectDefaults() {
        for (LimitedField* field : {mainWindow->startField, mainWindow->endField, mainWindow->extraValueField, mainWindow->findValueField, mainWindow->replaceValueField})
            EXPECT_EQ(field->text(), "0");
        EXPECT_FALSE(mainWindow->oneByteSearchAction->isChecked());
        EXPECT_TRUE(mainWindow->increaseEndResultsAction->isChecked());
        EXPECT_TRUE(mainWindow->patternActions[0]->isChecked());
        EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 0);
        EXPECT_EQ(checkedLinesItem(), 0);
    }

    // A later start of Kestrel on the same folder: a fresh session and window.
    void restart(const std::vector<std::uint8_t>& rom) {
        // The window goes before the session is rebuilt, and the recorded messages and end state
        // are cleared so each start is judged alone.
        mainWindow.reset();
        platform.messages.clear();
        platform.ended = false;
        platform.exitCode = -1;
        // Nothing of the last process's state survives a restart.
        session.~Session();
        // The session is rebuilt in place because it is a fixture member, and it is given the same
        // platform.
        new (&session) Session(platform);
        loadWithSettings(rom);
    }

    // Returns the index of the one checked item among the six Lines items, or -1 when none is
    // checked; two checked items fail the test.
    int checkedLinesItem() const {
        int checked = -1;
        for (int i = 0; i < 6; ++i)
            if (mainWindow->hexLineCountActions[i]->isChecked()) {
                EXPECT_EQ(checked, -1) << "two Lines items checked";
                checked = i;
            }
        return checked;
    }

    // The close's one message when it cannot put the original back: the
    // failure, then where the original went instead.
    std::string closeFailureText(const char* failure) const {
        return std::string("A \"") + failure + "\" error has occured in \"Form_Unload\".\r\n\r\n" +
               "The file \"" + workingFile + "\" still holds other bytes; the original is saved as \"" +
               dir.file("GAME .SMC") + "\".";
    }
};

// With no file present, the first start creates an empty one and shows no message.
TEST_F(SettingsTest, FirstStartCreatesAnEmptyFileAndShowsTheDefaults) {
    loadWithSettings(countingBytes(64));
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 0u);

    EXPECT_EQ(mainWindow->startField->text(), "0");
    EXPECT_EQ(mainWindow->endField->text(), "0");
    EXPECT_EQ(mainWindow->extraValueField->text(), "0");
    EXPECT_EQ(mainWindow->findValueField->text(), "0");
    EXPECT_EQ(mainWindow->replaceValueField->text(), "0");
    EXPECT_FALSE(mainWindow->oneByteSearchAction->isChecked());
    EXPECT_TRUE(mainWindow->increaseEndResultsAction->isChecked());
    EXPECT_TRUE(mainWindow->patternActions[0]->isChecked());
    EXPECT_EQ(mainWindow->patternIndex(), 0);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 0);
    EXPECT_EQ(checkedLinesItem(), 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SettingsTest, EveryFieldSurvivesARestart) {
    // Large enough for the End below to lie inside the file.
    const auto rom = countingBytes(0x1A2B3C);
    loadWithSettings(rom);
    mainWindow->oneByteSearchAction->trigger();  // 1-byte search on
    mainWindow->choosePattern(4);        // Sloped
    mainWindow->increaseEndResultsAction->trigger();  // increase off
    mainWindow->extraValuePositionToggle->setValue(1);
    mainWindow->chooseHexLineCount(3);        // 5 lines
    mainWindow->startField->setText("00ff");
    mainWindow->endField->setText("1A2B3C");
    // An empty Extra field is stored as 0 and comes back as "0".
    mainWindow->extraValueField->setText("");
    mainWindow->findValueField->setText("4660");
    mainWindow->replaceValueField->setText("99999");

    mainWindow->close();
    ASSERT_TRUE(platform.ended);
    // Five option bytes come first: 1-byte search, pattern, a 1 when increase is off, the
    // extra-byte position, and the Lines count. Start, End, the extra value, Change and To follow
    // as four-byte little-endian integers. For example, "00ff" gives FF 00 00 00, 4660 = 0x1234
    // gives 34 12 00 00, and 99999 = 0x1869F gives 9F 86 01 00.
    const SettingsRecord::Bytes expected{1, 4, 1, 1, 5,
                                         0xFF, 0, 0, 0,
                                         0x3C, 0x2B, 0x1A, 0,
                                         0, 0, 0, 0,
                                         0x34, 0x12, 0, 0,
                                         0x9F, 0x86, 0x01, 0};
    const auto written = readBytes(settingsPath());
    EXPECT_EQ(written, std::vector<std::uint8_t>(expected.begin(), expected.end()));

    restart(rom);
    EXPECT_TRUE(mainWindow->oneByteSearchAction->isChecked());
    EXPECT_TRUE(mainWindow->patternActions[4]->isChecked());
    EXPECT_FALSE(mainWindow->patternActions[0]->isChecked());
    EXPECT_FALSE(mainWindow->increaseEndResultsAction->isChecked());
    EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 1);
    EXPECT_EQ(mainWindow->hexLineCount(), 5);
    EXPECT_EQ(checkedLinesItem(), 3);
    // Start is shown in upper-case hex without leading zeros.
    EXPECT_EQ(mainWindow->startField->text(), "FF");
    EXPECT_EQ(mainWindow->endField->text(), "1A2B3C");
    EXPECT_EQ(mainWindow->extraValueField->text(), "0");
    EXPECT_EQ(mainWindow->findValueField->text(), "4660");
    EXPECT_EQ(mainWindow->replaceValueField->text(), "99999");
    // Restored through the handlers, so what follows a field's change or the
    // toggle's click has run too.
    EXPECT_EQ(mainWindow->extraValuePositionToggle->text(), "<<extra");
    // The byte displays show the low two bytes, low first: 4660 as "34 12" and 99999 (0x1869F) as
    // "9F 86".
    EXPECT_EQ(mainWindow->extraValueBytes->text(), "00 00");
    EXPECT_EQ(mainWindow->findValueBytes->text(), "34 12");
    EXPECT_EQ(mainWindow->replaceValueBytes->text(), "9F 86");
}

TEST_F(SettingsTest, UnmatchedLineCountIsKeptAndStoredAgain) {
    // A five-byte file whose Lines byte is 4, which matches none of the six Lines items.
    writeBytes(settingsPath(), {0, 0, 0, 0, 4});
    const auto rom = countingBytes(128);
    loadWithSettings(rom);
    EXPECT_EQ(mainWindow->hexLineCount(), 4);
    EXPECT_EQ(checkedLinesItem(), -1);
    mainWindow->close();
    // The unmatched count is written back unchanged, at offset 4 of the record.
    EXPECT_EQ(readBytes(settingsPath()).at(4), 4);
}

// Numbers the window cannot work with read as 0 and the rest stays: left as
// stored they showed 7-8 digits and the first Corrupt ended in "Small Oops!".
TEST_F(SettingsTest, NumbersOutsideTheFileOrTheValueFieldsReadAsZero) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    // The cases show the rules. End may equal the file's size but not pass it, and Start may not
    // be negative or past the file. The three values must lie from 0 to 99999, and one that breaks
    // this reads as 0 on its own. In a file over 16 MiB, Start and End may have seven hex digits.
    const struct {
        const char* what;
        std::size_t fileSize;
        std::int32_t start, end, value, change, to;
        std::array<const char*, 5> shown;  // Start, End, the extra value, Change, To
    } cases[] = {
        {"all usable", 256, 0x10, 0x80, 7, 4660, 99999, {"10", "80", "7", "4660", "99999"}},
        {"End at the file's size", 256, 0, 0x100, 0, 0, 0, {"0", "100", "0", "0", "0"}},
        {"End past the file", 256, 0x10, 0x101, 1, 2, 3, {"10", "0", "1", "2", "3"}},
        {"negative Start", 256, -1, 0x80, 1, 2, 3, {"0", "80", "1", "2", "3"}},
        {"both far out", 256, 0x12345678, lowest, 5, 5, 5, {"0", "0", "5", "5", "5"}},
        {"negative values", 256, 0, 0x80, -5, -1, lowest, {"0", "80", "0", "0", "0"}},
        {"values past five digits", 256, 0, 0x80, 100000, 1234567, highest, {"0", "80", "0", "0", "0"}},
        {"seven digits in a file over 16 MiB", 0x1000010, 0x1000000, 0x100000F, 0, 4660, 1,
         {"1000000", "100000F", "0", "4660", "1"}},
    };
    for (const auto& c : cases) {
        SettingsRecord stored;
        stored.oneByteSearch = 1;
        stored.hexLines = 5;
        stored.start = c.start;
        stored.end = c.end;
        stored.value = c.value;
        stored.change = c.change;
        stored.to = c.to;
        // The record is encoded with the same encoder the close uses, then read by a fresh start.
        const auto bytes = stored.encode();
        writeBytes(settingsPath(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        restart(countingBytes(c.fileSize));

        const LimitedField* fields[] = {mainWindow->startField, mainWindow->endField, mainWindow->extraValueField, mainWindow->findValueField, mainWindow->replaceValueField};
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(fields[i]->text(), c.shown[i]) << c.what << ", field " << i;
        EXPECT_TRUE(mainWindow->oneByteSearchAction->isChecked()) << c.what;
        // The stored Lines count of 5 is item 3, which shows the non-number fields still apply
        // when a number is cleared.
        EXPECT_EQ(checkedLinesItem(), 3) << c.what;

        // The first Corrupt must run or refuse the range with RangeRefusedTitle, and it must never
        // end the program.
        mainWindow->corruptAction->trigger();
        EXPECT_FALSE(platform.ended) << c.what;
        for (const auto& message : platform.messages)
            EXPECT_EQ(message.title, RangeRefusedTitle) << c.what << ": " << message.text;
    }
}

// Random settings files, as a damaged disk or another program leaves them:
// every one starts, and the first Corrupt either runs or refuses the range.
TEST_F(SettingsTest, ARandomSettingsFileNeverEndsTheFirstCorruptInAFailure) {
    // A fixed seed makes every run of the test see the same 30 files.
    std::mt19937 random(20);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 30; ++round) {
        // Every byte of a full-length record is random, numbers included.
        std::vector<std::uint8_t> bytes(SettingsRecord::Size);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(random));
        writeBytes(settingsPath(), bytes);
        restart(countingBytes(256));
        mainWindow->corruptAction->trigger();
        for (const auto& message : platform.messages)
            EXPECT_EQ(message.title, RangeRefusedTitle) << "round " << round << ": " << message.text;
        EXPECT_FALSE(platform.ended) << "round " << round;
    }
}

// The files are shorter than the 25-byte record; their missing bytes take the defaults.
TEST_F(SettingsTest, DamagedFilesStillStartNormally) {
    const struct {
        std::vector<std::uint8_t> bytes;
        bool oneByte;
        int pattern;
        bool increase;
        // The expected extraValuePositionToggle value.
        int check1;
    } cases[] = {
        {{0, 7}, false, 0, true, 0},          // pattern that names no item
        {{0, 255}, false, 0, true, 0},
        {{0, 0, 0, 5}, false, 0, true, 0},    // extra-byte position extraValuePositionToggle cannot hold
        {{2, 0, 2, 0}, false, 0, true, 0},    // options act only on exactly 1
        {{1, 9, 1, 200}, true, 0, false, 0},  // the sound fields still apply
        {{0, 0, 0, 2}, false, 0, true, 2},    // grayed is a value extraValuePositionToggle holds
    };
    for (const auto& c : cases) {
        writeBytes(settingsPath(), c.bytes);
        restart(countingBytes(64));
        // The streamed text is evaluated only when the check fails, so front() is reached only
        // when a message exists.
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
        EXPECT_FALSE(platform.ended);
        EXPECT_EQ(mainWindow->oneByteSearchAction->isChecked(), c.oneByte);
        EXPECT_TRUE(mainWindow->patternActions[c.pattern]->isChecked());
        EXPECT_EQ(mainWindow->patternIndex(), c.pattern);
        EXPECT_EQ(mainWindow->increaseEndResultsAction->isChecked(), c.increase);
        EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), c.check1);
    }
}

TEST_F(SettingsTest, CloseRestoresTheFileAndWritesExactly25Bytes) {
    const auto rom = countingBytes(100);
    // 40 zero bytes, longer than the record; the close must leave exactly 25.
    writeBytes(settingsPath(), std::vector<std::uint8_t>(40, 0));  // longer than the format
    loadWithSettings(rom);
    // Overwritten as a run would leave it; the close must put the loaded bytes back.
    writeBytes(workingFile, std::vector<std::uint8_t>(100, 0xEE));  // a run's result
    mainWindow->close();
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 0);
    EXPECT_EQ(readBytes(workingFile), rom);
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 25u);
    EXPECT_EQ(mainWindow->matches.records.size(), 1u);
}

TEST_F(SettingsTest, SettingsFileRemovedWhileRunningIsSimplyWrittenAnew) {
    loadWithSettings(countingBytes(64));
    // A settings file removed while running leads to no message, and the close creates it again.
    std::filesystem::remove(settingsPath());
    mainWindow->close();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 25u);
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenAtTheCloseIsSkippedSilently) {
    const auto rom = countingBytes(64);
    loadWithSettings(rom);
    std::filesystem::remove(settingsPath());
    // A folder now takes the settings file's name, so the close cannot write it. It must still
    // restore the working file, show nothing and exit with 0.
    std::filesystem::create_directory(settingsPath());  // cannot take the file's name
    writeBytes(workingFile, std::vector<std::uint8_t>(64, 0xEE));
    mainWindow->close();
    EXPECT_EQ(readBytes(workingFile), rom);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(std::filesystem::is_directory(settingsPath()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("GAME .SMC"))) << "a settings failure writes no rescue copy";
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 0);
}

TEST_F(SettingsTest, AnUnusableSettingsFileStartsWithTheDefaultsAndOneMessage) {
    // A regular file, so "plain/Kestrel.ini" cannot exist beneath it; its bytes are checked
    // unchanged at the end.
    writeBytes(dir.file("plain"), {1, 0, 1, 1, 5});
    const struct {
        const char* what;
        std::string path;
        std::function<void(const std::string&)> put;
        // The system's reason, which the message quotes in parentheses.
        const char* why;
    } cases[] = {
        {"a folder", dir.file("folder.ini"), [](const std::string& p) { std::filesystem::create_directory(p); },
         "Is a directory"},
        {"a FIFO", dir.file("fifo.ini"), [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "Not a regular file"},
        {"a path through a file", dir.file("plain") + "/Kestrel.ini", [](const std::string&) {}, "Not a directory"},
    };
    for (const auto& c : cases) {
        settingsAt = c.path;
        c.put(c.path);
        restart(countingBytes(64));
        // A listing taken before the close, so that the close can be shown to add or change no
        // file.
        const auto before = testing::FilesBelow(dir.path());

        ASSERT_EQ(platform.messages.size(), 1u) << c.what;
        EXPECT_EQ(platform.messages[0].text, "Kestrel cannot use its settings file \"" + c.path + "\" (" + c.why +
                                                 "), so it starts with the default settings.");
        EXPECT_EQ(platform.messages[0].title, "Settings File");
        EXPECT_FALSE(platform.ended) << c.what;
        expectDefaults();

        // The close still gives the original back, and nothing else happens.
        mainWindow->findValueField->setText("77");
        writeBytes(workingFile, std::vector<std::uint8_t>(64, 0xEE));
        mainWindow->close();
        EXPECT_EQ(readBytes(workingFile), countingBytes(64)) << c.what;
        EXPECT_EQ(platform.messages.size(), 1u) << c.what;
        EXPECT_TRUE(platform.ended) << c.what;
        EXPECT_EQ(platform.exitCode, 0) << c.what;
        EXPECT_EQ(testing::FilesBelow(dir.path()), before) << c.what << ": no rescue copy, no settings written";
    }
    // Reading a path through "plain" leaves the file itself untouched.
    EXPECT_EQ(readBytes(dir.file("plain")), (std::vector<std::uint8_t>{1, 0, 1, 1, 5}));
}

TEST_F(SettingsTest, ASettingsFileThatIsALinkIsReplacedByTheFileItselfAtTheClose) {
    std::filesystem::create_directory(dir.file("dotfiles"));
    writeBytes(dir.file("dotfiles/Kestrel.ini"), {0, 0, 0, 0, 5});
    // The settings path is a link to a file whose Lines byte is 5.
    std::filesystem::create_symlink(dir.file("dotfiles/Kestrel.ini"), settingsPath());
    loadWithSettings(countingBytes(64));
    // Five lines is Lines item 3.
    EXPECT_EQ(checkedLinesItem(), 3) << "read through the link";
    mainWindow->close();
    // The close puts a regular 25-byte file where the link was, and the link's target keeps its
    // old five bytes.
    EXPECT_FALSE(std::filesystem::is_symlink(settingsPath()));
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 25u);
    EXPECT_EQ(readBytes(dir.file("dotfiles/Kestrel.ini")), (std::vector<std::uint8_t>{0, 0, 0, 0, 5}));
}

// The read opens the file read-only and creates nothing through a link: a
// file the system will not open for writing (read-only for a user, a running
// program's file even for root) reads as any other, and a link to nothing
// leaves nothing where it points, at the read and at the close.
TEST_F(SettingsTest, TheReadNeitherNeedsToWriteNorCreatesThroughALink) {
    std::filesystem::create_directory(dir.file("elsewhere"));
    const std::vector<std::uint8_t> fiveLines{0, 0, 0, 0, 5};

    settingsAt = dir.file("read-only.ini");
    writeBytes(settingsAt, fiveLines);
    // A read-only file must still be read without a message, and the close still leaves 25 bytes
    // at that path.
    ASSERT_EQ(::chmod(settingsAt.c_str(), 0444), 0);
    restart(countingBytes(64));
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    EXPECT_EQ(checkedLinesItem(), 3);
    mainWindow->close();
    EXPECT_EQ(std::filesystem::file_size(settingsAt), 25u);

    // Running a copy of a small program makes its file busy: opening it for
    // writing fails with ETXTBSY, for root as well.
    settingsAt = dir.file("running.ini");
    std::filesystem::copy_file("/bin/sleep", settingsAt);
    ASSERT_EQ(::chmod(settingsAt.c_str(), 0755), 0);
    // The copy runs as sleep with argument 60, so it stays busy through the restart.
    char* arguments[] = {settingsAt.data(), const_cast<char*>("60"), nullptr};
    pid_t running = -1;
    ASSERT_EQ(::posix_spawn(&running, settingsAt.c_str(), nullptr, nullptr, arguments, environ), 0);
    // The settings are read while the copy is running; it is then killed and reaped so that
    // nothing outlives the test.
    restart(countingBytes(64));
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    EXPECT_FALSE(platform.ended);

    settingsAt = dir.file("dangling.ini");
    const std::string target = dir.file("elsewhere/Kestrel.ini");
    // A link whose target does not exist yet; this start must show the defaults without a message.
    std::filesystem::create_symlink(target, settingsAt);
    restart(countingBytes(64));
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    expectDefaults();
    EXPECT_FALSE(std::filesystem::exists(target)) << "the read created the link's target";
    mainWindow->close();
    EXPECT_FALSE(std::filesystem::exists(target)) << "a file stands where the link points after the close";
    EXPECT_FALSE(std::filesystem::is_symlink(settingsAt));
    EXPECT_EQ(std::filesystem::file_size(settingsAt), 25u);
}

TEST_F(SettingsTest, ACloseThatCannotRestoreTheFileSaysItStillHoldsTheRunsBytes) {
    const auto rom = countingBytes(256);
    loadWithSettings(rom);
    mainWindow->endField->setText("FF");
    mainWindow->findValueField->setText("5396");  // 14 15 at address 20
    mainWindow->corruptAction->trigger();
    ASSERT_NE(readBytes(workingFile), rom);
    // A folder replaces the working file, so the close cannot write the original back. It must
    // instead save the original as "GAME .SMC", show one message and exit with 1.
    std::filesystem::remove(workingFile);
    std::filesystem::create_directory(workingFile);  // the write-back must fail
    mainWindow->close();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, closeFailureText("File replaced while Kestrel had it open"));
    EXPECT_EQ(platform.messages[0].title, "Small Oops!");
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
    EXPECT_EQ(platform.exitCode, 1);
}

TEST_F(SettingsTest, ACloseFindingBytesAppendedLeavesThemAndSaysTheFileStillHoldsOtherBytes) {
    const auto rom = countingBytes(256);
    const std::vector<std::uint8_t> appended(40, 0xEE);  // as a play command that appends would
    loadWithSettings(rom);
    mainWindow->endField->setText("FF");
    mainWindow->findValueField->setText("5396");  // 14 15 at address 20
    mainWindow->corruptAction->trigger();
    std::vector<std::uint8_t> held = readBytes(workingFile);
    ASSERT_NE(held, rom);
    // Forty bytes are appended after the run, and the expected content is extended by the same
    // bytes.
    std::ofstream(workingFile, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(appended.data()), static_cast<std::streamsize>(appended.size()));
    held.insert(held.end(), appended.begin(), appended.end());
    mainWindow->close();

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, closeFailureText("File lengthened while Kestrel had it open"));
    EXPECT_EQ(platform.messages[0].title, "Small Oops!");
    // The close writes nothing back over a lengthened file and cuts nothing from it.
    EXPECT_EQ(readBytes(workingFile), held) << "the close cut what it never wrote";
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
    EXPECT_EQ(platform.exitCode, 1);
}

TEST_F(SettingsTest, AfterRefreshCutBytesAppendedTheCloseRestoresTheFileQuietly) {
    const auto rom = countingBytes(256);
    loadWithSettings(rom);
    // Bytes are appended, and then Refresh is triggered; the close then finds nothing unexpected
    // and restores the file without a message.
    std::ofstream(workingFile, std::ios::binary | std::ios::app) << "appended";
    mainWindow->refreshAction->trigger();
    mainWindow->close();
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
    EXPECT_EQ(readBytes(workingFile), rom);
    EXPECT_EQ(platform.exitCode, 0);
}

TEST_F(SettingsTest, ASavedHexEditSurvivesARunAndTheClose) {
    const auto rom = countingBytes(256);
    loadWithSettings(rom);
    mainWindow->chooseHexLineCount(1);
    platform.answers.push_back("80");
    mainWindow->goToAction->trigger();  // Go To 80: the hex window around it
    ASSERT_FALSE(mainWindow->hexView->toPlainText().isEmpty());
    // This reduces to -2 × WindowFrom; the two digits typed at this position must end up in byte
    // 0x80, as the final expectation checks.
    const int shownPair = 2 * (1 - mainWindow->hexWindow().WindowFrom) - 2;
    mainWindow->hexView->setFocus();
    mainWindow->hexView->setCursorPosition(shownPair);
    QTest::keyClicks(mainWindow->hexView, "EE");
    // A saved hex edit becomes part of what the close restores, so the run below does not undo it.
    mainWindow->saveHexChangesAction->trigger();  // Save Changes

    mainWindow->endField->setText("FF");
    mainWindow->findValueField->setText("1");
    // A run over the file, whose output the close must replace with the saved content.
    mainWindow->corruptAction->trigger();  // a run over the file
    mainWindow->close();

    auto expected = rom;
    expected[0x80] = 0xEE;
    EXPECT_EQ(readBytes(workingFile), expected);
}

TEST_F(SettingsTest, AfterSaveTheCloseWritesTheSavedRunBack) {
    loadWithSettings(countingBytes(256));
    mainWindow->endField->setText("FF");
    mainWindow->findValueField->setText("5396");  // 14 15 at address 20
    mainWindow->replaceValueField->setText("99");
    mainWindow->corruptAction->trigger();
    const auto corrupted = readBytes(workingFile);
    ASSERT_NE(corrupted, countingBytes(256));
    // Save adopts the run's output as the original, so the close leaves the corrupted bytes in
    // place.
    mainWindow->adoptFileContentAction->trigger();  // Save
    mainWindow->close();
    EXPECT_EQ(readBytes(workingFile), corrupted);
}

TEST_F(SettingsTest, OpenLeavesTheSettingsFileAsItWas) {
    loadWithSettings(countingBytes(64));
    mainWindow->close();
    const auto stored = readBytes(settingsPath());
    ASSERT_EQ(stored.size(), 25u);

    restart(countingBytes(64));
    mainWindow->findValueField->setText("777");
    mainWindow->chooseHexLineCount(3);
    // Opening another file ends this process, and the changed Find field and Lines count are never
    // stored.
    mainWindow->openAnotherFileAction->trigger();  // Open
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(readBytes(settingsPath()), stored);
}

}  // namespace
}  // namespace kestrel
