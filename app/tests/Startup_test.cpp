/*
 * Tests that Startup's Main shows a file chooser alone, and that double-clicking a file loads it
 * into the Session, shows a centred MainWindow and hides the chooser. A RecordingPlatform stands
 * in for message boxes and process exit, so each test can read the messages, the ended flag and
 * the exit code. Failed loads (empty, too big, a directory, held by another Kestrel's
 * WorkingFileLock) must give one warning line, leave the image empty and keep the chooser up for
 * another try. The last tests cover close requests at the chooser, at the main window, and from
 * SIGTERM while a failure message is showing.
 */
#include "Startup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <csignal>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>

#include "FileChooser.h"
#include "CloseOnSignal.h"
#include "ChooserGestures.h"
#include "MainWindow.h"
#include "RecordingPlatform.h"
#include "TempDir.h"
#include "WorkingFileLock.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// The window background a successful load sets; a failed load leaves the palette without it.
const QColor kLoadedBack(50, 60, 100);

// Reads the Window role of the palette, which is where loading puts the loaded look.
QColor BackColour(const QWidget& window) { return window.palette().color(QPalette::Window); }

// Members are built in declaration order: dir must exist before workIn makes it the current
// directory, and platform before the session and startup that refer to it.
class StartupTest : public ::testing::Test {
protected:
    TempDir dir;
    testing::CurrentDirectory workIn{dir.path()};
    RecordingPlatform platform;
    Session session{platform};
    Startup startup{session};
    std::vector<std::uint8_t> game;

    void SetUp() override {
        game.resize(1000);
        // A non-constant pattern, so a wrong or shifted read is caught: i=20 gives 20*13+1=261,
        // which wraps to 5.
        for (std::size_t i = 0; i < game.size(); ++i) game[i] = static_cast<std::uint8_t>(i * 13 + 1);
        writeBytes(dir.file("GAME.SMC"), game);
        writeBytes(dir.file("EMPTY.BIN"), {});
    }

    // Main, then the chooser's list once it has filled.
    void start() {
        startup.Main();
        // A fatal assertion here returns only from start(), so the calling test goes on and fails
        // at its own checks.
        ASSERT_NE(startup.chooser(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(startup.chooser()));
        ASSERT_TRUE(testing::WaitForFiles(*startup.chooser(), {"EMPTY.BIN", "GAME.SMC"}));
    }
};

// Notes the hex window's base colour at the moment the chooser is shown.
class ColourAtShow : public QObject {
public:
    // Filtering on the application sees the Show event of every widget, including a chooser that
    // is not made yet.
    explicit ColourAtShow(const Session& session) : session_(session) { qApp->installEventFilter(this); }
    // Removes the filter so the application never calls into a destroyed object.
    ~ColourAtShow() override { qApp->removeEventFilter(this); }
    std::optional<Rgb> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first Show of a FileChooser is recorded; later shows leave seen as it is.
        if (event->type() == QEvent::Show && qobject_cast<FileChooser*>(watched) != nullptr && !seen)
            seen = session_.HexBaseColour;
        // Returning false lets the Show event go on to the chooser unchanged.
        return false;
    }

private:
    const Session& session_;
};

TEST_F(StartupTest, MainSetsTheSessionStateAndShowsOnlyTheChooser) {
    // Installed before start() so that the chooser's first show is caught.
    const ColourAtShow atShow(session);
    start();
    ASSERT_TRUE(atShow.seen.has_value());
    EXPECT_EQ(*atShow.seen, 0) << "the hex colours are set once the chooser is shown";
    EXPECT_EQ(session.HexAltColour, RGB(255, 255, 255));
    EXPECT_EQ(session.HexBaseColour, RGB(175, 175, 255));
    EXPECT_EQ(session.HexMarkColour, RGB(255, 255, 125));
    EXPECT_TRUE(startup.chooser()->isVisible());
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_TRUE(session.image.FileStem.empty());
    EXPECT_TRUE(session.image.RomImage.empty());
}

TEST_F(StartupTest, DoubleClickLoadsTheFileThenShowsTheMainWindowThenClosesTheChooser) {
    struct AtLastLoadStep {
        bool ran = false;
        // Starts true, so the check below also fails if the hook never records the window's state.
        bool windowShown = true;
        bool chooserShown = false;
        bool imageLoaded = false;
        bool lookSet = false;
    } seen;
    // Replaces the settings step with a probe that records, at that moment, what is visible,
    // loaded and coloured.
    startup.ReadAndApplySettings = [&](MainWindow& mainWindow) {
        seen.ran = true;
        seen.windowShown = mainWindow.isVisible();
        seen.chooserShown = startup.chooser()->isVisible();
        seen.imageLoaded = session.image.RomImage.bytes() == game;
        seen.lookSet = BackColour(mainWindow) == kLoadedBack;
    };
    start();
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(session.image.workingFilePath(), dir.file("GAME.SMC"));
    EXPECT_EQ(session.image.RomImage.bytes(), game);
    // 1000 bytes loaded gives a highest address of 1000-1=999.
    EXPECT_EQ(session.image.MaxAddress, 999);
    EXPECT_TRUE(seen.ran);
    EXPECT_FALSE(seen.windowShown);
    EXPECT_TRUE(seen.chooserShown);
    EXPECT_TRUE(seen.imageLoaded);
    EXPECT_TRUE(seen.lookSet) << "the window's colours come before the settings";

    MainWindow* mainWindow = startup.mainWindow();
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_FALSE(startup.chooser()->isVisible());
    EXPECT_EQ(BackColour(*mainWindow), kLoadedBack);
    // Loading resets the match records to 12 default entries.
    EXPECT_EQ(mainWindow->matches.records, std::vector<MatchRecord>(12));
    const QRect screen = mainWindow->screen()->availableGeometry();
    // Allows 2 pixels of Manhattan distance between the frame centre and the available screen
    // centre, for rounding.
    EXPECT_LE((mainWindow->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), game);  // loading writes nothing
}

TEST_F(StartupTest, CancelOrClosingTheChooserEndsWithoutAnyFile) {
    const auto before = testing::FilesBelow(dir.path());
    // Each way of dismissing the chooser gets its own platform, session and startup, because each
    // one ends its run.
    for (const auto& way : testing::ChooserEndings) {
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        Startup own{ownSession};
        bool loaded = false;
        own.ReadAndApplySettings = [&](MainWindow&) { loaded = true; };
        own.Main();
        ASSERT_NE(own.chooser(), nullptr);
        way.act(*own.chooser());
        EXPECT_TRUE(ownPlatform.ended) << way.how;
        EXPECT_EQ(ownPlatform.exitCode, 0) << way.how;
        EXPECT_TRUE(ownPlatform.messages.empty()) << way.how;
        EXPECT_EQ(own.mainWindow(), nullptr) << way.how;
        EXPECT_FALSE(loaded) << way.how;
    }
    // Neither cancelling nor closing may leave a new file in the directory.
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

TEST_F(StartupTest, AFileThatCannotBeLoadedIsNamedInOneLineAndTheChooserStaysForAnotherChoice) {
    int settingsSteps = 0;
    startup.ReadAndApplySettings = [&](MainWindow&) { ++settingsSteps; };
    start();
    const auto before = testing::FilesBelow(dir.path());
    testing::DoubleClickFile(*startup.chooser(), "EMPTY.BIN");

    ASSERT_EQ(platform.messages.size(), 1u);
    // The line names the full path in quotes, then the reason, ending in a full stop.
    EXPECT_EQ(platform.messages[0].text, "Kestrel cannot open \"" + dir.file("EMPTY.BIN") + "\": the file is empty.");
    EXPECT_EQ(platform.messages[0].title, "Cannot Open");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(testing::FilesBelow(dir.path()), before) << "no rescue copy of nothing";
    EXPECT_EQ(fs::file_size(dir.file("EMPTY.BIN")), 0u);
    EXPECT_EQ(settingsSteps, 0);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_TRUE(startup.chooser()->isVisible());
    EXPECT_TRUE(session.image.FileStem.empty());
    EXPECT_TRUE(session.image.RomImage.empty());

    // The next choice opens as a first one does.
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");
    // The second choice adds no message: the count is still the one from the empty file.
    EXPECT_EQ(platform.messages.size(), 1u);
    ASSERT_NE(startup.mainWindow(), nullptr);
    EXPECT_TRUE(startup.mainWindow()->isVisible());
    EXPECT_FALSE(startup.chooser()->isVisible());
    EXPECT_EQ(session.image.RomImage.bytes(), game);
    EXPECT_EQ(settingsSteps, 1);
}

TEST_F(StartupTest, TheLineSaysWhyTheFileCannotBeLoaded) {
    fs::create_directory(dir.file("FOLDER.BIN"));
    writeBytes(dir.file("BIG.BIN"), {});
    // 1<<31 is 2,147,483,648 bytes; resizing an empty file makes it sparse, so the test does not
    // write 2 GiB.
    fs::resize_file(dir.file("BIG.BIN"), std::uintmax_t{1} << 31);  // sparse: one byte over the limit
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"EMPTY.BIN", "the file is empty"},
        {"BIG.BIN", "the file is too big (Kestrel opens files of up to 2 GiB)"},
        {"FOLDER.BIN", "Is a directory"},
    };
    for (const auto& c : cases) {
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        Startup own{ownSession};
        // Sets the path directly and calls LoadMainWindow, without going through the chooser.
        ownSession.image.FileStem = dir.file(c.file);
        MainWindow mainWindow(ownSession);
        own.LoadMainWindow(mainWindow);
        ASSERT_EQ(ownPlatform.messages.size(), 1u) << c.file;
        EXPECT_EQ(ownPlatform.messages[0].text, "Kestrel cannot open \"" + dir.file(c.file) + "\": " + c.why + ".");
        EXPECT_FALSE(ownPlatform.ended) << c.file;
        EXPECT_TRUE(ownSession.image.RomImage.empty()) << c.file;
    }
}

TEST_F(StartupTest, AFileAnotherKestrelHoldsIsRefusedUnreadAndTheChooserStays) {
    WorkingFileLock otherKestrel;
    // The lock is taken before start(), so the first double-click meets a file that is already
    // held.
    ASSERT_TRUE(otherKestrel.take(dir.file("GAME.SMC")));
    int settingsSteps = 0;
    startup.ReadAndApplySettings = [&](MainWindow&) { ++settingsSteps; };
    start();
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Kestrel cannot open \"" + dir.file("GAME.SMC") + "\": another Kestrel has it open.");
    EXPECT_FALSE(platform.ended);
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_TRUE(startup.chooser()->isVisible());
    EXPECT_TRUE(session.image.RomImage.empty()) << "a held file is never loaded";
    EXPECT_EQ(settingsSteps, 0);

    // Once the other one lets go, the file opens, and this Kestrel holds it.
    otherKestrel.release();
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");
    ASSERT_NE(startup.mainWindow(), nullptr);
    EXPECT_EQ(session.image.RomImage.bytes(), game);
    // take fails now because this Kestrel holds the lock after its load.
    EXPECT_FALSE(otherKestrel.take(dir.file("GAME.SMC")));
}

TEST_F(StartupTest, LoadResetsTheRecordsBeforeReadingTheFileAndSetsTheLookAfterIt) {
    const struct {
        const char* file;
        bool loads;
    } cases[] = {{"GAME.SMC", true}, {"EMPTY.BIN", false}};
    for (const auto& c : cases) {
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        Startup own{ownSession};
        ownSession.image.FileStem = dir.file(c.file);
        ownSession.image.FileTail = "";
        MainWindow mainWindow(ownSession);
        // 40 non-default records, so a reset to 12 defaults can be seen even when the load fails.
        mainWindow.matches.records.assign(40, MatchRecord{0x10, 7, -1});

        own.LoadMainWindow(mainWindow);

        EXPECT_EQ(mainWindow.matches.records, std::vector<MatchRecord>(12)) << c.file;
        // A failed load leaves MaxAddress at -1; GAME.SMC gives 999.
        EXPECT_EQ(ownSession.image.MaxAddress, c.loads ? 999 : -1) << c.file;
        // Only a file that loads gets the loaded look.
        EXPECT_EQ(BackColour(mainWindow) == kLoadedBack, c.loads) << c.file;
        EXPECT_EQ(ownPlatform.messages.size(), c.loads ? 0u : 1u) << c.file;
        EXPECT_FALSE(ownPlatform.ended) << c.file;
    }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST_F(StartupTest, ACloseRequestClosesTheMainWindowTheUsualWay) {
    int unloads = 0;
    startup.Unload = [&](MainWindow&) { ++unloads; };
    start();
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");
    ASSERT_NE(startup.mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(startup.mainWindow()));
    // Goes through the main window's normal close, which runs the Unload hook exactly once.
    startup.RequestClose();
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(platform.ended) << "the unload, not the request, ends the process";
}

TEST_F(StartupTest, ASignalWhileTheFailureMessageIsUpEndsAsItsOkWould) {
    int unloads = 0;
    startup.Unload = [&](MainWindow&) { ++unloads; };
    start();
    testing::DoubleClickFile(*startup.chooser(), "GAME.SMC");
    ASSERT_NE(startup.mainWindow(), nullptr);
    // Routes a caught signal to RequestClose for as long as this object lives.
    const CloseOnSignal closeOnSignal([this] { startup.RequestClose(); });

    // SIGTERM while "Small Oops!" is up; the box's own event loop runs.
    bool endedWhileUp = false;
    int exitCodeWhileUp = -1;
    std::vector<std::uint8_t> rescueWhenEnded;
    // Runs while the failure message is up: raises SIGTERM, then pumps events in 50 ms slices for
    // up to 5 s until the platform reports an end, and records the state at that point.
    platform.onMessage = [&] {
        ASSERT_EQ(::raise(SIGTERM), 0);
        QElapsedTimer waited;
        waited.start();
        while (!platform.ended && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        endedWhileUp = platform.ended;
        exitCodeWhileUp = platform.exitCode;
        // Reads the rescue copy as it stands when the process ends.
        rescueWhenEnded = readBytes(dir.file("GAME .SMC"));
    };
    // Flipping every bit of the first byte (1 becomes 0xFE) makes the working file differ from the
    // rescue copy.
    std::vector<std::uint8_t> corrupted = game;
    corrupted[0] ^= 0xFF;
    // The trapped handler writes the corrupted bytes to the working file and then throws an
    // overflow Failure, which leads to the single failure message checked below.
    startup.mainWindow()->trap("CorruptCommand1_Click", [&] {
        ByteImage copy(corrupted);
        session.image.WriteWorkCopy(copy);
        throw Failure::overflow();
    });

    EXPECT_TRUE(endedWhileUp);
    EXPECT_EQ(exitCodeWhileUp, 1) << "as the message's OK ends it";
    EXPECT_EQ(rescueWhenEnded, game) << "the rescue copy is written before the message";
    EXPECT_EQ(unloads, 0) << "no close runs: it would write over the working file again";
    EXPECT_EQ(platform.messages.size(), 1u);
    // The working file keeps the corrupted bytes, because no close wrote over it.
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), corrupted);
}

TEST_F(StartupTest, ACloseRequestAtTheChooserEndsWithoutWritingAnything) {
    int unloads = 0;
    startup.Unload = [&](MainWindow&) { ++unloads; };
    start();
    const auto before = testing::FilesBelow(dir.path());
    // With no main window yet, the request ends the run at once and skips Unload.
    startup.RequestClose();
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(unloads, 0);
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

}  // namespace
}  // namespace kestrel
