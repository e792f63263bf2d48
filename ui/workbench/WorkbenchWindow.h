#pragma once
// The Workbench: a window of its own beside the main window, for what a user
// does with a corruption after the run. It plays the working file: a command
// line such as "emu %f", started on the file now (Play now, F5) or after every
// run, ended again before the next start and before anything writes over the
// file (Player.h). The main window works as it always did while the Workbench
// is never opened.
//
// The controls are public, so that tests drive the window as a user does;
// every reaction runs under the failure trap with its name from HandlerNames.h.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Player.h"
#include "Session.h"
#include "Trap.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

class ChangesPanel;
class LibraryPanel;
class NarrowingPanel;
class PatchExchangeBar;
class RunShapingPanel;

class WorkbenchWindow : public QWidget {
    Q_OBJECT

public:
    // The command and the switch come from settingsPath and go back there on
    // every change; each play is logged in playLogFolder (none when empty).
    // baseImageDigest gives the base image's SHA-256, which the run log takes
    // anyway after every load or change of the base image.
    WorkbenchWindow(Session& session, QString settingsPath, std::string playLogFolder,
                    std::function<std::string()> baseImageDigest, QWidget* parent = nullptr);
    ~WorkbenchWindow() override;

    Session& session;
    Trap trap;
    Player player;
    // Writes bytes of the base image's size over the working file the way a
    // run writes it (MainWindow::writeOverWorkingFile); set by the main window.
    std::function<void(const std::vector<std::uint8_t>&)> writeWorkingFile;
    const std::function<std::string()> baseImageDigest;
    // The kestrel-batch command of the run that made the working file's
    // present bytes, or "" (set by the main window; none when unset).
    std::function<std::string()> lastBatchCommand;

    // ---- controls ----
    QLineEdit* playCommandField = nullptr;
    QCheckBox* playAfterEveryRunSwitch = nullptr;
    QPushButton* playNowButton = nullptr;
    QPushButton* stopButton = nullptr;
    QLabel* playOutcomeLabel = nullptr;
    ChangesPanel* changesPanel = nullptr;
    LibraryPanel* libraryPanel = nullptr;  // Keep and the kept corruptions
    NarrowingPanel* narrowingPanel = nullptr;  // Narrow down
    PatchExchangeBar* patchExchangeBar = nullptr;  // patches out and in
    RunShapingPanel* runShapingPanel = nullptr;  // intensity, profile and checksum fix of runs

public slots:
    // Ends what plays, then plays the working file.
    void playNow();
    // Something is about to write over the working file: what plays ends
    // first, and the write waits for it (in a bounded wait that keeps the
    // windows painting).
    void endPlayBeforeWrite();
    // A run has written the working file: played when the switch is on and
    // there is a command.
    void playAfterRun();

signals:
    // The working file or the base image has changed.
    void workingFileChanged();

private slots:
    void stopPlay();
    void onPlayCommandEdited();
    void onPlayAfterEveryRunToggled();
    void showPlayOutcome();

private:
    void buildLayout();
    void saveSettings();

    QString settingsPath_;
};

}  // namespace kestrel
