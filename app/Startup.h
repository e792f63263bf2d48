#pragma once
// Kestrel's start: Main shows the chooser; the chooser's OPEN names the working
// file and loads the main window, which is shown only once its load is done.
#include <functional>
#include <memory>
#include <string>

#include "Session.h"
#include "Trap.h"
#include "WorkingFileLock.h"

namespace kestrel {

class FileChooser;
class MainWindow;

class Startup {
public:
    explicit Startup(Session& session);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    void Main();
    // `kestrel FILE`: what Main sets up, then FILE opens as the chooser's
    // OPEN opens a double-clicked file; the chooser is never shown.
    void OpenGivenFile(const std::string& path);
    // The main window's load, under its own trap. A file that cannot be
    // loaded at all (empty, too big, unreadable) is no failure to rescue
    // from: one line tells the user why, and Kestrel goes back to the chooser.
    void LoadMainWindow(MainWindow& mainWindow);

    // The last load step: reading the settings file and applying it through
    // the window's handlers. Nothing is read while it is empty.
    std::function<void(MainWindow&)> ReadAndApplySettings;
    // What closing the main window runs: the original back, settings written, the end.
    std::function<void(MainWindow&)> Unload;
    // Settles what a crashed Kestrel left of the named working file, once
    // this Kestrel holds the file's lock and before the load reads the file
    // as its original. Nothing is settled while it is empty.
    std::function<void(const std::string& workingFile)> SettleLeftoverCopies;

    // A request from outside to end Kestrel (a signal): the main window closes
    // as by its close button; with only the chooser open nothing is written;
    // with a failure message up the process ends as that message's OK ends it.
    void RequestClose();

    FileChooser* chooser() const { return chooser_.get(); }
    MainWindow* mainWindow() const { return mainWindow_.get(); }

private:
    // The chooser's OPEN action; FileChooser closes itself once this returns. A file
    // that another Kestrel holds, or that cannot be loaded, leaves the chooser
    // open and this Kestrel as it was before the choice.
    void OpenChosenFile(const std::string& directory, const std::string& fileName);
    [[noreturn]] void RefuseChosenFile(const std::string& why);

    Session& session_;
    Trap trap_;
    std::unique_ptr<FileChooser> chooser_;
    std::unique_ptr<MainWindow> mainWindow_;
    WorkingFileLock lock_;
};

}  // namespace kestrel
