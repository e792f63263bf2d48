// The corrupt menu driven through its real menu items on a temporary working
// file: every kind of run, the range check, the option looks, and Refresh,
// Save and Open with the original they keep first.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>
#include <filesystem>

#include "CheckList.h"
#include "ControlColours.h"
#include "MainWindowFixture.h"
#include "KeptFolder.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "StateFolder.h"
#include "ToggleButton.h"

namespace kestrel::testing {
namespace {

// The list and enabled fields use this colour while idle, and the option fields and captions use
// it when active.
constexpr Rgb kFieldBack = RGB(184, 206, 254);
// The window's own colour, also taken by the match list while a run is busy and by inactive option
// fields.
constexpr Rgb kWindowBack = RGB(50, 60, 100);
// Caption ink for an option group that applies to the next run.
constexpr Rgb kActive = RGB(255, 255, 0);
// Caption ink for an option group that the current choices make irrelevant.
constexpr Rgb kInactive = RGB(200, 100, 100);

using Bytes = std::vector<std::uint8_t>;

// An item of the corrupt menu, for tables of runs.
using CorruptMenuItem = QAction* MainWindow::*;

// MainWindowFixture drives a real MainWindow over a temporary working file. This subclass adds
// helpers that fill in the run's fields, trigger menu items and check the state every finished run
// must leave.
class CorruptTest : public MainWindowFixture {
protected:
    // start and end are hex address text, while change, to and value are decimal numbers. For
    // example, "16705" is 0x4141, which stands in the file as 41 41.
    void setFields(const char* start, const char* end, const char* change, const char* to, const char* value = "0") {
        mainWindow->startField->setText(start);
        mainWindow->endField->setText(end);
        mainWindow->findValueField->setText(change);
        mainWindow->replaceValueField->setText(to);
        mainWindow->extraValueField->setText(value);
    }
    // Triggering the QAction is the same path a menu click takes, so checkable items flip their
    // mark just as they would for a user.
    void choose(QAction* item) { item->trigger(); }

    // What every finished run leaves besides its bytes.
    void expectIdleLook() {
        EXPECT_EQ(mainWindow->cursor().shape(), Qt::ArrowCursor) << "the hourglass stayed";
        EXPECT_EQ(BackColour(mainWindow->matchList), kFieldBack);
        // The corrupt menu button must show its "up" picture again once a run has finished.
        EXPECT_TRUE(mainWindow->corruptMenuButton->picture().toImage() == mainWindow->corruptMenuButton->pictures().up.toImage());
    }
    std::vector<MatchRecord> realRecords() const {
        std::vector<MatchRecord> real;
        // Records equal to a default MatchRecord are empty slots, not matches, so they are left
        // out.
        for (const MatchRecord& r : mainWindow->matches.records)
            if (!(r == MatchRecord{})) real.push_back(r);
        return real;
    }
};

TEST_F(CorruptTest, AListingRunReplacesCountsAndRecords) {
    Bytes rom(32, 0);
    rom[10] = rom[11] = rom[12] = 0x41;
    openWindow(rom);
    setFields("0", "1F", "16705", "16962");  // search 4141, write 4242 upwards
    // Two-byte search for 41 41 finds the overlapping matches at 10 and 11. The rising write puts
    // 42 42 at 10, then 0x4243 at 11, so bytes 11 and 12 become 43 42 and the result is 42 43 42.
    choose(mainWindow->corruptAction);

    Bytes expected = rom;
    expected[10] = 0x42;
    expected[11] = 0x43;
    expected[12] = 0x42;
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 2 matches!");
    EXPECT_TRUE(mainWindow->listsMatches());
    // A start field of "0" reads back as rangeFirst 1, and an end field of "1F" reads back as
    // rangeLast 31.
    EXPECT_EQ(mainWindow->rangeFirst(), 1);
    EXPECT_EQ(mainWindow->rangeLast(), 31);
    const std::vector<MatchRecord> records = realRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Address, 10);
    EXPECT_EQ(records[0].Value, 16962);
    EXPECT_EQ(records[1].Address, 11);
    EXPECT_EQ(records[1].Value, 16963);
    // UpperBound reaches at least the last recorded index, 11.
    EXPECT_GE(mainWindow->matches.UpperBound(), 11);
    EXPECT_EQ(session.image.RomImage.bytes(), rom) << "a run never changes the base image";
    expectIdleLook();
}

TEST_F(CorruptTest, ANonListingRunChangesTheFileButRecordsNothing) {
    Bytes rom(32, 0);
    rom[10] = rom[11] = rom[12] = 0x41;
    openWindow(rom);
    setFields("0", "1F", "16705", "16962");
    choose(mainWindow->corruptWithoutListAction);

    EXPECT_NE(fileBytes(), rom);
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 2 matches!");
    // The same two matches are found and written and are counted in the caption, but the list
    // stays off and no record is kept.
    EXPECT_FALSE(mainWindow->listsMatches());
    EXPECT_TRUE(realRecords().empty());
    // UpperBound still moves to 11 even though no records were kept.
    EXPECT_EQ(mainWindow->matches.UpperBound(), 11);
    expectIdleLook();
}

TEST_F(CorruptTest, ARunWithoutAListOrAPatternLeavesNoCheckMarkBehind) {
    Bytes rom(32, 0);
    rom[10] = rom[11] = 0x41;
    const struct { const char* name; CorruptMenuItem corruptItem; int patternItem; } runs[] = {
        {"no list", &MainWindow::corruptWithoutListAction, -1},
        {"pattern", &MainWindow::corruptAction, 3},  // Swap
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        openWindow(rom);
        setFields("0", "1F", "16705", "16962");
        choose(mainWindow->corruptAction);
        ASSERT_EQ(realRecords().size(), 1u);
        // Protects the only record, at address 10, so the next search would skip it if the record
        // survived.
        mainWindow->matches.SetProtection(0, -1);  // address 10 checked

        // -1 means that this case chooses no pattern.
        if (run.patternItem >= 0) choose(mainWindow->patternActions[static_cast<std::size_t>(run.patternItem)]);
        choose((*mainWindow).*run.corruptItem);
        // Both a listless run and a pattern run clear the records, and with them the protection
        // mark.
        EXPECT_TRUE(realRecords().empty());
        EXPECT_EQ(mainWindow->matchList->rowCount(), 0);

        // The next listing search protects nothing any more.
        choose(mainWindow->patternActions[0]);  // <None>
        choose(mainWindow->corruptAction);
        // The protection is gone, so address 10 is found and rewritten again.
        EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 1 matches!");
        EXPECT_EQ(fileBytes()[10], 0x42);
    }
}

TEST_F(CorruptTest, OptionsFromTheMenuReachTheRun) {
    struct Row {
        const char* name;
        bool oneByte;
        bool increase;
        int check1;
        const char* value;
        Bytes rom;
        Bytes expected;
    };
    // Change 4660 stands in the file as 34 12.
    const Row rows[] = {
        {"two-byte, extra byte after", false, false, 0, "86",
         {0, 0, 0, 0x34, 0x12, 0x56, 0, 0x34, 0x12, 0x57, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0xCD, 0xAB, 0x56, 0, 0x34, 0x12, 0x57, 0, 0, 0, 0, 0, 0}},
        {"two-byte, extra byte before", false, false, 1, "86",
         {0, 0, 0x56, 0x34, 0x12, 0, 0x57, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0x56, 0xCD, 0xAB, 0, 0x57, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0}},
        {"one-byte ignores the extra value, rising", true, true, 0, "86",
         {0, 0, 0x34, 0x34, 0, 0x34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0xCD, 0xCE, 0, 0xCF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openWindow(row.rom);
        if (row.oneByte) choose(mainWindow->oneByteSearchAction);
        // "Increase" starts checked, so one click turns it off for the rows that must not rise.
        if (!row.increase) choose(mainWindow->increaseEndResultsAction);
        ASSERT_EQ(mainWindow->oneByteSearchAction->isChecked(), row.oneByte);
        ASSERT_EQ(mainWindow->increaseEndResultsAction->isChecked(), row.increase);
        // Toggle value 0 looks for the extra byte (86, which is 0x56) right after the match, and 1
        // looks for it right before. The match at 7 has 0x57 beside it, so it is left alone.
        mainWindow->extraValuePositionToggle->setValue(row.check1);
        // In the one-byte row, 52 is 0x34, and only the low byte CD of 43981 (0xABCD) is written.
        // It rises per match: CD, CE, CF at addresses 2, 3 and 5.
        setFields("0", "F", row.oneByte ? "52" : "4660", "43981", row.value);  // To ABCD
        choose(mainWindow->corruptAction);
        EXPECT_EQ(fileBytes(), row.expected);
    }
}

TEST_F(CorruptTest, ARefusedRangeShowsOopsAndChangesNothing) {
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    // Start 0x20 is above end 0x10, so the run is refused before any byte is touched.
    setFields("20", "10", "5", "6");
    choose(mainWindow->corruptAction);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "End address must be larger than starting point.");
    EXPECT_EQ(platform.messages[0].title, "Oops!");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(fileBytes(), rom);
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel");
    EXPECT_EQ(mainWindow->startField->text(), "20");
    EXPECT_EQ(mainWindow->endField->text(), "10");
    EXPECT_EQ(mainWindow->cursor().shape(), Qt::ArrowCursor);
    // The list keeps the busy colour until a later run finishes.
    EXPECT_EQ(BackColour(mainWindow->matchList), kWindowBack);
    // A refused range is only a notice, so the program does not end.
    EXPECT_FALSE(platform.ended);
}

TEST_F(CorruptTest, TheRangeIsClampedToTheImageAndAnEmptyValueBecomesZero) {
    openWindow(countingBytes(64));
    // End "ffff" lies beyond the image's 64 bytes, so it is cut down to 0x3F. Search 200 is bytes
    // C8 00, which a counting image never holds, so nothing matches.
    setFields("10", "ffff", "200", "201", "");
    choose(mainWindow->corruptAction);
    EXPECT_EQ(mainWindow->endField->text(), "3F");
    EXPECT_EQ(mainWindow->extraValueField->text(), "0");
    EXPECT_EQ(mainWindow->rangeLast(), 63);
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 0 matches!");
    EXPECT_EQ(fileBytes(), countingBytes(64));
}

TEST_F(CorruptTest, ProtectedRecordsAreSkippedByTheNextRunEvenAfterRefresh) {
    Bytes rom(32, 0);
    rom[4] = rom[8] = rom[12] = 0x41;
    openWindow(rom);
    // One-byte search for 65 (0x41) finds addresses 4, 8 and 12 and rewrites them with 66 upwards.
    choose(mainWindow->oneByteSearchAction);  // one byte
    setFields("0", "1F", "65", "66");
    choose(mainWindow->corruptAction);
    ASSERT_EQ(realRecords().size(), 3u);
    // Record index 1 is address 8, the second match.
    mainWindow->matches.SetProtection(1, -1);  // the record of address 8

    choose(mainWindow->refreshAction);  // Refresh keeps the records
    EXPECT_EQ(fileBytes(), rom);
    choose(mainWindow->corruptAction);
    // Address 8 is protected, so only 4 and 12 are written. The rising value skips it: 42 at 4 and
    // 43 at 12.
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 2 matches!");
    const Bytes after = fileBytes();
    EXPECT_EQ(after[4], 0x42);
    EXPECT_EQ(after[8], 0x41);
    EXPECT_EQ(after[12], 0x43);
}

TEST_F(CorruptTest, PatternRunsOverwriteTheRangeFromTheBaseImage) {
    const Bytes rom = countingBytes(64);
    struct Row {
        const char* name;
        int pattern;
        bool oneByte;
        std::function<void(const Bytes&)> check;
    };
    const Row rows[] = {
        {"swap, one byte", 3, true,
         [&](const Bytes& file) {
             // Swap exchanges neighbouring bytes of the range 8 to 12: 8 9 | 10 11 become 9 8 | 11
             // 10, and the odd byte 12 stays.
             EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 13), (Bytes{9, 8, 11, 10, 12}));
         }},
        {"sloped, two bytes: every second byte", 4, false,
         [&](const Bytes& file) {
             // Two-byte sloped writes the rising values 1, 2 and 3 into addresses 8, 10 and 12,
             // and the bytes between (9 and 11) keep their values.
             EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 13), (Bytes{1, 9, 2, 11, 3}));
         }},
        {"scramble keeps the range's bytes", 2, true,
         [&](const Bytes& file) {
             Bytes range(file.begin() + 8, file.begin() + 13);
             std::sort(range.begin(), range.end());
             EXPECT_EQ(range, (Bytes{8, 9, 10, 11, 12}));
         }},
        {"random, two bytes, leaves the bytes between", 1, false,
         [&](const Bytes& file) {
             // Addresses 9 and 11 hold 9 and 11 in the counting image and must be untouched.
             for (int i = 9; i < 13; i += 2) EXPECT_EQ(file[static_cast<std::size_t>(i)], i);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openWindow(rom);
        // A listing run first, so there is a list for the pattern to empty.
        setFields("8", "D", "2569", "99");  // 09 0A at address 9
        choose(mainWindow->corruptAction);
        ASSERT_FALSE(realRecords().empty());
        // Puts text in the hex view so the test can see that a pattern run empties it.
        mainWindow->hexView->setPlainText("0A0B");

        if (row.oneByte) choose(mainWindow->oneByteSearchAction);
        choose(mainWindow->patternActions[static_cast<std::size_t>(row.pattern)]);
        EXPECT_EQ(mainWindow->patternIndex(), row.pattern);
        // The pattern works from the base image, not from the bytes the listing run left.
        choose(mainWindow->corruptAction);

        const Bytes file = fileBytes();
        row.check(file);
        // Outside the range (addresses 8 to C) nothing changes.
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), Bytes(rom.begin(), rom.begin() + 8));
        EXPECT_EQ(Bytes(file.begin() + 13, file.end()), Bytes(rom.begin() + 13, rom.end()));
        EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");
        EXPECT_TRUE(realRecords().empty());
        EXPECT_EQ(mainWindow->hexView->toPlainText(), "");
        EXPECT_TRUE(mainWindow->listsMatches());
        expectIdleLook();
    }
}

TEST_F(CorruptTest, OptionClicksFlipTheirMarkOnceAndPatternsKeepExactlyOneChecked) {
    openWindow(countingBytes(64));
    choose(mainWindow->oneByteSearchAction);
    EXPECT_TRUE(mainWindow->oneByteSearchAction->isChecked());
    choose(mainWindow->increaseEndResultsAction);
    // Two clicks flip the mark twice, so it ends checked as at start, which shows that each click
    // flips it exactly once.
    choose(mainWindow->increaseEndResultsAction);
    EXPECT_TRUE(mainWindow->increaseEndResultsAction->isChecked());

    // Choosing 2 twice must leave 2 checked rather than toggling it off: patterns act as a
    // one-of-five choice.
    for (int pick : {2, 2, 0, 4}) {
        choose(mainWindow->patternActions[static_cast<std::size_t>(pick)]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(mainWindow->patternActions[static_cast<std::size_t>(i)]->isChecked(), i == pick) << pick << " " << i;
        EXPECT_EQ(mainWindow->patternIndex(), pick);
    }
}

TEST_F(CorruptTest, OptionLooksFollowTheColourTable) {
    // The look of both groups after a sequence of menu choices, as the
    // caption colour of "Change:" and of extraValuePositionToggle, which tell the rest apart.
    enum Look { Active, Inactive };
    struct Row {
        const char* name;
        std::vector<std::pair<bool, int>> clicks;  // (is a pattern, index)
        Look changeTo;
        Look extra;
    };
    // The rows show the rules: a pattern makes both groups inactive; going back to none restores
    // "Change:" only; any option click then recomputes "extra"; one-byte search makes the extra
    // value inactive; and option clicks made while a pattern is chosen recolour nothing.
    const Row rows[] = {
        {"as loaded", {}, Active, Active},
        {"a pattern", {{true, 1}}, Inactive, Inactive},
        {"a pattern and back to none", {{true, 1}, {true, 0}}, Active, Inactive},
        {"...until an option is clicked", {{true, 1}, {true, 0}, {false, 3}}, Active, Active},
        {"one-byte search", {{false, 0}}, Active, Inactive},
        {"one-byte search twice", {{false, 0}, {false, 0}}, Active, Active},
        {"increase twice", {{false, 3}, {false, 3}}, Active, Active},
        {"increase while one-byte", {{false, 0}, {false, 3}}, Active, Inactive},
        {"none after a pattern, then one-byte", {{true, 4}, {true, 0}, {false, 0}}, Active, Inactive},
        {"one-byte clicked while a pattern is chosen recolours nothing", {{false, 0}, {true, 4}, {false, 0}}, Inactive, Inactive},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openWindow(countingBytes(64));
        // A pair of (false, 0) means one-byte search, and (false, 3) means "increase".
        for (const auto& [pattern, index] : row.clicks)
            choose(pattern ? mainWindow->patternActions[static_cast<std::size_t>(index)]
                           : index == 0 ? mainWindow->oneByteSearchAction : mainWindow->increaseEndResultsAction);

        const Rgb changeInk = row.changeTo == Active ? kActive : kInactive;
        const Rgb changeBack = row.changeTo == Active ? kFieldBack : kWindowBack;
        EXPECT_EQ(ForeColour(mainWindow->findCaption), changeInk);
        EXPECT_EQ(ForeColour(mainWindow->replaceCaption), changeInk);
        EXPECT_EQ(BackColour(mainWindow->findValueField), changeBack);
        EXPECT_EQ(BackColour(mainWindow->replaceValueField), changeBack);
        if (row.changeTo == Inactive) {
            // The reversed-hex labels vanish in the window's background.
            EXPECT_EQ(ForeColour(mainWindow->findValueBytes), kWindowBack);
            EXPECT_EQ(ForeColour(mainWindow->replaceValueBytes), kWindowBack);
        }

        const Rgb extraInk = row.extra == Active ? kActive : kInactive;
        const Rgb extraBack = row.extra == Active ? kFieldBack : kWindowBack;
        EXPECT_EQ(ForeColour(mainWindow->extraValuePositionToggle), extraInk);
        EXPECT_EQ(BackColour(mainWindow->extraValueField), extraBack);
        if (row.extra == Inactive) {
            EXPECT_EQ(ForeColour(mainWindow->extraValueBytes), kWindowBack);
        }
        // The look never disables a field.
        EXPECT_TRUE(mainWindow->extraValueField->isEnabled() && mainWindow->findValueField->isEnabled() && mainWindow->replaceValueField->isEnabled());
    }
}

TEST_F(CorruptTest, RefreshPutsTheBaseImageBackAndEmptiesTheListAndTheHexWindow) {
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    setFields("0", "3F", "5396", "99");  // 14 15 at address 20
    choose(mainWindow->corruptAction);
    ASSERT_NE(fileBytes(), rom);
    // One hex line and the answer "14" to Go To's prompt put the hex view at 0x14. shownHexAddress
    // then reports that address plus one.
    mainWindow->chooseHexLineCount(1);
    platform.answers.push_back("14");
    mainWindow->goToAction->trigger();  // the hex view around address 14
    ASSERT_EQ(mainWindow->shownHexAddress(), 0x14 + 1);
    ASSERT_NE(mainWindow->hexView->toPlainText(), "");

    choose(mainWindow->refreshAction);
    EXPECT_EQ(fileBytes(), rom);
    EXPECT_EQ(mainWindow->matchList->count(), 0);
    // After Refresh the caption goes back to the working file's path, with no match count.
    EXPECT_EQ(mainWindow->windowTitle(), QString::fromStdString(workingFile));
    EXPECT_EQ(mainWindow->hexView->toPlainText(), "");
    // shownHexAddress reads false once the hex view has been emptied.
    EXPECT_FALSE(mainWindow->shownHexAddress());
    EXPECT_FALSE(realRecords().empty()) << "the records stay";
    expectIdleLook();
}

TEST_F(CorruptTest, ARefreshThatCannotRestoreTheFileSaysItStillHoldsTheRunsBytes) {
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    setFields("0", "3F", "5396", "99");
    choose(mainWindow->corruptAction);
    ASSERT_NE(fileBytes(), rom);
    // A directory in place of the working file makes the write-back fail.
    std::filesystem::remove(workingFile);
    std::filesystem::create_directory(workingFile);  // the write-back must fail

    choose(mainWindow->refreshAction);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"File replaced while Kestrel had it open\" error has occured in \"mnuCorrupt_Click\".\r\n\r\n"
              "The file \"" + workingFile + "\" still holds other bytes; the original is saved as \"" +
                  dir.file("GAME .SMC") + "\".");
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
    EXPECT_TRUE(platform.ended);
}

TEST_F(CorruptTest, SaveMakesTheFilesContentTheNewBaseImage) {
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    setFields("0", "3F", "5396", "99");  // 14 15 at address 20
    choose(mainWindow->corruptAction);
    const Bytes corrupted = fileBytes();
    // 99 replaced the 14 at address 20.
    ASSERT_EQ(corrupted[20], 99);

    choose(mainWindow->adoptFileContentAction);
    EXPECT_EQ(session.image.RomImage.bytes(), corrupted);
    // The next run starts from the saved bytes: 20 is gone, so nothing is replaced.
    choose(mainWindow->corruptAction);
    // The base image now holds 99 at 20, so the pair 14 15 no longer occurs and the file stays as
    // it was.
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 0 matches!");
    EXPECT_EQ(fileBytes(), corrupted);
}

TEST_F(CorruptTest, OpenStartsAFreshInstanceAndEndsWithoutWritingAnything) {
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    setFields("0", "3F", "5396", "99");  // 14 15 at address 20
    choose(mainWindow->corruptAction);
    const Bytes corrupted = fileBytes();

    choose(mainWindow->openAnotherFileAction);
    // Open asks the platform for one new instance and then ends this one with exit code 0. It
    // rewrites neither the file nor the base image.
    EXPECT_EQ(platform.newInstances, 1);
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 0);
    EXPECT_EQ(fileBytes(), corrupted);
    EXPECT_TRUE(platform.messages.empty());
}

// "&Open" and "&Save" give up the original as loaded: the first of them in a
// session keeps it in the kept folder.
class CorruptKeptTest : public CorruptTest, public ::testing::WithParamInterface<CorruptMenuItem> {
protected:
    // The kept folder is emptied before and after each case, so KeptFiles lists only what this
    // test made.
    void SetUp() override { EmptyKeptFolder(); }
    void TearDown() override { EmptyKeptFolder(); }

    // Opens the window on rom and runs once: 99 over the 14 15 at address 20.
    Bytes openAndRun(const Bytes& rom) {
        openWindow(rom);
        setFields("0", "3F", "5396", "99");
        choose(mainWindow->corruptAction);
        return fileBytes();
    }
    // Save shows up as the new base image, and Open as a new instance and an ended program.
    void expectStepTaken(CorruptMenuItem item, const Bytes& fileContent) {
        if (item == &MainWindow::adoptFileContentAction) {
            EXPECT_EQ(session.image.RomImage.bytes(), fileContent);
        } else {
            EXPECT_EQ(platform.newInstances, 1);
            EXPECT_TRUE(platform.ended);
        }
    }
    static unsigned modeOf(const std::string& path) {
        // Permission bits in numeric form, so they can be compared with 0600.
        return static_cast<unsigned>(std::filesystem::status(path).permissions());
    }
};

TEST_P(CorruptKeptTest, TheOriginalAsLoadedIsKeptBeforeTheStep) {
    const Bytes rom = countingBytes(64);
    const Bytes corrupted = openAndRun(rom);
    const QString caption = mainWindow->windowTitle();

    choose((*mainWindow).*GetParam());
    const std::vector<std::string> kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    // The kept file is named after GAME with ".original-", an eight-digit and a six-digit number,
    // and the original extension.
    EXPECT_TRUE(QString::fromStdString(kept[0]).contains(QRegularExpression("/GAME\\.original-\\d{8}-\\d{6}\\.SMC$")))
        << kept[0];
    EXPECT_EQ(readBytes(kept[0]), rom);
    EXPECT_EQ(modeOf(kept[0]), 0600u);
    // Nothing on screen tells of it.
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(mainWindow->windowTitle(), caption);
    expectStepTaken(GetParam(), corrupted);
    EXPECT_EQ(fileBytes(), corrupted);
}

TEST_P(CorruptKeptTest, AKeptFolderThatCannotBeWrittenRefusesTheStepWithOneLine) {
    const Bytes rom = countingBytes(64);
    const Bytes corrupted = openAndRun(rom);
    ASSERT_FALSE(MakeStateFolder().empty());
    // A plain file where the kept folder should be stops the folder from being made.
    writeBytes(KeptOriginalsFolderPath(), {0});  // a file where the kept folder goes

    choose((*mainWindow).*GetParam());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, KeptFolderBlockedMessage());
    EXPECT_EQ(platform.messages[0].title, "Kestrel: Original Not Kept");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(fileBytes(), corrupted);
    EXPECT_EQ(session.image.RomImage.bytes(), rom);
    EXPECT_FALSE(platform.ended) << "a refusal is no failure";
    EXPECT_EQ(platform.newInstances, 0);
    // A refusal writes no rescue copy next to the working file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("GAME .SMC"))) << "nor a rescue";

    // Once the kept folder can be made, the same step keeps the original and goes ahead.
    std::filesystem::remove(KeptOriginalsFolderPath());
    choose((*mainWindow).*GetParam());
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_EQ(readBytes(KeptFiles()[0]), rom);
    EXPECT_EQ(platform.messages.size(), 1u);
    expectStepTaken(GetParam(), corrupted);
}

INSTANTIATE_TEST_SUITE_P(OpenAndSave, CorruptKeptTest, ::testing::Values(&MainWindow::openAnotherFileAction, &MainWindow::adoptFileContentAction),
                         [](const ::testing::TestParamInfo<CorruptMenuItem>& info) {
                             // Names each instance "Open" or "Save", after its menu item.
                             return std::string(info.param == &MainWindow::openAnotherFileAction ? "Open" : "Save");
                         });

TEST_F(CorruptTest, AnOriginalIsKeptOnceWhateverTheSavesAndSessions) {
    EmptyKeptFolder();
    const Bytes rom = countingBytes(64);
    openWindow(rom);
    setFields("0", "3F", "5396", "99");  // 14 15 at address 20
    choose(mainWindow->corruptAction);
    choose(mainWindow->adoptFileContentAction);
    const std::vector<std::string> kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);

    // A later Save gives up only what the first one adopted: nothing more is kept.
    setFields("0", "3F", "6424", "77");  // 18 19 at address 24
    choose(mainWindow->corruptAction);
    const Bytes twice = fileBytes();
    ASSERT_EQ(twice[24], 77);
    // The second Save adopts new bytes, but the original as first loaded is already kept, so the
    // kept folder stays as it was.
    choose(mainWindow->adoptFileContentAction);
    EXPECT_EQ(session.image.RomImage.bytes(), twice);
    EXPECT_EQ(KeptFiles(), kept);
    EXPECT_EQ(readBytes(kept[0]), rom);

    // Another session on the same original finds it kept already.
    mainWindow.reset();
    openWindow(rom, "OTHER.BIN");
    setFields("0", "3F", "5396", "99");
    choose(mainWindow->corruptAction);
    choose(mainWindow->adoptFileContentAction);
    // Those bytes are kept already, so nothing new is written and no message is shown.
    EXPECT_EQ(KeptFiles(), kept);
    EXPECT_TRUE(platform.messages.empty());
    EmptyKeptFolder();
}

TEST_F(CorruptTest, RangeButtonsShiftTheRangeByItsWidth) {
    // 0x26 bytes make 0x25 the highest address, the limit for shifting right.
    openWindow(countingBytes(0x26));  // highest address 25
    mainWindow->startField->setText("10");
    mainWindow->endField->setText("20");
    // Shifting right moves start to the old end (0x20), and end by the same width of 0x10, to
    // 0x30, which is clamped to 0x25.
    QTest::mouseClick(mainWindow->rangeShiftButtons[1], Qt::LeftButton);
    EXPECT_EQ(mainWindow->startField->text(), "20");
    EXPECT_EQ(mainWindow->endField->text(), "25");
    // Shifting left uses the clamped width of 5: end becomes the old start (0x20), and start
    // becomes 0x20 - 5 = 0x1B.
    QTest::mouseClick(mainWindow->rangeShiftButtons[0], Qt::LeftButton);
    EXPECT_EQ(mainWindow->startField->text(), "1B");
    EXPECT_EQ(mainWindow->endField->text(), "20");
    // A right-button click is no click.
    QTest::mouseClick(mainWindow->rangeShiftButtons[0], Qt::RightButton);
    EXPECT_EQ(mainWindow->startField->text(), "1B");
}

TEST_F(CorruptTest, ABadPatternIndexFailsUnderItsNameAfterUncheckingAll) {
    openWindow(countingBytes(64));
    // Index 7 is outside the five pattern items, so the handler fails and reports under its own
    // name.
    mainWindow->choosePattern(7);
    EXPECT_TRUE(platform.ended);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("\"mnuPatterns_Click\""), std::string::npos);
    // The bad index is still stored, while every pattern item has been unchecked before the
    // failure.
    EXPECT_EQ(mainWindow->patternIndex(), 7);
    for (QAction* item : mainWindow->patternActions) EXPECT_FALSE(item->isChecked());
}

TEST_F(CorruptTest, ARunThatFindsNothingStillPutsTheBaseImageBack) {
    Bytes rom(64, 0);
    rom[20] = 0x41;
    openWindow(rom);
    setFields("0", "3F", "65", "66");
    mainWindow->oneByteSearchAction->trigger();  // 1-byte search
    choose(mainWindow->corruptAction);
    ASSERT_NE(fileBytes(), rom);

    // No byte 07 exists, yet the run first writes the base image back, so the previous run's 66
    // disappears.
    setFields("0", "3F", "7", "66");  // no byte 07 anywhere
    choose(mainWindow->corruptAction);
    EXPECT_EQ(fileBytes(), rom) << "the previous run's bytes stayed";
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 0 matches!");

    choose(mainWindow->corruptAction);  // back to a corrupted file ...
    mainWindow->findValueField->setText("65");
    choose(mainWindow->corruptAction);
    // Start 3F with end FFFF clamps to the single address 3F, which holds 0. Nothing matches, and
    // the file is again restored from the base image.
    setFields("3F", "FFFF", "65", "66");  // ... then a range clamped to nothing
    choose(mainWindow->corruptAction);
    EXPECT_EQ(mainWindow->endField->text(), "3F");
    EXPECT_EQ(fileBytes(), rom);
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 0 matches!");
}

TEST_F(CorruptTest, AFailingRunIsReportedUnderItsHandlersNameAndRescuesTheImage) {
    // Pattern 0 (none) and pattern 3 (swap) take different handlers, so each must report under its
    // own name.
    const struct { int pattern; const char* nameString; } cases[] = {
        {0, "CorruptCommand1_Click"},
        {3, "CorrupCommand2_Click"},
    };
    for (const auto& c : cases) {
        const Bytes rom = countingBytes(64);
        openWindow(rom);
        mainWindow->choosePattern(c.pattern);
        setFields("0", "3F", "5", "6");
        std::filesystem::remove(workingFile);
        // A directory in place of the working file makes the run's own write fail.
        std::filesystem::create_directory(workingFile);  // the run's write must fail
        choose(mainWindow->corruptAction);

        ASSERT_EQ(platform.messages.size(), 1u) << c.nameString;
        EXPECT_EQ(platform.messages[0].title, "Small Oops!");
        EXPECT_EQ(platform.messages[0].text,
                  std::string("A \"File replaced while Kestrel had it open\" error has occured in \"") + c.nameString +
                      "\".\r\n\r\nThe file \"" + workingFile +
                      "\" still holds other bytes; the original is saved as \"" + dir.file("GAME .SMC") + "\".");
        EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
        EXPECT_TRUE(platform.ended);
        // A failed write leaves the caption at the working file's path, with no count.
        EXPECT_EQ(mainWindow->windowTitle().toStdString(), session.image.workingFilePath()) << "no count after a failed write";

        // Removes the directory and the rescue copy and resets the platform's state, so the next
        // case starts from scratch.
        std::filesystem::remove(workingFile);
        std::filesystem::remove(dir.file("GAME .SMC"));
        platform.messages.clear();
        platform.ended = false;
        mainWindow.reset();
    }
}

TEST_F(CorruptTest, OpeningTheOptionsSubmenuKeepsTheButtonPressedAndPatternsChangesNothing) {
    openWindow(countingBytes(64));
    mainWindow->corruptMenuButton->showUp();
    // Emitting aboutToShow stands in for opening the submenu. The button must then show its
    // pressed picture.
    emit mainWindow->runOptionsMenu->aboutToShow();
    EXPECT_TRUE(mainWindow->corruptMenuButton->picture().toImage() == mainWindow->corruptMenuButton->pictures().down.toImage());

    const bool oneByte = mainWindow->oneByteSearchAction->isChecked();
    const bool increase = mainWindow->increaseEndResultsAction->isChecked();
    // Opening the patterns submenu keeps the button pressed, and changes neither option nor the
    // pattern choice, which stays at none.
    emit mainWindow->patternsMenu->aboutToShow();
    EXPECT_TRUE(mainWindow->corruptMenuButton->picture().toImage() == mainWindow->corruptMenuButton->pictures().down.toImage());
    EXPECT_EQ(mainWindow->oneByteSearchAction->isChecked(), oneByte);
    EXPECT_EQ(mainWindow->increaseEndResultsAction->isChecked(), increase);
    EXPECT_TRUE(mainWindow->patternActions[0]->isChecked());
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kestrel::testing
