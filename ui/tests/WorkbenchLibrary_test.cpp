// Keep and the library of kept corruptions in the Workbench, and patches
// exported and imported there: what Keep stores, what a fresh window on the
// same file lists, where an exported patch may go, and that apply, play,
// merge and the imports write over the working file only through the
// Workbench's write path while the base image stays as loaded.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>

#include <sys/stat.h>

#include "ByteChanges.h"
#include "ChangesModel.h"
#include "ChangesPanel.h"
#include "CorruptionLibrary.h"
#include "ImageSha256.h"
#include "LimitedField.h"
#include "LibraryPanel.h"
#include "PatchExchangeBar.h"
#include "PatchFormat.h"
#include "BpsPatch.h"
#include "IpsPatch.h"
#include "MainWindowFixture.h"
#include "WholeFileSearch.h"
#include "StateFolder.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class WorkbenchLibraryTest : public MainWindowFixture {
protected:
    // Empties the library folder before each test. Corruptions kept by earlier tests would
    // otherwise appear in rows() and listed().
    void SetUp() override { std::filesystem::remove_all(folder()); }

    static std::string folder() { return CorruptionsFolderPath(StateFolderPath()); }

    WorkbenchWindow& openWorkbench() {
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        EXPECT_NE(mainWindow->workbench(), nullptr);
        return *mainWindow->workbench();
    }
    LibraryPanel& library() { return *mainWindow->workbench()->libraryPanel; }

    // Reads the library from disk, keyed by the SHA-256 of the base image, without going through
    // the panel. An image with other bytes has another hash and lists nothing of these.
    static KeptCorruptionListing listed(const Bytes& base) {
        return ListKeptCorruptions(folder(), ImageSha256(base.data(), base.size()));
    }
    // The list's item texts, top to bottom.
    QStringList rows() {
        QStringList texts;
        for (int row = 0; row < library().corruptionList->count(); ++row)
            texts << library().corruptionList->item(row)->text();
        return texts;
    }
    // Clears the selection first, so only the given rows end up selected.
    void select(std::initializer_list<int> selectedRows) {
        library().corruptionList->clearSelection();
        for (int row : selectedRows) library().corruptionList->item(row)->setSelected(true);
    }

    // Writes bytes over the working file the Workbench's way, then keeps them.
    void keepImage(const Bytes& image) {
        // Keep stores how the working file differs from the base. The write has to come first so
        // there is something to keep.
        mainWindow->workbench()->writeWorkingFile(image);
        library().keepButton->click();
    }

    void runSearch() { RunWholeFileSearch(*mainWindow); }
    static Bytes searchInput() { return WholeFileSearchInput(); }
    static Bytes searchOutput() { return WholeFileSearchOutput(); }
    // Takes the image by value and sets each (address, value) pair. For example,
    // changed(countingBytes(64), {{3, 0xEE}}) differs from the base only at 3.
    static Bytes changed(Bytes image, std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
        for (auto [at, value] : changes) image[at] = value;
        return image;
    }
};

enum class KeptFrom { MainWindow, Workbench };

class KeepAfterARun : public WorkbenchLibraryTest, public ::testing::WithParamInterface<KeptFrom> {};

// Runs the search, keeps the result with Ctrl+Shift+K, and checks the stored record and what it
// applies to. A new window on the same bytes must list it again; a window on other bytes must list
// nothing.
TEST_P(KeepAfterARun, ListsItWithTheRunsCommandAndAFreshWindowOnTheSameFileListsItAgain) {
    openWindow(searchInput());
    runSearch();
    ASSERT_EQ(fileBytes(), searchOutput());
    // From the main window the key works before the Workbench was ever opened.
    QWidget* keyTarget = GetParam() == KeptFrom::MainWindow ? static_cast<QWidget*>(mainWindow.get()) : &openWorkbench();
    keyTarget->activateWindow();
    // The key is sent only once the target has really become the active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == keyTarget; }));
    QTest::keyClick(keyTarget, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);

    // Looked up by the hash of the input, the base image, not of the search output.
    const KeptCorruptionListing kept = listed(searchInput());
    ASSERT_EQ(kept.kept.size(), 1u);
    const KeptCorruptionRecord& record = kept.kept[0].record;
    // The name starts with the file name and a space; the command starts with the batch tool's
    // name.
    EXPECT_TRUE(record.name.starts_with("GAME.SMC ")) << record.name;
    EXPECT_TRUE(record.batchCommand.starts_with("kestrel-batch ")) << record.batchCommand;
    // Nothing has been played yet, so there is no outcome.
    EXPECT_EQ(record.lastPlayOutcome, "");
    // Applying the kept corruption to the base reproduces the search output exactly.
    EXPECT_EQ(ApplyKeptCorruption(kept.kept[0], searchInput()), searchOutput());
    EXPECT_EQ(rows(), QStringList{QString::fromStdString(record.name)});
    // Keeping leaves the base image as it was loaded.
    EXPECT_EQ(session.image.RomImage.bytes(), searchInput());

    // As after a restart: a fresh window on the same original.
    mainWindow.reset();
    openWindow(searchInput());
    openWorkbench();
    EXPECT_EQ(rows(), QStringList{QString::fromStdString(record.name)});
    // Another file's window lists none of them.
    mainWindow.reset();
    // Thirty-two bytes of 7 have another hash, so the library shows nothing for them.
    openWindow(Bytes(32, 7), "OTHER.SMC");
    openWorkbench();
    EXPECT_TRUE(rows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByKey, KeepAfterARun, ::testing::Values(KeptFrom::MainWindow, KeptFrom::Workbench));

TEST_F(WorkbenchLibraryTest, KeepAfterAWorkbenchWriteHasNoRunCommandAndKeepWithoutChangesKeepsNothing) {
    const Bytes base = countingBytes(64);
    openWindow(base);
    openWorkbench();
    runSearch();  // no 0x4141 here: the run changes nothing
    // Keep with the working file equal to the base stores nothing and says why in the status
    // label.
    library().keepButton->click();
    EXPECT_TRUE(listed(base).kept.empty());
    EXPECT_EQ(library().libraryStatusLabel->text(), "The working file has no changes to keep.");

    // The second Keep follows a Workbench write rather than a run.
    keepImage(changed(base, {{3, 0xEE}}));
    const KeptCorruptionListing kept = listed(base);
    ASSERT_EQ(kept.kept.size(), 1u);
    // The last run's command makes other bytes than those kept.
    EXPECT_EQ(kept.kept[0].record.batchCommand, "");
}

TEST_F(WorkbenchLibraryTest, ApplyWritesExactlyTheKeptBytesThroughTheWritePathAndLeavesTheBaseImage) {
    const Bytes base = countingBytes(64);
    const Bytes first = changed(base, {{0, 0xFF}, {63, 0x00}});
    const Bytes second = changed(base, {{5, 0x99}});
    openWindow(base);
    WorkbenchWindow& workbench = openWorkbench();
    keepImage(first);
    keepImage(second);
    ASSERT_EQ(rows().size(), 2);

    // Counts every emission of workingFileWriting. Each apply or play must give exactly one.
    QSignalSpy writes(mainWindow.get(), &MainWindow::workingFileWriting);
    select({0});
    library().applyButton->click();
    // Apply writes the kept image exactly, and the base image stays as loaded.
    EXPECT_EQ(fileBytes(), first);
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(session.image.RomImage.bytes(), base);

    // The command "true" ignores its arguments and succeeds, so Play can finish without starting
    // any real program.
    workbench.playCommandField->setText("true %f");
    select({1});
    library().playButton->click();
    EXPECT_EQ(fileBytes(), second);
    EXPECT_EQ(writes.size(), 2);
    // Play both wrote the second kept image and ran the command.
    EXPECT_TRUE(workbench.player.hasPlayed());
    EXPECT_EQ(session.image.RomImage.bytes(), base);
}

TEST_F(WorkbenchLibraryTest, RenameTakesTheTypedNameAndACancelledBoxKeepsTheOld) {
    struct Case {
        const char* answer;
        bool renamed;
        bool refused;  // told that a name of blanks is none
    };
    // A typed name replaces the old one. An empty answer keeps the old name with no message. An
    // answer of only blanks also keeps it, but says that it needs a name.
    const Case cases[] = {{"Boss glitch", true, false}, {"", false, false}, {" \t  ", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts with an empty library and a new window, so index 0 is always the
        // corruption just kept.
        std::filesystem::remove_all(folder());
        const Bytes base = countingBytes(16);
        openWindow(base);
        openWorkbench();
        keepImage(changed(base, {{1, 0x80}}));
        const std::string before = listed(base).kept.at(0).record.name;
        select({0});
        // The single queued answer to the name prompt.
        platform.answers = {c.answer};
        library().renameButton->click();
        const std::string expected = c.renamed ? c.answer : before;
        EXPECT_EQ(listed(base).kept.at(0).record.name, expected);
        EXPECT_EQ(rows(), QStringList{QString::fromStdString(expected)});
        ASSERT_FALSE(platform.questions.empty());
        // The prompt offers the current name as its default text.
        EXPECT_EQ(platform.questions.back().defaultText, before);
        // Counts as told only when the last message contains "needs a name".
        const bool told = !platform.messages.empty() &&
                          platform.messages.back().text.find("needs a name") != std::string::npos;
        EXPECT_EQ(told, c.refused);
        platform.messages.clear();
        // Destroys the window so the next case opens on a clean state.
        mainWindow.reset();
    }
}

TEST_F(WorkbenchLibraryTest, DeleteAsksFirstThenRemovesTheSelectedOnesFilesAndRows) {
    const Bytes base = countingBytes(16);
    openWindow(base);
    openWorkbench();
    keepImage(changed(base, {{1, 0x80}}));
    keepImage(changed(base, {{2, 0x80}}));
    keepImage(changed(base, {{3, 0x80}}));
    const KeptCorruptionListing before = listed(base);
    ASSERT_EQ(before.kept.size(), 3u);

    // Cancelled (Escape answers the last choice): nothing goes.
    select({0, 2});
    // With no answer queued, the question ends as Escape would, on Cancel, the last choice.
    library().deleteButton->click();
    ASSERT_EQ(platform.choicesAsked.size(), 1u);
    // Two selected rows are counted in the question.
    EXPECT_EQ(platform.choicesAsked[0].text, "Delete the 2 selected corruptions from the library?");
    EXPECT_EQ(platform.choicesAsked[0].choices, (std::vector<std::string>{"&Delete", "Cancel"}));
    EXPECT_EQ(listed(base).kept.size(), 3u);

    select({1});
    library().deleteButton->click();
    ASSERT_EQ(platform.choicesAsked.size(), 2u);
    // A single selected row is named in quotes instead of counted.
    EXPECT_EQ(platform.choicesAsked[1].text, "Delete \"" + before.kept[1].record.name + "\" from the library?");
    EXPECT_EQ(listed(base).kept.size(), 3u);

    select({0, 2});
    // Answer 0 is "&Delete".
    platform.choiceAnswers = {0};
    library().deleteButton->click();
    const KeptCorruptionListing after = listed(base);
    ASSERT_EQ(after.kept.size(), 1u);
    // Only the middle corruption remains, identified by its record path.
    EXPECT_EQ(after.kept[0].recordPath, before.kept[1].recordPath);
    for (std::size_t gone : {0u, 2u}) {
        // Both of each deleted corruption's files are removed: the record and the patch.
        EXPECT_FALSE(std::filesystem::exists(before.kept[gone].recordPath));
        EXPECT_FALSE(std::filesystem::exists(before.kept[gone].patchPath));
    }
    EXPECT_EQ(rows(), QStringList{QString::fromStdString(before.kept[1].record.name)});
}

TEST_F(WorkbenchLibraryTest, MergeShowsTheConflictsThenFirstOrLastWinsOrNothingIsWritten) {
    const Bytes base = countingBytes(16);
    // First sets bytes 1 and 2, last sets bytes 2 and 3. They disagree only at 2 (0x22 against
    // 0x33).
    const Bytes first = changed(base, {{1, 0x11}, {2, 0x22}});
    const Bytes last = changed(base, {{2, 0x33}, {3, 0x44}});
    struct Case {
        std::size_t choice;  // of First wins, Last wins, Cancel
        Bytes written;       // empty: nothing written
    };
    // Both merges keep 1 = 0x11 and 3 = 0x44; only byte 2 depends on which wins. Cancel writes
    // nothing.
    const Case cases[] = {
        {0, changed(base, {{1, 0x11}, {2, 0x22}, {3, 0x44}})},
        {1, changed(base, {{1, 0x11}, {2, 0x33}, {3, 0x44}})},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        std::filesystem::remove_all(folder());
        openWindow(base);
        openWorkbench();
        keepImage(first);
        keepImage(last);
        // Neither merge result has 0x99 at 9, so these bytes show that a merge replaces the
        // working file from the base rather than adding to what is there.
        const Bytes present = changed(base, {{9, 0x99}});
        mainWindow->workbench()->writeWorkingFile(present);
        // Clears the questions from earlier steps and queues this case's answer to the conflict
        // question.
        platform.choicesAsked.clear();
        platform.choiceAnswers = {c.choice};

        QSignalSpy writes(mainWindow.get(), &MainWindow::workingFileWriting);
        select({0, 1});
        library().mergeButton->click();
        ASSERT_EQ(platform.choicesAsked.size(), 1u);
        // The question counts the disagreeing addresses and lists them, here only 2.
        EXPECT_EQ(platform.choicesAsked[0].text,
                  "They disagree at 1 address:\n2\n\nWhere they disagree, which wins?");
        EXPECT_EQ(platform.choicesAsked[0].choices,
                  (std::vector<std::string>{"&First wins", "&Last wins", "Cancel"}));
        EXPECT_TRUE(platform.messages.empty());
        // After Cancel the file must still hold the bytes written before the merge.
        EXPECT_EQ(fileBytes(), c.written.empty() ? present : c.written);
        // One write for a merge, none for Cancel.
        EXPECT_EQ(writes.size(), c.written.empty() ? 0 : 1);
        EXPECT_EQ(session.image.RomImage.bytes(), base);
        mainWindow.reset();
    }
}

TEST_F(WorkbenchLibraryTest, MergeWithoutConflictsAsksNothing) {
    const Bytes base = countingBytes(16);
    openWindow(base);
    openWorkbench();
    // These two change different bytes (1 and 3), so there is no conflict and no question.
    keepImage(changed(base, {{1, 0x11}}));
    keepImage(changed(base, {{3, 0x44}}));
    select({0, 1});
    library().mergeButton->click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.choicesAsked.empty());
    EXPECT_EQ(fileBytes(), changed(base, {{1, 0x11}, {3, 0x44}}));
}

TEST_F(WorkbenchLibraryTest, AnUnreadableSideFileIsListedWithItsReasonAndCannotBeSelected) {
    std::filesystem::create_directories(folder());
    // A side file in the library folder that cannot be parsed.
    std::ofstream(folder() + "/broken.json") << "{not json";
    const Bytes base = countingBytes(16);
    openWindow(base);
    openWorkbench();
    keepImage(changed(base, {{1, 0x80}}));

    // One row for the kept corruption and one for the broken file; the unreadable one comes
    // second.
    ASSERT_EQ(rows().size(), 2);
    QListWidgetItem* unreadable = library().corruptionList->item(1);
    // The row names the file in quotes after "Unreadable: ", then gives the reason.
    EXPECT_TRUE(unreadable->text().startsWith("Unreadable: \"" + QString::fromStdString(folder()) + "/broken.json\": "))
        << unreadable->text().toStdString();
    // The unreadable row is not selectable, so selectAll selects only the readable one.
    EXPECT_FALSE(unreadable->flags() & Qt::ItemIsSelectable);
    library().corruptionList->selectAll();
    EXPECT_EQ(library().corruptionList->selectedItems().size(), 1);
}

// Replaces the bar's file dialogs with lambdas, so each export or import gets a fixed path with no
// dialog shown.
class PatchExchangeTest : public WorkbenchLibraryTest {
protected:
    PatchExchangeBar& bar() { return *mainWindow->workbench()->patchExchangeBar; }
    // The next file dialog answers path; what it suggested is kept.
    void pickToWrite(const std::string& path) {
        // Captures the path by value and records the path the bar offered, so tests can check it.
        bar().chooseFileToWrite = [this, path](const std::string&, const std::string& offered) {
            suggested = offered;
            return path;
        };
    }
    void pickToRead(const std::string& path) {
        // Ignores what is offered and answers the fixed path.
        bar().chooseFileToRead = [path](const std::string&) { return path; };
    }
    // The path the bar offered at the last write dialog.
    std::string suggested;
};

TEST_F(PatchExchangeTest, ExportWritesThePatchOfTheChangesInTheFormatOfItsName) {
    const Bytes base = countingBytes(64);
    const Bytes corrupted = changed(base, {{0, 0xAA}, {40, 0xBB}, {63, 0xCC}});
    openWindow(base);
    openWorkbench();
    mainWindow->workbench()->writeWorkingFile(corrupted);
    struct Case {
        const char* name;
        patch::PatchFormat format;
    };
    // The format follows the picked file's extension, in either case: ".ips" gives IPS and ".BPS"
    // gives BPS.
    for (const Case c : {Case{"out.ips", patch::PatchFormat::Ips}, Case{"out.BPS", patch::PatchFormat::Bps}}) {
        SCOPED_TRACE(c.name);
        pickToWrite(dir.file(c.name));
        bar().exportPatchButton->click();
        // The offer is the same whichever name is then picked: the patches folder plus the file
        // name and ".kestrel.bps".
        EXPECT_EQ(suggested, StateFolderPath() + "/patches/GAME.SMC.kestrel.bps");
        const Bytes patch = readBytes(dir.file(c.name));
        // The format is read back from the written bytes. Applying the patch to the base must give
        // the corrupted image.
        EXPECT_EQ(patch::FormatOfPatch(patch), c.format);
        EXPECT_EQ(patch::ApplyPatch(patch, base).image, corrupted);
    }
    // Exporting leaves the working file untouched.
    EXPECT_EQ(fileBytes(), corrupted);
}

TEST_F(PatchExchangeTest, ThePatchesFolderIsMadePrivateAsTheLibrarysOwnIs) {
    const std::string patches = StateFolderPath() + "/patches";
    std::filesystem::remove_all(patches);
    // Under umask 022 a new folder would be readable by group and others. The saved mask is
    // restored before the checks, so later tests are not affected.
    const mode_t savedMask = ::umask(022);  // a mask that leaves new folders open to all
    openWindow(countingBytes(64));
    openWorkbench();
    pickToWrite("");  // the dialog cancelled: the folder is there for it all the same
    bar().exportPatchButton->click();
    ::umask(savedMask);
    EXPECT_EQ(suggested, patches + "/GAME.SMC.kestrel.bps");
    ASSERT_TRUE(std::filesystem::is_directory(patches));
    // Only the owner has access (rwx) despite the loose mask.
    EXPECT_EQ(std::filesystem::status(patches).permissions(), std::filesystem::perms::owner_all);
}

TEST_F(PatchExchangeTest, ExportTakesTheSelectedRowsOnlyAndTheRunsCommandOnlyWithAllTheChanges) {
    const Bytes base = searchInput();
    openWindow(base);
    WorkbenchWindow& workbench = openWorkbench();
    runSearch();
    const Bytes output = searchOutput();
    // The search output differs from its input in at least three bytes (10 to 12).
    const patch::ChangeList changes = patch::ChangesBetween(base, output);
    ASSERT_GE(changes.size(), 3u);

    pickToWrite(dir.file("all.bps"));
    bar().exportPatchButton->click();
    // With nothing selected the whole difference is exported, and the run's command goes in as
    // metadata.
    const patch::AppliedPatch all = patch::ApplyPatch(readBytes(dir.file("all.bps")), base);
    EXPECT_EQ(all.image, output);
    EXPECT_TRUE(all.metadata.starts_with("kestrel-batch ")) << all.metadata;

    // The first and the last row: the patch makes only those two changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return workbench.changesPanel->index() != nullptr; }));
    const ChangesModel& model = *workbench.changesPanel->changesModel;
    QItemSelectionModel& selection = *workbench.changesPanel->changesTable->selectionModel();
    // Selects the first and last rows as whole rows.
    for (int row : {0, model.rowCount() - 1})
        selection.select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The expected image is the base with only the first and last change.
    const Bytes expected = patch::WithChanges(base, {changes.front(), changes.back()});
    for (const char* name : {"two.bps", "two.ips"}) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        pickToWrite(dir.file(name));
        bar().exportPatchButton->click();
        const patch::AppliedPatch two = patch::ApplyPatch(readBytes(dir.file(name)), base);
        EXPECT_EQ(two.image, expected);
        EXPECT_EQ(two.metadata, "");  // the run's command makes more than these
        ASSERT_EQ(platform.messages.size(), 1u);
        // The message counts the selected changes and names the file.
        EXPECT_EQ(platform.messages[0].text, "Exported the 2 selected changes to \"" + dir.file(name) + "\".");
    }
    // Every row selected is every change: the command goes in again.
    workbench.changesPanel->changesTable->selectAll();
    pickToWrite(dir.file("every.bps"));
    bar().exportPatchButton->click();
    const patch::AppliedPatch every = patch::ApplyPatch(readBytes(dir.file("every.bps")), base);
    EXPECT_EQ(every.image, output);
    // The metadata is the same command as in the first export.
    EXPECT_EQ(every.metadata, all.metadata);
    // Exporting wrote nothing to the working file.
    EXPECT_EQ(fileBytes(), output);
}

TEST_F(PatchExchangeTest, AKeptCorruptionExportsAsThePatchOfItsOwnChangesWithItsCommand) {
    const Bytes base = searchInput();
    openWindow(base);
    openWorkbench();
    runSearch();
    library().keepButton->click();
    mainWindow->workbench()->writeWorkingFile(changed(base, {{0, 0x5A}}));  // not what was kept
    ASSERT_EQ(rows().size(), 1);
    select({0});
    // A copy of the listed entry, holding its record and patch paths for later checks.
    const KeptCorruption kept = listed(base).kept.at(0);

    pickToWrite(dir.file("kept.bps"));
    library().exportButton->click();
    // The offer uses the kept patch's own file name, inside the patches folder.
    EXPECT_EQ(suggested, StateFolderPath() + "/patches/" + std::filesystem::path(kept.patchPath).filename().string());
    const patch::AppliedPatch exported = patch::ApplyPatch(readBytes(dir.file("kept.bps")), base);
    // The export comes from the kept patch, not from the working file that was written over it.
    EXPECT_EQ(exported.image, searchOutput());
    EXPECT_EQ(exported.metadata, kept.record.batchCommand);
    EXPECT_FALSE(exported.metadata.empty());

    // A kept patch that no longer applies is told, and nothing is written.
    writeBytes(kept.patchPath, Bytes{'B', 'P', 'S', '1', 0});
    platform.messages.clear();
    pickToWrite(dir.file("damaged.bps"));
    library().exportButton->click();
    // When the kept patch cannot be applied, no export file is created and exactly one message
    // explains why.
    EXPECT_FALSE(std::filesystem::exists(dir.file("damaged.bps")));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].text.starts_with("The corruption could not be applied: "))
        << platform.messages[0].text;
    // The working file is untouched.
    EXPECT_EQ(fileBytes(), changed(base, {{0, 0x5A}}));
}

TEST_F(PatchExchangeTest, ExportRefusesANameAnEmulatorWouldApplyAndANameOfNoFormat) {
    const Bytes base = countingBytes(64);
    openWindow(base);
    openWorkbench();
    mainWindow->workbench()->writeWorkingFile(changed(base, {{1, 0}}));
    // The first three are refused as names an emulator would apply, however they are cased.
    // "GAME.txt" has no patch format.
    for (const char* name : {"GAME.ips", "GAME.SMC.bps", "game.BPS", "GAME.txt"}) {
        SCOPED_TRACE(name);
        platform.messages.clear();
        pickToWrite(dir.file(name));
        bar().exportPatchButton->click();
        EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
        ASSERT_EQ(platform.messages.size(), 1u);
        // Each refusal is a single warning, and no file is written.
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    }
}

TEST_F(PatchExchangeTest, AnImportedPatchAppliesToTheOriginalThroughTheWritePathAndAnotherSizeIsRefused) {
    const Bytes base = countingBytes(64);
    const Bytes corrupted = changed(base, {{2, 0x22}, {50, 0x55}});
    // One byte longer, so its patch makes a 65-byte file from the 64-byte base.
    Bytes longer = base;
    longer.push_back(0);
    writeBytes(dir.file("good.ips"), patch::WriteIpsPatch(base, corrupted));
    writeBytes(dir.file("longer.bps"), patch::WriteBpsPatch(base, longer));
    openWindow(base);
    openWorkbench();
    const Bytes present = changed(base, {{9, 0x99}});  // not what the patch starts from
    mainWindow->workbench()->writeWorkingFile(present);
    QSignalSpy writes(mainWindow.get(), &MainWindow::workingFileWriting);

    pickToRead(dir.file("longer.bps"));
    bar().importPatchButton->click();
    ASSERT_EQ(platform.messages.size(), 1u);
    // Refused by the resulting size, with both sizes named; the file and the write count stay the
    // same.
    EXPECT_EQ(platform.messages[0].text, "Not imported: it makes a file of 65 bytes, and the working file has 64.");
    EXPECT_EQ(fileBytes(), present);
    EXPECT_EQ(writes.size(), 0);

    pickToRead(dir.file("good.ips"));
    bar().importPatchButton->click();
    // The patch is applied to the base image, not to the working file: the result has no 0x99 at
    // 9.
    EXPECT_EQ(fileBytes(), corrupted);
    EXPECT_EQ(writes.size(), 1);
    EXPECT_EQ(session.image.RomImage.bytes(), base);
}

// A file no patch for the working file can be is refused by its size, unread
// (a sparse file of 3 GiB, which reading would take seconds and gigabytes),
// and what is no file at all is named.
TEST_F(PatchExchangeTest, AnImportedPatchFileIsRefusedByItsSizeOrItsKindWithoutBeingRead) {
    const Bytes base = countingBytes(64);
    writeBytes(dir.file("huge.bps"), {});
    // 3 << 30 is 3221225472 bytes. The file is sparse, so making it costs little, and the message
    // must give exactly this size.
    std::filesystem::resize_file(dir.file("huge.bps"), std::uintmax_t{3} << 30);
    // A FIFO would block a reader, so it has to be refused by its kind.
    ASSERT_EQ(::mkfifo(dir.file("fifo.bps").c_str(), 0600), 0);
    openWindow(base);
    openWorkbench();
    QSignalSpy writes(mainWindow.get(), &MainWindow::workingFileWriting);
    struct Case {
        const char* name;
        // A pointer to member that chooses which button of the bar the case clicks.
        QPushButton* PatchExchangeBar::*button;
        std::string refusal;
    };
    const Case cases[] = {
        {"huge.bps", &PatchExchangeBar::importPatchButton,
         "\"" + dir.file("huge.bps") +
             "\" could not be applied: it has 3221225472 bytes, more than the 1049290 a patch for a file of 64 bytes "
             "can need."},
        {"fifo.bps", &PatchExchangeBar::importPatchButton,
         "\"" + dir.file("fifo.bps") + "\" could not be applied: it is a FIFO, not a regular file"},
        {"fifo.bps", &PatchExchangeBar::importFileButton,
         "\"" + dir.file("fifo.bps") + "\" could not be read: it is a FIFO, not a regular file"},
    };
    // Each case clears the messages, picks its file and clicks its button. It then expects one
    // refusal and an unchanged file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        pickToRead(dir.file(c.name));
        (bar().*c.button)->click();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.refusal);
        EXPECT_EQ(fileBytes(), base);
    }
    // No case wrote to the working file.
    EXPECT_EQ(writes.size(), 0);
}

TEST_F(PatchExchangeTest, AnImportedCopyOfTheSameSizeBecomesTheWorkingFileAndAnythingElseIsRefused) {
    const Bytes base = countingBytes(64);
    const Bytes corrupted = changed(base, {{7, 0x77}});
    writeBytes(dir.file("copy.SMC"), corrupted);
    // One byte short of the working file's 64.
    writeBytes(dir.file("short.SMC"), Bytes(63, 1));
    // A folder with a file's name.
    std::filesystem::create_directory(dir.file("folder.SMC"));
    openWindow(base);
    openWorkbench();
    QSignalSpy writes(mainWindow.get(), &MainWindow::workingFileWriting);
    struct Case {
        const char* name;
        const char* refusal;  // the message's start; nullptr: imported
    };
    // The folder and the missing file are refused with a message that starts with the quoted path;
    // the reason that follows is not fixed here.
    const Case cases[] = {
        {"short.SMC", "Not imported: it makes a file of 63 bytes, and the working file has 64."},
        {"folder.SMC", "\""},
        {"missing.SMC", "\""},
        {"copy.SMC", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        pickToRead(dir.file(c.name));
        bar().importFileButton->click();
        if (c.refusal) {
            ASSERT_EQ(platform.messages.size(), 1u);
            EXPECT_TRUE(platform.messages[0].text.starts_with(c.refusal)) << platform.messages[0].text;
            EXPECT_EQ(fileBytes(), base);
        } else {
            EXPECT_TRUE(platform.messages.empty());
            EXPECT_EQ(fileBytes(), corrupted);
        }
    }
    // Only copy.SMC was written, once.
    EXPECT_EQ(writes.size(), 1);
    // Importing a copy changes the working file only; the base image stays as loaded.
    EXPECT_EQ(session.image.RomImage.bytes(), base);
}

}  // namespace
}  // namespace kestrel::testing
