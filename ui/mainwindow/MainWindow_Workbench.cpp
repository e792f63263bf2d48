// The main window's door to the Workbench: F2 and the last item of the
// corrupt menu open it, F5 plays the working file from here too and
// Ctrl+Shift+K keeps its changes. The
// Workbench hears of every write over the working file and of every run
// through the window's signals; until it is first opened nobody listens.
#include "HandlerNames.h"
#include "LibraryPanel.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "StateFolder.h"
#include "WorkbenchSettings.h"
#include "WorkbenchWindow.h"

namespace kestrel {

WorkbenchWindow& MainWindow::showWorkbench() {
    if (!workbench_) {
        workbench_ = new WorkbenchWindow(session, WorkbenchSettingsPath(), MakeStateFolder(),
                                         [this] { return runRecorder.baseDigest(session.image); }, this);
        connect(this, &MainWindow::workingFileWriting, workbench_, &WorkbenchWindow::endPlayBeforeWrite);
        connect(this, &MainWindow::runWritten, workbench_, &WorkbenchWindow::playAfterRun);
        connect(this, &MainWindow::workingFileChanged, workbench_, &WorkbenchWindow::workingFileChanged);
        workbench_->writeWorkingFile = [this](const std::vector<std::uint8_t>& bytes) { writeOverWorkingFile(bytes); };
        workbench_->lastBatchCommand = [this] { return runRecorder.lastBatchCommand(); };
    }
    workbench_->show();
    workbench_->raise();
    return *workbench_;
}

void MainWindow::openWorkbench() {
    trap(handlerName::openWorkbench, [&] {
        corruptMenuButton->showUp();
        showWorkbench().activateWindow();
    });
}

// Plays without leaving the main window; the Workbench shows the outcome.
void MainWindow::playNowFromMainWindow() {
    trap(handlerName::playNowFromMainWindow, [&] {
        showWorkbench().playNow();
        activateWindow();
    });
}

// Keeps without leaving the main window; the Workbench lists the kept one.
void MainWindow::keepFromMainWindow() {
    trap(handlerName::keepFromMainWindow, [&] {
        showWorkbench().libraryPanel->keep();
        activateWindow();
    });
}

}  // namespace kestrel
