// The working file changed by another program while the window has it: a file
// someone lengthened is cut back to the image's size by Refresh and by runs,
// and the steps that only read the file (Keep, Narrow down, Export patch,
// Save, the Changes list) refuse a file cut short or gone in one line, make
// nothing, and Kestrel goes on.
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ChangesPanel.h"
#include "LibraryPanel.h"
#include "MainWindowFixture.h"
#include "NarrowingPanel.h"
#include "PatchExchangeBar.h"
#include "WholeFileSearch.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void Append(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class WorkingFileChangedOutsideTest : public MainWindowFixture {
protected:
    WorkbenchWindow& openWorkbench() {
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        EXPECT_NE(mainWindow->workbench(), nullptr);
        return *mainWindow->workbench();
    }
    // The last message's text, or nothing when none was shown.
    std::string lastMessage() const { return platform.messages.empty() ? std::string() : platform.messages.back().text; }
};

TEST_F(WorkingFileChangedOutsideTest, RefreshAndRunsCutWhatWasAppendedBehindTheFile) {
    const Bytes input = WholeFileSearchInput();
    const struct {
        const char* what;
        std::function<void(MainWindow&)> step;
        Bytes leaves;
    } steps[] = {
        {"Refresh", [](MainWindow& window) { window.refreshAction->trigger(); }, input},
        {"a run", [](MainWindow& window) { RunWholeFileSearch(window); }, WholeFileSearchOutput()},
    };
    for (const auto& s : steps) {
        openWindow(input);
        Append(workingFile, Bytes(100, 0xEE));  // as a play command that appends would
        s.step(*mainWindow);
        EXPECT_EQ(fileBytes(), s.leaves) << s.what;
        EXPECT_TRUE(platform.messages.empty()) << s.what << ": " << lastMessage();
        mainWindow.reset();
    }
}

TEST_F(WorkingFileChangedOutsideTest, StepsThatReadAFileCutShortOrGoneRefuseInOneLineAndKestrelGoesOn) {
    const Bytes original = countingBytes(1024);
    Bytes changed = original;
    changed[7] = 0xEE;
    // Each step answers the line it showed, where it shows what it refuses.
    // The Changes list reads when shown after a write it did not see.
    const auto nothingFirst = [](WorkbenchWindow&) {};
    const struct {
        const char* what;
        std::function<void(WorkbenchWindow&)> first;
        std::function<std::string()> step;
    } steps[] = {
        {"Keep (Ctrl+Shift+K)", nothingFirst,
         [this] {
             MainWindow* window = mainWindow.get();
             window->activateWindow();
             EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
             QTest::keyClick(window, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
             return lastMessage();
         }},
        {"Narrow down", nothingFirst,
         [this] {
             NarrowingPanel& panel = *mainWindow->workbench()->narrowingPanel;
             panel.narrowDownButton->click();
             return panel.narrowingStatusLabel->text().toStdString();
         }},
        {"Export patch", nothingFirst,
         [this] {
             PatchExchangeBar& bar = *mainWindow->workbench()->patchExchangeBar;
             bar.chooseFileToWrite = [](const std::string&, const std::string&) {
                 ADD_FAILURE() << "a patch was offered to be written";
                 return std::string();
             };
             bar.exportPatchButton->click();
             return lastMessage();
         }},
        {"Save", nothingFirst,
         [this] {
             mainWindow->adoptFileContentAction->trigger();
             return lastMessage();
         }},
        {"the Changes list, shown again", [](WorkbenchWindow& workbench) { workbench.close(); },
         [this] {
             WorkbenchWindow& workbench = *mainWindow->workbench();
             workbench.show();
             return workbench.changesPanel->summaryLabel->text().toStdString();
         }},
    };
    const std::string cutShort = "\" holds 100 bytes, fewer than the original's 1024; Refresh writes the original "
                                 "over it again.";
    const std::string emptied = "\" holds 0 bytes, fewer than the original's 1024; Refresh writes the original over "
                                "it again.";
    const std::string gone = "\" is gone; Refresh writes the original there again.";
    const struct {
        const char* what;
        void (*change)(const std::string& path);
        const std::string& refusal;
    } changes[] = {
        {"cut to 100 bytes", [](const std::string& path) { fs::resize_file(path, 100); }, cutShort},
        {"emptied", [](const std::string& path) { fs::resize_file(path, 0); }, emptied},
        {"removed", [](const std::string& path) { fs::remove(path); }, gone},
    };
    for (const auto& c : changes) {
        for (const auto& s : steps) {
            const std::string at = std::string(s.what) + " on a file " + c.what;
            openWindow(original);
            WorkbenchWindow& workbench = openWorkbench();
            s.first(workbench);
            workbench.writeWorkingFile(changed);
            c.change(workingFile);
            EXPECT_EQ(s.step(), "The working file \"" + workingFile + c.refusal) << at;
            EXPECT_FALSE(platform.ended) << at << ": " << lastMessage();
            for (const auto& message : platform.messages) EXPECT_NE(message.title, "Small Oops!") << at;
            if (&c.refusal == &gone) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(workingFile))) << at << ": made anew";
            }
            EXPECT_EQ(session.image.RomImage.bytes(), original) << at << ": the base image stays";

            // Kestrel goes on: Refresh puts the original back.
            mainWindow->refreshAction->trigger();
            EXPECT_EQ(fileBytes(), original) << at;
            EXPECT_FALSE(platform.ended) << at;

            mainWindow.reset();
            platform.messages.clear();
        }
    }
}

}  // namespace
}  // namespace kestrel::testing
