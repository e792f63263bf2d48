// The recovery copy as the window's load, runs, saves, close, "&Open" and
// failures meet it, and the exit hook that stands in for a close.
#include <QTest>
#include <filesystem>

#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "RecoveryCopy.h"
#include "RecoveryRecord.h"
#include "RestoreAtExit.h"
#include "RichTextBox.h"
#include "Settings.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::writeBytes;
namespace fs = std::filesystem;

// Opens windows on a 256-byte file, with a RecoveryCopy kept below the fixture's temp folder and
// attached to the session before each test.
class RecoveryHooksTest : public testing::MainWindowFixture {
protected:
    std::string recoveryFolder = dir.file("state/Kestrel/recovery");
    // Declared after recoveryFolder, which it is built from, since members are initialized in
    // declaration order.
    RecoveryCopy copy{recoveryFolder};
    std::vector<std::uint8_t> rom = countingBytes(256);

    // Attached before any window opens, so the first load already reaches the copy.
    void SetUp() override { KeepRecoveryCopy(session, copy); }

    void open() {
        openWindow(rom);
        // Set after openWindow, so closing the window runs the unload with its settings file in
        // the temp folder.
        mainWindow->onUnload = [this] { UnloadMainWindow(*mainWindow, dir.file("Kestrel.ini")); };
    }

    // A listing run that replaces the pair 14 15 at address 14.
    std::vector<std::uint8_t> run() {
        mainWindow->endField->setText("FF");
        mainWindow->findValueField->setText("5396");
        mainWindow->replaceValueField->setText("99");
        mainWindow->corruptAction->trigger();
        const auto corrupted = fileBytes();
        // The run must change the file, or no test could tell the original from the run's bytes.
        EXPECT_NE(corrupted, rom);
        return corrupted;
    }

    // A recovery folder that is missing or empty both mean no copy is kept.
    bool copyKept() const { return fs::exists(recoveryFolder) && !fs::is_empty(recoveryFolder); }

    std::vector<std::uint8_t> keptOriginal() {
        // Settle waits for the background write; the record then names the copy's file in the
        // session folder.
        EXPECT_TRUE(copy.Settle());
        std::ifstream in(copy.sessionFolder() + "/record", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto record = DecodeRecord(text);
        // An unreadable record gives an empty result, which never equals the 256-byte image.
        if (!record) return {};
        return readBytes(copy.sessionFolder() + "/" + record->copyName);
    }
};

TEST_F(RecoveryHooksTest, TheCloseLeavesTheOriginalAndNoCopy) {
    open();
    run();
    // After a run the copy holds the original; the close puts it back over the file and removes
    // the copy.
    EXPECT_EQ(keptOriginal(), rom);
    mainWindow->close();
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(fileBytes(), rom);
    EXPECT_FALSE(copyKept());
}

TEST_F(RecoveryHooksTest, OpenLeavesTheRunsBytesAndNoCopy) {
    open();
    const auto corrupted = run();
    mainWindow->openAnotherFileAction->trigger();
    EXPECT_EQ(platform.newInstances, 1);
    // "&Open" starts one new instance and keeps the run's bytes in the file, dropping the copy
    // without putting the original back.
    EXPECT_EQ(fileBytes(), corrupted);
    EXPECT_FALSE(copyKept());
}

TEST_F(RecoveryHooksTest, SaveAndSavedHexEditsReachTheCopy) {
    open();
    const auto corrupted = run();
    mainWindow->adoptFileContentAction->trigger();  // Save
    // Save makes the run's bytes the new base, and the copy follows them.
    EXPECT_EQ(keptOriginal(), corrupted);

    mainWindow->chooseHexLineCount(1);
    platform.answers.push_back("80");
    mainWindow->goToAction->trigger();  // Go To 80
    mainWindow->hexView->setFocus();
    mainWindow->hexView->setCursorPosition(2 * (1 - mainWindow->hexWindow().WindowFrom) - 2);
    QTest::keyClicks(mainWindow->hexView, "EE");
    mainWindow->saveHexChangesAction->trigger();  // Save Changes
    auto edited = corrupted;
    // Go To 80 put the cursor at address 0x80, where "EE" was typed.
    edited[0x80] = 0xEE;
    EXPECT_EQ(fileBytes(), edited);
    EXPECT_EQ(keptOriginal(), edited);
}

TEST_F(RecoveryHooksTest, TheCopyGoesOnlyOnceTheRescueCopyIsWhole) {
    open();
    run();
    fs::remove(workingFile);
    fs::create_directory(workingFile);
    // With a folder where the working file was, this run cannot write it and fails into the
    // report.
    mainWindow->corruptAction->trigger();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Small Oops!");
    // The rescue copy holds the original, under the name "GAME .SMC" beside the working file; only
    // once it is whole does the recovery copy go.
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
    EXPECT_FALSE(copyKept());
}

TEST_F(RecoveryHooksTest, AFailedRescueKeepsTheCopy) {
    fs::create_directory(dir.file("roms"));
    openWindow(rom, "roms/GAME.SMC");
    run();
    // No place takes a rescue copy: the file's folder is gone, and the state
    // and home folders lead through a plain file.
    fs::remove_all(dir.file("roms"));
    writeBytes(dir.file("plain"), {1});
    const std::string unusable = dir.file("plain/folder");
    // Kept so the environment can be set back after the trigger.
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_STATE_HOME", unusable.c_str(), 1);
    ::setenv("HOME", unusable.c_str(), 1);
    mainWindow->corruptAction->trigger();
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Big Oops!");
    // "Big Oops" marks the failed rescue, and the recovery copy still holds the original.
    EXPECT_EQ(keptOriginal(), rom);
}

TEST_F(RecoveryHooksTest, TheExitHookPutsTheOriginalBackOnceOnly) {
    open();
    run();
    // With no close at all, the hook puts the original back and removes the copy.
    PutOriginalBackAtExit(session);
    EXPECT_EQ(fileBytes(), rom);
    EXPECT_FALSE(copyKept());

    const std::vector<std::uint8_t> later(256, 0x55);
    writeBytes(workingFile, later);
    // A second call leaves a later write alone.
    PutOriginalBackAtExit(session);
    EXPECT_EQ(fileBytes(), later);
}

TEST_F(RecoveryHooksTest, TheExitHookDoesNothingAfterTheCloseOrOpen) {
    for (const bool byClose : {true, false}) {  // the close; "&Open"
        open();
        run();
        if (byClose) mainWindow->close();
        else mainWindow->openAnotherFileAction->trigger();
        ASSERT_TRUE(platform.ended);
        const std::vector<std::uint8_t> later(256, 0x55);
        writeBytes(workingFile, later);
        PutOriginalBackAtExit(session);
        // After the close or "&Open", the hook must not touch a later write.
        EXPECT_EQ(fileBytes(), later) << (byClose ? "the close" : "&Open");
        platform.ended = false;
        // Reset so that the next pass starts from a fresh window and load.
        session.workingFileSettled = false;
        mainWindow.reset();
    }
}

TEST(RestoreAtExit, WithoutALoadedImageTheHookWritesNothing) {
    testing::TempDir dir;
    RecordingPlatform platform;
    Session session(platform);
    session.image.FileStem = dir.file("GAME");
    session.image.FileTail = ".SMC";
    // A working file is named but no image was loaded, so the hook must not create the file.
    PutOriginalBackAtExit(session);
    EXPECT_FALSE(fs::exists(dir.file("GAME.SMC")));
}

}  // namespace
}  // namespace kestrel
