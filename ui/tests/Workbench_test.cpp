// The Workbench window beside the main window: how it opens, its play
// controls and keys, its settings, and what the main window's runs and
// writes do to a play; and that a main window whose Workbench is never used
// runs exactly as before. Small shell scripts stand in for an emulator.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "FifoRescue.h"
#include "ImageSha256.h"
#include "LimitedField.h"
#include "MainWindowFixture.h"
#include "WholeFileSearch.h"
#include "PlayLog.h"
#include "StateFolder.h"
#include "WorkbenchSettings.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes. A file that is missing gives an empty string, so playLogLines
// then returns no lines.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tests compare this digest with the first 64 characters that the scripts' sha256sum prints,
// so both must produce the same hex text for equal bytes.
std::string Sha256Of(const Bytes& bytes) { return ImageSha256(bytes.data(), bytes.size()); }

class WorkbenchTest : public MainWindowFixture {
protected:
    // Each test starts with no play log and no stored Workbench settings. Any log line or stored
    // command it checks can therefore only come from the test itself. Removing a path that does
    // not exist is not an error.
    void SetUp() override {
        std::filesystem::remove(playLogPath());
        std::filesystem::remove(WorkbenchSettingsPath().toStdString());
    }

    static std::string playLogPath() { return StateFolderPath() + "/" + PlayLogName; }
    // Splits the play log at newlines, so each play the Workbench logged counts as one entry.
    static std::vector<std::string> playLogLines() {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(playLogPath()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // A stand-in program: a shell script with this body.
    std::string script(const std::string& name, const std::string& body) {
        // The temporary ofstream closes at the end of this statement, so the script is complete on
        // disk before it is made executable. owner_all replaces the file's permission bits with
        // read, write and execute for the owner alone.
        const std::string path = dir.file(name);
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // F2 on the main window is the shortcut the menu test checks, so this opens the Workbench the
    // way a user would.
    WorkbenchWindow& openWorkbench() {
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        EXPECT_NE(mainWindow->workbench(), nullptr);
        return *mainWindow->workbench();
    }

    // setText alone does not emit editingFinished. The signal is sent by hand because the stored
    // command is taken from it, while the switch is set directly. The last test relies on text
    // that was typed but never confirmed not being stored.
    void setPlayCommand(WorkbenchWindow& workbench, const std::string& command, bool afterEveryRun) {
        workbench.playCommandField->setText(QString::fromStdString(command));
        emit workbench.playCommandField->editingFinished();
        workbench.playAfterEveryRunSwitch->setChecked(afterEveryRun);
    }

    void runSearch() { RunWholeFileSearch(*mainWindow); }
    static Bytes searchInput() { return WholeFileSearchInput(); }
    static Bytes searchOutput() { return WholeFileSearchOutput(); }

    // qWaitFor keeps processing events until the condition holds, and returns false once the time
    // runs out. The players' child processes therefore need the event loop to report that they
    // finished.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }
};

// The rows list every item of the Corrupt menu in order. The comparison checks the item itself,
// whether it is a separator, its caption, and the Alt letter taken from the '&' in its text.
TEST_F(WorkbenchTest, TheCorruptMenuGainsOnlyASeparatorAndTheWorkbenchAfterItsDescribedItems) {
    openWindow(searchInput());
    struct Row {
        QAction* item;
        const char* caption;  // nullptr for a separator
        const char* letter;   // the accelerator, Alt+letter; "" for none
    };
    MainWindow& f = *mainWindow;
    const Row rows[] = {
        {f.corruptAction, "&Corrupt", "Alt+C"},
        {f.corruptWithoutListAction, "....Corrupt (no list)", ""},
        {f.refreshAction, "&Refresh", "Alt+R"},
        {f.corruptMenuSeparators[0], nullptr, ""},
        {f.runOptionsAction, "&Options", "Alt+O"},
        {f.corruptMenuSeparators[1], nullptr, ""},
        {f.openAnotherFileAction, "&Open", "Alt+O"},
        {f.adoptFileContentAction, "&Save", "Alt+S"},
        {f.workbenchSeparator, nullptr, ""},
        {f.openWorkbenchAction, "&Workbench…", "Alt+W"},
    };
    const QList<QAction*> items = f.corruptMenu->actions();
    // The count is asserted first, so rows[i] below never reads past the table.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(rows)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.caption ? row.caption : "separator");
        EXPECT_EQ(items[i], row.item);
        EXPECT_EQ(items[i]->isSeparator(), row.caption == nullptr);
        if (row.caption) {
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(row.caption));
        }
        // A separator's text has no '&', so its mnemonic is the empty string, which matches the ""
        // in its row.
        EXPECT_EQ(QKeySequence::mnemonic(items[i]->text()).toString(), row.letter);
    }
    EXPECT_EQ(f.openWorkbenchAction->shortcut(), QKeySequence(Qt::Key_F2));
}

// Two controls of one window on the same Alt+letter would make that key
// only move the focus between them.
TEST_F(WorkbenchTest, EveryAltKeyOfTheWorkbenchBelongsToOneControl) {
    openWindow(searchInput());
    QTest::keyClick(mainWindow.get(), Qt::Key_F2);
    ASSERT_NE(mainWindow->workbench(), nullptr);
    // Maps each Alt key to the texts of every button and label that claims it, so a key shared by
    // two controls shows up as a list of two.
    std::map<QString, QStringList> owners;
    for (const QAbstractButton* button : mainWindow->workbench()->findChildren<QAbstractButton*>())
        owners[QKeySequence::mnemonic(button->text()).toString()] << button->text();
    for (const QLabel* label : mainWindow->workbench()->findChildren<QLabel*>())
        owners[QKeySequence::mnemonic(label->text()).toString()] << label->text();
    // Every control without an '&' lands under the empty key. That key is dropped so that only
    // real accelerators are compared.
    owners.erase(QString());
    // Requiring at least 20 distinct keys keeps the check from passing because findChildren found
    // almost nothing.
    EXPECT_GE(owners.size(), 20u);
    for (const auto& [key, texts] : owners) EXPECT_EQ(texts.size(), 1) << key.toStdString() << ": " << texts.join(", ").toStdString();
}

enum class WorkbenchOpening { F2, MenuItem };

class WorkbenchOpened : public WorkbenchTest, public ::testing::WithParamInterface<WorkbenchOpening> {
protected:
    // Opens the Workbench by the parameter's route. Both routes must lead to the same single
    // window.
    void open() {
        if (GetParam() == WorkbenchOpening::F2)
            QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        else
            mainWindow->openWorkbenchAction->trigger();
    }
};

TEST_P(WorkbenchOpened, IsOneWindowThatLeavesTheMainWindowUsable) {
    openWindow(searchInput());
    // No Workbench exists until the first open, so the pointer is null here.
    ASSERT_EQ(mainWindow->workbench(), nullptr);
    open();
    WorkbenchWindow* workbench = mainWindow->workbench();
    ASSERT_NE(workbench, nullptr);
    EXPECT_TRUE(workbench->isVisible());
    EXPECT_TRUE(workbench->isWindow());
    EXPECT_EQ(workbench->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mainWindow->isEnabled());
    // After close, the second open returns the same pointer and shows it again. A Workbench that
    // is closed is reused, not rebuilt.
    workbench->close();
    open();
    EXPECT_EQ(mainWindow->workbench(), workbench);
    EXPECT_TRUE(workbench->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchOpened, ::testing::Values(WorkbenchOpening::F2, WorkbenchOpening::MenuItem));

// How the Workbench stands before the run.
enum class NoPlayer { NeverOpened, SwitchOnWithoutCommand, CommandWithSwitchOff };

class WorkbenchWithoutPlayer : public WorkbenchTest, public ::testing::WithParamInterface<NoPlayer> {};

TEST_P(WorkbenchWithoutPlayer, ARunWritesWhatItAlwaysDidAndAsksNothing) {
    openWindow(searchInput());
    switch (GetParam()) {
    case NoPlayer::NeverOpened: break;
    // The switch is on but the command is empty, so there is nothing to play.
    case NoPlayer::SwitchOnWithoutCommand: setPlayCommand(openWorkbench(), "", true); break;
    // There is a real command, but with the switch off a run must not start it.
    case NoPlayer::CommandWithSwitchOff: setPlayCommand(openWorkbench(), script("emu", "exit 0") + " %f", false); break;
    }
    runSearch();
    EXPECT_EQ(fileBytes(), searchOutput());
    // The run's result and title are unchanged and no dialog appears, so the Workbench adds
    // nothing to a run when no play is set up.
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 2 matches!");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.questions.empty());
    // No play happened, so the log file is never created.
    EXPECT_FALSE(std::filesystem::exists(playLogPath()));
    // The Workbench exists only in the cases that opened it.
    EXPECT_EQ(mainWindow->workbench() == nullptr, GetParam() == NoPlayer::NeverOpened);
}

INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchWithoutPlayer,
                         ::testing::Values(NoPlayer::NeverOpened, NoPlayer::SwitchOnWithoutCommand,
                                           NoPlayer::CommandWithSwitchOff));

enum class PlayNowBy { F5InTheWorkbench, F5InTheMainWindow, PlayNowButton };

class WorkbenchPlayNow : public WorkbenchTest, public ::testing::WithParamInterface<PlayNowBy> {};

TEST_P(WorkbenchPlayNow, PlaysTheFileAndShowsAndLogsTheOutcome) {
    // The file name holds a space, a semicolon and a '$'. The script hashes "$1", so a matching
    // hash shows that %f reached it as one whole argument.
    openWindow(searchInput(), "my game; $x.bin");
    const std::string seen = dir.file("seen");
    WorkbenchWindow& workbench = openWorkbench();
    // The script exits with status 3, so the outcome label and title must show a non-zero status.
    setPlayCommand(workbench, script("emu", "sha256sum \"$1\" | cut -c1-64 > '" + seen + "'; exit 3") + " %f", false);
    switch (GetParam()) {
    case PlayNowBy::F5InTheWorkbench: QTest::keyClick(&workbench, Qt::Key_F5); break;
    case PlayNowBy::F5InTheMainWindow:
        // F5 only reaches the main window while that window is active, so the test waits for it to
        // be active before pressing.
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
        QTest::keyClick(mainWindow.get(), Qt::Key_F5);
        break;
    case PlayNowBy::PlayNowButton: workbench.playNowButton->click(); break;
    }
    // hasPlayed together with not playing means a play started and has finished, not merely that
    // none has begun yet.
    ASSERT_TRUE(waitUntil([&] { return workbench.player.hasPlayed() && !workbench.player.playing(); }));
    EXPECT_EQ(workbench.playOutcomeLabel->text(), "Last play: exit status 3");
    EXPECT_EQ(workbench.windowTitle(), "Kestrel Workbench - exit status 3");
    EXPECT_EQ(ReadText(seen), Sha256Of(searchInput()) + "\n");
    const std::vector<std::string> lines = playLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // Log fields are separated by tabs. The line must name the hash of the bytes that were played
    // and the exit status.
    EXPECT_NE(lines[0].find("\tsha256=" + Sha256Of(searchInput()) + "\texit status 3\t"), std::string::npos)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchPlayNow,
                         ::testing::Values(PlayNowBy::F5InTheWorkbench, PlayNowBy::F5InTheMainWindow,
                                           PlayNowBy::PlayNowButton));

enum class RunKind { Search, SearchWithoutList, Pattern };

class WorkbenchAfterEveryRun : public WorkbenchTest, public ::testing::WithParamInterface<RunKind> {};

TEST_P(WorkbenchAfterEveryRun, EachRunPlaysTheFileItWrote) {
    openWindow(searchInput());
    const std::string seen = dir.file("seen");
    WorkbenchWindow& workbench = openWorkbench();
    // The script appends with '>>', so each play adds one hash line and the number of lines counts
    // the plays.
    setPlayCommand(workbench, script("emu", "sha256sum \"$1\" | cut -c1-64 >> '" + seen + "'") + " %f", true);
    switch (GetParam()) {
    case RunKind::Search: runSearch(); break;
    case RunKind::SearchWithoutList:
        runSearch();
        // Waits for the first play to finish before the second run, because a write ends any play
        // still running.
        ASSERT_TRUE(waitUntil([&] { return !workbench.player.playing(); }));
        mainWindow->corruptWithoutListAction->trigger();
        break;
    case RunKind::Pattern:
        mainWindow->choosePattern(1);
        runSearch();
        break;
    }
    ASSERT_TRUE(waitUntil([&] { return !workbench.player.playing(); }));
    EXPECT_NE(fileBytes(), searchInput());
    // Each run played once, the last on the bytes it wrote.
    std::vector<std::string> played;
    std::istringstream in(ReadText(seen));
    for (std::string line; std::getline(in, line);) played.push_back(line);
    // The second route makes two runs and so plays twice. The others make one run and play once.
    ASSERT_EQ(played.size(), GetParam() == RunKind::SearchWithoutList ? 2u : 1u);
    // The last play saw the file as the final run left it.
    EXPECT_EQ(played.back(), Sha256Of(fileBytes()));
    EXPECT_EQ(playLogLines().size(), played.size());
    EXPECT_EQ(workbench.playOutcomeLabel->text(), "Last play: exit status 0");
}

INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchAfterEveryRun,
                         ::testing::Values(RunKind::Search, RunKind::SearchWithoutList, RunKind::Pattern));

enum class WorkingFileWrite { Search, Pattern, Refresh };

class WorkbenchBeforeAWrite : public WorkbenchTest, public ::testing::WithParamInterface<WorkingFileWrite> {};

TEST_P(WorkbenchBeforeAWrite, ThePlayEndsBeforeTheFileIsWritten) {
    openWindow(searchInput());
    // The file as the program saw it when it was ended.
    const std::string atEnd = dir.file("at-end");
    const std::string ready = dir.file("ready");
    WorkbenchWindow& workbench = openWorkbench();
    // atEnd is written only from the TERM trap, so its content shows that the play was ended with
    // that signal and what the file held at that moment. The script writes ready only after the
    // trap is set.
    setPlayCommand(workbench,
                   script("emu", "trap 'sha256sum \"$1\" | cut -c1-64 > \"" + atEnd +
                                     "\"; exit 0' TERM; echo up > '" + ready + "'; while :; do sleep 0.05; done") +
                       " %f",
                   false);
    // The file the program plays holds another corruption already.
    Bytes played = searchInput();
    played[0] = 0x99;
    // The working file now differs from what the run will write, so the hash at the end tells
    // apart the bytes that were played from the run's output.
    writeBytes(workingFile, played);
    workbench.playNowButton->click();
    // Waiting for ready makes sure the trap is in place before the write has to end the play.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }));

    switch (GetParam()) {
    case WorkingFileWrite::Search: runSearch(); break;
    case WorkingFileWrite::Pattern:
        mainWindow->choosePattern(2);
        runSearch();
        break;
    case WorkingFileWrite::Refresh: mainWindow->refreshAction->trigger(); break;
    }

    // There is no wait here. The play must already be over when the write returns, because the
    // write may not happen while the player still has the file.
    EXPECT_FALSE(workbench.player.playing());
    EXPECT_EQ(ReadText(atEnd), Sha256Of(played) + "\n");
    EXPECT_NE(fileBytes(), played);
    EXPECT_EQ(workbench.playOutcomeLabel->text(), "Last play: ended by Kestrel");
    // With the switch off nothing plays again.
    const std::vector<std::string> lines = playLogLines();
    // The switch is off, so the write does not start a new play and the log holds only the ended
    // one.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tended by Kestrel\t"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchBeforeAWrite,
                         ::testing::Values(WorkingFileWrite::Search, WorkingFileWrite::Pattern,
                                           WorkingFileWrite::Refresh));

TEST_F(WorkbenchTest, StopEndsThePlayAndWritesNothing) {
    openWindow(searchInput());
    const std::string ready = dir.file("ready");
    WorkbenchWindow& workbench = openWorkbench();
    // exec replaces the shell with sleep, so the process that Stop ends is the sleep itself.
    setPlayCommand(workbench, script("emu", "echo up > '" + ready + "'; exec sleep 30") + " %f", false);
    // Stop stays disabled while nothing is playing.
    EXPECT_FALSE(workbench.stopButton->isEnabled());
    workbench.playNowButton->click();
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }));
    ASSERT_TRUE(workbench.stopButton->isEnabled());

    workbench.stopButton->click();
    ASSERT_TRUE(waitUntil([&] { return !workbench.player.playing(); }));
    EXPECT_EQ(workbench.playOutcomeLabel->text(), "Last play: ended by Kestrel");
    EXPECT_FALSE(workbench.stopButton->isEnabled());
    // Stop writes nothing to the working file.
    EXPECT_EQ(fileBytes(), searchInput());
    const std::vector<std::string> lines = playLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\tended by Kestrel\t"), std::string::npos) << lines[0];
}

TEST_F(WorkbenchTest, TheCommandAndTheSwitchComeBackInTheNextWorkbench) {
    openWindow(searchInput());
    WorkbenchWindow& workbench = openWorkbench();
    // SetUp removed the settings file, so the Workbench starts with an empty command and the
    // switch off.
    EXPECT_EQ(workbench.playCommandField->text(), "");
    EXPECT_FALSE(workbench.playAfterEveryRunSwitch->isChecked());
    // The command is stored exactly as entered, including its quotes and %f.
    setPlayCommand(workbench, "/usr/games/emu -sound 0 \"%f\"", true);

    const WorkbenchSettings stored = ReadWorkbenchSettings(WorkbenchSettingsPath());
    EXPECT_EQ(stored.playCommand, "/usr/games/emu -sound 0 \"%f\"");
    EXPECT_TRUE(stored.playAfterEveryRun);
    // A second Workbench built on the same settings path reads back the stored command and switch.
    // Its outcome and title start afresh.
    WorkbenchWindow next(session, WorkbenchSettingsPath(), "",
                         [this] { return mainWindow->runRecorder.baseDigest(session.image); });
    EXPECT_EQ(next.playCommandField->text(), "/usr/games/emu -sound 0 \"%f\"");
    EXPECT_TRUE(next.playAfterEveryRunSwitch->isChecked());
    EXPECT_EQ(next.playOutcomeLabel->text(), "Not played yet.");
    EXPECT_EQ(next.windowTitle(), "Kestrel Workbench");
}

TEST_F(WorkbenchTest, F2OpensTheWorkbenchAtOnceWithAFifoWhereItsSettingsFileShouldBe) {
    const std::string fifo = WorkbenchSettingsPath().toStdString();
    std::filesystem::create_directories(std::filesystem::path(fifo).parent_path());
    // mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: an open by name would wait for one
    FifoRescue rescue(fifo);
    openWindow(searchInput());
    WorkbenchWindow& workbench = openWorkbench();
    // The FIFO is not read as settings, so the Workbench shows the defaults.
    EXPECT_EQ(workbench.playCommandField->text(), "");
    EXPECT_FALSE(workbench.playAfterEveryRunSwitch->isChecked());
    setPlayCommand(workbench, "emu %f", true);
    EXPECT_EQ(workbench.playCommandField->text(), "emu %f");
    // The message passed here names the failure: Kestrel waited on the FIFO.
    EXPECT_FALSE(rescue.rescued()) << "Kestrel waited on the FIFO";
    // Saving the command leaves the FIFO where it was and writes no file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "nothing is written in its place";
    EXPECT_TRUE(platform.messages.empty());
    // The FIFO is removed so that it does not outlive this test.
    std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// The Workbench's own writes take the run's path, and it hears of every
// change of the working file or the base image.
TEST_F(WorkbenchTest, AWorkbenchWriteEndsThePlayFirstAndEveryChangeIsTold) {
    openWindow(searchInput());
    WorkbenchWindow& workbench = openWorkbench();
    // Spies count how often the main window signals a coming write, and how often the Workbench
    // hears of a change.
    QSignalSpy writing(mainWindow.get(), &MainWindow::workingFileWriting);
    QSignalSpy changed(&workbench, &WorkbenchWindow::workingFileChanged);

    Bytes written = searchInput();
    written[0] = 0x99;
    // The name given to trap is the one a refusal shows, as the last check of this test confirms.
    mainWindow->trap("Test_Write", [&] { workbench.writeWorkingFile(written); });
    EXPECT_EQ(fileBytes(), written);
    // Only the working file changes. The base image keeps the original bytes.
    EXPECT_EQ(session.image.RomImage.bytes(), searchInput()) << "the base image stays, so the close restores it";
    EXPECT_EQ(writing.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    runSearch();
    mainWindow->refreshAction->trigger();
    mainWindow->adoptFileContentAction->trigger();
    // The one earlier write plus a run, Refresh and Save make four changes.
    EXPECT_EQ(changed.count(), 4) << "a run, Refresh and Save each tell it";

    // Bytes of another size are refused under the caller's name, and nothing is written.
    mainWindow->trap("Test_Write", [&] { workbench.writeWorkingFile(Bytes(3, 1)); });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find("\"Test_Write\""), std::string::npos) << platform.messages[0].text;
    // After the refusal the working file keeps the image's size.
    EXPECT_EQ(fileBytes().size(), searchInput().size());
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// Closing Kestrel while the command field has the focus: the field loses it
// while the window is half taken down, and nothing may run on what is gone.
TEST_F(WorkbenchTest, GoingWithTheCommandFieldFocusedWritesNothing) {
    openWindow(searchInput());
    WorkbenchWindow& workbench = openWorkbench();
    workbench.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&workbench));
    // The field needs the focus, so that taking the window down makes it lose the focus.
    workbench.playCommandField->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return workbench.playCommandField->hasFocus(); }));
    // The text is set without editingFinished, so it is never confirmed.
    workbench.playCommandField->setText("typed but never confirmed");
    // Destroying the main window takes the Workbench down with it, while its field still holds the
    // focus.
    mainWindow.reset();
    // The unconfirmed text is not stored, even as the field loses its focus during the teardown.
    EXPECT_FALSE(std::filesystem::exists(WorkbenchSettingsPath().toStdString()));
}

}  // namespace
}  // namespace kestrel::testing
