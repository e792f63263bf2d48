// `kestrel FILE`: the given file opens as a double-click in the chooser opens
// one, and the chooser never shows.
#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "FileChooser.h"
#include "MainWindow.h"
#include "RecordingPlatform.h"
#include "Startup.h"
#include "TempDir.h"
#include "WorkingFileLock.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// Each test gets a fresh platform, session and Startup, and a 600-byte GAME.SMC filled with 0x5A
// in its own folder.
class StartupGivenFileTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingPlatform platform;
    // Members are built in declaration order, so the platform exists before the session and the
    // session before the Startup built on it.
    Session session{platform};
    Startup startup{session};
    std::vector<std::uint8_t> game = std::vector<std::uint8_t>(600, 0x5A);

    void SetUp() override { writeBytes(dir.file("GAME.SMC"), game); }
};

TEST_F(StartupGivenFileTest, TheGivenFileLoadsAndTheMainWindowShowsWithoutTheChooser) {
    bool shownBeforeLoadEnded = true;
    // The settings step records whether the window was already visible; the window must show only
    // after the load has ended.
    startup.ReadAndApplySettings = [&](MainWindow& mainWindow) { shownBeforeLoadEnded = mainWindow.isVisible(); };
    startup.OpenGivenFile(dir.file("GAME.SMC"));

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(startup.chooser(), nullptr);
    // The stem is the path without its extension, and the tail is the extension with its dot.
    EXPECT_EQ(session.image.FileStem, dir.file("GAME"));
    EXPECT_EQ(session.image.FileTail, ".SMC");
    EXPECT_EQ(session.image.RomImage.bytes(), game);
    // What Main sets is set here too: the hex view needs its colours, and
    // the key filter starts in hex mode.
    EXPECT_TRUE(startup.mainWindow()->typingHexDigits());
    EXPECT_EQ(session.HexAltColour, RGB(255, 255, 255));
    EXPECT_EQ(session.HexBaseColour, RGB(175, 175, 255));
    EXPECT_EQ(session.HexMarkColour, RGB(255, 255, 125));
    EXPECT_FALSE(shownBeforeLoadEnded);

    MainWindow* mainWindow = startup.mainWindow();
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_TRUE(mainWindow->isVisible());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FileChooser*>(window) != nullptr && window->isVisible()) << "a chooser is shown";
    const QRect screen = mainWindow->screen()->availableGeometry();
    // The frame must be centred on the screen's available area to within 2 pixels, measured as a
    // Manhattan distance.
    EXPECT_LE((mainWindow->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    // Opening the file leaves its bytes unchanged.
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), game);
}

TEST_F(StartupGivenFileTest, AGivenFileHeldByAnotherKestrelIsRefusedAndTheChooserShows) {
    WorkingFileLock otherKestrel;
    // A lock already held on the file makes the open refuse it with one message and show the
    // chooser instead of the main window.
    ASSERT_TRUE(otherKestrel.take(dir.file("GAME.SMC")));
    startup.OpenGivenFile(dir.file("GAME.SMC"));

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("another Kestrel has it open"), std::string::npos)
        << platform.messages[0].text;
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    ASSERT_NE(startup.chooser(), nullptr);
    EXPECT_TRUE(startup.chooser()->isVisible());
    EXPECT_TRUE(session.image.RomImage.empty()) << "the file is never read";
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), game);
}

TEST_F(StartupGivenFileTest, ACrashedKestrelsCopyIsSettledUnderTheLockBeforeTheFileIsRead) {
    // What the settling puts back is what the load reads as the original.
    const std::vector<std::uint8_t> original(600, 0x11);
    struct Seen {
        std::string file;
        bool lockHeld = false;
        bool readYet = true;
    } seen;
    // The settling step records what it finds and writes new contents, which the load must then
    // take as the original.
    startup.SettleLeftoverCopies = [&](const std::string& file) {
        seen.file = file;
        WorkingFileLock probe;
        // Taking the lock fails while the opening has it, which shows that settling runs under the
        // lock.
        seen.lockHeld = !probe.take(file);
        // An empty image means the file had not been read yet.
        seen.readYet = !session.image.RomImage.empty();
        writeBytes(file, original);
    };
    startup.OpenGivenFile(dir.file("GAME.SMC"));
    EXPECT_EQ(seen.file, dir.file("GAME.SMC"));
    EXPECT_TRUE(seen.lockHeld);
    EXPECT_FALSE(seen.readYet);
    EXPECT_EQ(session.image.RomImage.bytes(), original);
}

}  // namespace
}  // namespace kestrel
