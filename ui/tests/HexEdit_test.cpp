/*
 * Drives the main window's hex editor through MainWindowFixture. A counting image is opened with a
 * one-line hex view, and Go To answers are queued on the scripted platform before the action
 * fires. The tests cover typing digits over the text at the cursor, dropped keys and colours, and
 * where a save goes: the session image, the working file, later runs and the close. They also
 * cover how a failed save is reported, Go To parsing and the rows it adds. HexEditKeptTest empties
 * the kept-originals folder around each test, so KeptFiles sees only what that test made.
 */
#include <QAction>
#include <QTextCursor>
#include <filesystem>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "KeptFolder.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "ListingRun.h"
#include "RichTextBox.h"
#include "StateFolder.h"

namespace kestrel::testing {
namespace {

class HexEditTest : public MainWindowFixture {
protected:
    void SetUp() override {
        openWindow(countingBytes(1000));
        mainWindow->chooseHexLineCount(1);  // one line
    }
    // The answer must be queued before the trigger, because the Go To prompt takes it from
    // platform.answers while the action runs.
    void goTo(const char* answer) {
        platform.answers.push_back(answer);
        mainWindow->goToAction->trigger();
    }
    QString shown() const { return mainWindow->hexView->toPlainText(); }
    int cursor() const { return mainWindow->hexView->cursorPosition(); }
    // Typing into the editor as the user does: through the window's key preview.
    void type(const QString& keys) {
        mainWindow->hexView->setFocus();
        QTest::keyClicks(mainWindow->hexView, keys);
    }
    void press(Qt::Key key) {
        mainWindow->hexView->setFocus();
        QTest::keyClick(mainWindow->hexView, key);
    }
    // A QTextCursor's charFormat is that of the character before its position, so the cursor is
    // set to position + 1 to read the colour of the character at position.
    QColor colourAt(int position) const {
        QTextCursor at(mainWindow->hexView->document());
        at.setPosition(position + 1);
        return at.charFormat().foreground().color();
    }
};

// With no row clicked there is no hex window, so typed keys, a stray digit and a save leave the
// text empty, the file unchanged and no message raised.
TEST_F(HexEditTest, BeforeTheFirstRowClickTypingAndSavingDoNothing) {
    const auto before = fileBytes();
    type(QStringLiteral("12AB"));
    QTest::keyClick(mainWindow->hexView, Qt::Key_5);
    mainWindow->saveHexChangesAction->trigger();
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(mainWindow->shownHexAddress(), std::nullopt);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(platform.messages.empty());
}

// Position 2 is the first digit of the second byte: typing 'f' turns "01" into "F1" and moves the
// cursor to 3, and typing '9' there turns it into "F9".
TEST_F(HexEditTest, TypedDigitsOverwriteAtTheCursorAndTheLengthStays) {
    goTo("0");
    ASSERT_EQ(shown(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
    mainWindow->hexView->setCursorPosition(2);
    type(QStringLiteral("f"));  // made a capital by the key filter
    EXPECT_EQ(shown(), QStringLiteral("00F102030405060708090A0B0C0D0E0F"));
    EXPECT_EQ(cursor(), 3);
    type(QStringLiteral("g -"));  // dropped keys change nothing
    EXPECT_EQ(shown(), QStringLiteral("00F102030405060708090A0B0C0D0E0F"));
    EXPECT_EQ(cursor(), 3);
    type(QStringLiteral("9"));
    EXPECT_EQ(shown(), QStringLiteral("00F902030405060708090A0B0C0D0E0F"));
    // The new text is coloured like the old: in two-byte mode pairs 1 and 2
    // are the mark, then base and alt in turn.
    EXPECT_EQ(colourAt(1), QColor(255, 255, 125));
    EXPECT_EQ(colourAt(3), QColor(255, 255, 125));
    EXPECT_EQ(colourAt(4), QColor(175, 175, 255));
    EXPECT_EQ(colourAt(6), QColor(255, 255, 255));
}

// Backspace only moves left: it stays at 0, and from 5 two presses reach 3. At the end, position
// 32, extra keys are dropped. From position 20 only 12 digits fit (32 - 20), so "0123456789AB"
// lands with letters made capitals and the remaining ten keys are dropped.
TEST_F(HexEditTest, BackspaceOnlyMovesAndKeysAtTheEndChangeNothing) {
    goTo("0");
    const QString window = shown();
    mainWindow->hexView->setCursorPosition(0);
    press(Qt::Key_Backspace);
    EXPECT_EQ(cursor(), 0);
    mainWindow->hexView->setCursorPosition(5);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(cursor(), 3);
    EXPECT_EQ(shown(), window);
    press(Qt::Key_End);
    EXPECT_EQ(cursor(), 32);
    type(QStringLiteral("ABC"));
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(cursor(), 32);
    // A long run of keys from the middle keeps the length.
    mainWindow->hexView->setCursorPosition(20);
    type(QStringLiteral("0123456789abcdefABCDEF"));
    EXPECT_EQ(shown().size(), 32);
    EXPECT_EQ(shown(), window.left(20) + QStringLiteral("0123456789AB"));
}

TEST_F(HexEditTest, ASavedEditReachesTheImageTheFileTheNextRunAndTheClose) {
    goTo("1F4");  // window 0x1ED to 0x1FC
    // The window starts at 0x1ED, so pair index 7 (digits 14 and 15) is 0x1ED + 7 = 0x1F4.
    mainWindow->hexView->setCursorPosition(14);  // the shown byte, pair 8
    type(QStringLiteral("41"));
    mainWindow->hexMenuButton->showDown();
    mainWindow->saveHexChangesAction->trigger();
    // The save returns the menu button from its pressed picture to its up picture.
    EXPECT_EQ(mainWindow->hexMenuButton->picture().cacheKey(), mainWindow->hexMenuButton->pictures().up.cacheKey());
    // RomImage is read with the address plus one; shownHexAddress uses the same one-based form.
    EXPECT_EQ(session.image.RomImage(0x1F4 + 1), 0x41);
    auto expected = countingBytes(1000);
    expected[0x1F4] = 0x41;
    EXPECT_EQ(fileBytes(), expected);

    // The next run starts from the base image, which holds the edit: the
    // search finds the new 0x41 too.
    listingRun(*mainWindow, QStringLiteral("1F0"), QStringLiteral("200"));
    EXPECT_EQ(mainWindow->matchList->item(0)->text(), rowOf(0x1F4));
    EXPECT_EQ(fileBytes()[0x1F4], kWritten);
    // What the close writes back is the base image with the edit.
    EXPECT_EQ(session.image.RomImage.bytes(), expected);
}

// The listing run writes into the file; saving an untouched window writes the base image back,
// undoing those writes.
TEST_F(HexEditTest, SavingUntouchedBytesWritesTheBaseImageBack) {
    listingRun(*mainWindow);
    ASSERT_NE(fileBytes(), countingBytes(1000));
    goTo("10");
    mainWindow->saveHexChangesAction->trigger();
    EXPECT_EQ(fileBytes(), countingBytes(1000));
}

// Start 0 and end 3E7 cover all 1000 bytes.
TEST_F(HexEditTest, SavingAfterAPatternRunWritesTheBaseImageOverThePattern) {
    goTo("10");
    mainWindow->startField->setText(QStringLiteral("0"));
    mainWindow->endField->setText(QStringLiteral("3E7"));
    mainWindow->choosePattern(4);  // Sloped
    mainWindow->corruptAction->trigger();
    ASSERT_EQ(mainWindow->windowTitle(), QStringLiteral("Kestrel - Pattern Completed!"));
    ASSERT_NE(fileBytes(), countingBytes(1000));
    EXPECT_EQ(shown(), QString()) << "a pattern run empties the editor";
    // The kept address 17 is Go To's 0x10 plus one, so a later save still knows which window it
    // belonged to.
    EXPECT_EQ(mainWindow->shownHexAddress(), 17) << "but keeps its address";
    mainWindow->saveHexChangesAction->trigger();
    EXPECT_EQ(fileBytes(), countingBytes(1000));
}

// Putting a folder where the working file was makes the save fail. The message names the click
// handler, the original is saved beside it as "GAME .SMC", and the session is ended.
TEST_F(HexEditTest, AFailedSaveIsReportedAsTheSaveHandlers) {
    goTo("10");
    std::filesystem::remove(workingFile);
    std::filesystem::create_directory(workingFile);
    mainWindow->saveHexChangesAction->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"File replaced while Kestrel had it open\" error has occured in \"HexEditorCommand1_Click\".\r\n\r\n"
              "The file \"" + workingFile + "\" still holds other bytes; the original is saved as \"" +
                  dir.file("GAME .SMC") + "\".");
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), countingBytes(1000));
    EXPECT_TRUE(platform.ended);
}

// A saved edit gives up the original as loaded: the session's first keeps it.
class HexEditKeptTest : public HexEditTest {
protected:
    // The kept folder is emptied before the base SetUp opens the window, so no file left from an
    // earlier test counts as this session's.
    void SetUp() override {
        EmptyKeptFolder();
        HexEditTest::SetUp();
    }
    void TearDown() override { EmptyKeptFolder(); }
    void editAndSave(const char* address, const QString& digits) {
        goTo(address);
        mainWindow->hexView->setCursorPosition(14);  // the shown byte
        type(digits);
        mainWindow->saveHexChangesAction->trigger();
    }
};

// The first save keeps exactly one copy, named with "GAME.original-" and ".SMC", holding the bytes
// as loaded. A second save adds no copy and leaves that one untouched.
TEST_F(HexEditKeptTest, TheSessionsFirstSavedEditKeepsTheOriginalAsLoaded) {
    editAndSave("1F4", QStringLiteral("41"));
    std::vector<std::string> kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].ends_with(".SMC") && kept[0].find("/GAME.original-") != std::string::npos) << kept[0];
    EXPECT_EQ(readBytes(kept[0]), countingBytes(1000));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(fileBytes()[0x1F4], 0x41);

    editAndSave("10", QStringLiteral("42"));
    EXPECT_EQ(fileBytes()[0x10], 0x42);
    EXPECT_EQ(KeptFiles(), kept);
    EXPECT_EQ(readBytes(kept[0]), countingBytes(1000));
}

// A plain file sits where the kept folder would be created, so keeping the original fails. The
// save is refused with the blocked-folder message and without ending the session, and neither the
// file nor the image changes.
TEST_F(HexEditKeptTest, AnEditIsNotSavedWhenTheOriginalCannotBeKept) {
    ASSERT_FALSE(MakeStateFolder().empty());
    writeBytes(KeptOriginalsFolderPath(), {0});  // a file where the kept folder goes
    editAndSave("1F4", QStringLiteral("41"));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, KeptFolderBlockedMessage());
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(fileBytes(), countingBytes(1000));
    EXPECT_EQ(session.image.RomImage.bytes(), countingBytes(1000));
    EXPECT_EQ(shown().mid(14, 2), QStringLiteral("41")) << "the typed digits stay for another try";

    // With the blocker gone, saving again uses the digits still in the editor and keeps the
    // original first.
    std::filesystem::remove(KeptOriginalsFolderPath());
    mainWindow->saveHexChangesAction->trigger();
    EXPECT_EQ(fileBytes()[0x1F4], 0x41);
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_EQ(readBytes(KeptFiles()[0]), countingBytes(1000));
}

// Answers are read as leading hex digits: "0xyz" gives 0, "12G" gives 12, "3e7" is shown as "3E7",
// and "FFFF" is held to 3E7, the last of 1000 addresses. shownHexAddress is the row's address plus
// one, e.g. 0x3E7 + 1 = 1000, and the window stays 32 digits even there.
TEST_F(HexEditTest, GoToAnswers) {
    const struct { const char* answer; bool shows; const char* row; const char* caption; } answers[] = {
        {"", false, "", ""},  // empty or cancelled
        {"xyz", false, "", ""},
        {"0", true, "$000000", "0"},
        {"0xyz", true, "$000000", "0"},
        {"12G", true, "$000012", "12"},
        {"3e7", true, "$0003E7", "3E7"},
        {"FFFF", true, "$0003E7", "3E7"},  // above MaxAddress
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        // Refreshing first clears the rows and the window, so each answer starts from the same
        // empty state.
        mainWindow->refreshAction->trigger();  // no rows, nothing shown
        mainWindow->setCaption(QStringLiteral("Kestrel"));
        goTo(a.answer);
        ASSERT_EQ(platform.questions.size(), 1u);
        EXPECT_EQ(platform.questions.back().prompt, "Enter Hex Address");
        EXPECT_EQ(platform.questions.back().title, "Go To");
        EXPECT_EQ(platform.questions.back().defaultText, "");
        platform.questions.clear();
        if (!a.shows) {
            EXPECT_EQ(mainWindow->matchList->rowCount(), 0);
            EXPECT_EQ(mainWindow->shownHexAddress(), std::nullopt);
            EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Kestrel"));
            continue;
        }
        EXPECT_EQ(mainWindow->matchList->currentRowText(), QLatin1String(a.row));
        EXPECT_EQ(mainWindow->windowTitle(), QLatin1String(a.caption));
        EXPECT_EQ(mainWindow->shownHexAddress(), QString(a.row).mid(1).toInt(nullptr, 16) + 1);
        EXPECT_EQ(shown().size(), 32);
    }
}

// "1A2B3C4" has seven characters; only "1A2B3C" is read, which is the last address, and the window
// ends on that byte's low value 3C.
TEST_F(HexEditTest, GoToReadsOnlyTheFirstSixCharacters) {
    openWindow(countingBytes(0x1A2B3D));  // the last address is 1A2B3C
    mainWindow->chooseHexLineCount(1);
    goTo("1A2B3C4");
    EXPECT_EQ(mainWindow->matchList->currentRowText(), QStringLiteral("$1A2B3C"));
    EXPECT_EQ(mainWindow->shownHexAddress(), 0x1A2B3D);
    EXPECT_TRUE(shown().endsWith(QStringLiteral("3A3B3C")));
}

// After the run the page shows 11 rows; the two Go To rows come after them as indices 11 and 12,
// with the last one current.
TEST_F(HexEditTest, GoToRowsComeAfterThePageAndLeaveTheRecordsAlone) {
    openWindow(imageWithMatches(1000, 16, 30));
    mainWindow->chooseHexLineCount(1);
    listingRun(*mainWindow);
    mainWindow->matches.SetProtection(11, -1);  // the record a row number 11 would point at
    mainWindow->matches.SetProtection(12, -1);
    goTo("100");
    goTo("200");
    EXPECT_EQ(mainWindow->matchList->rowCount(), 13);
    EXPECT_EQ(mainWindow->matchList->currentRowIndex(), 12);
    // Checking a Go To row, and the marks shown again, touch no record.
    mainWindow->matchList->setRowChecked(11, false);
    mainWindow->matchList->setCurrentRow(11);
    emit mainWindow->matchList->rowClicked();
    mainWindow->updateCheckmarksAction->trigger();
    EXPECT_EQ(mainWindow->matches.records[11].Protected, -1);
    EXPECT_EQ(mainWindow->matches.records[12].Protected, -1);
    EXPECT_TRUE(platform.messages.empty());
    // The next page draw takes the Go To rows away.
    emit mainWindow->pageScroller->moved(1, 0);
    EXPECT_EQ(mainWindow->matchList->rowCount(), 11);
}

// Delete, Return, paste, cut and undo leave the text as it was, while cursor movement still works:
// Right goes from 4 to 5.
TEST_F(HexEditTest, TheHexWindowTakesNoEditsOfItsOwn) {
    goTo("0");
    const QString window = shown();
    mainWindow->hexView->setCursorPosition(4);
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    mainWindow->hexView->setFocus();
    QTest::keyClick(mainWindow->hexView, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(mainWindow->hexView, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(mainWindow->hexView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(), window);
    press(Qt::Key_Right);
    EXPECT_EQ(cursor(), 5);
}

}  // namespace
}  // namespace kestrel::testing
