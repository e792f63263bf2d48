#pragma once
// Kestrel.ini at load and at close: the options, the range, the three values
// and the hex window's line count, read as the main window's last load step
// and applied through the same handlers a user's clicks run; written anew
// when the window closes, after the working file got its original back.
#include <string>

#include "SettingsRecord.h"

namespace kestrel {

class MainWindow;
struct Session;

// Reads the file through a read-only open of its own, while the file slot is
// free (a busy slot is the "file already open" failure); a missing file is
// created empty, never through a link. Anything at the path but a regular
// file is a failure.
SettingsRecord ReadSettingsFile(const Session& session, const std::string& path);

// The last load step: the file's settings into the window
// (MainWindow::applySettings). A settings file Kestrel cannot use (a folder,
// a FIFO, one it may not read, one in a folder that cannot be made) does not
// stop the start: the window keeps the laid-out defaults and one message
// names the file. It is never a failure of the working file: no rescue copy.
void ReadAndApplySettingsFile(MainWindow& mainWindow, const std::string& path);

// The settings part of the close: the 25 bytes written through a temporary
// file and a rename, so that a crash leaves the old file or the new one,
// never none. A settings file that cannot be written is skipped silently:
// the working file has its original back by then, and that is what matters.
void WriteSettingsFile(const SettingsRecord& settings, const std::string& path);

// The close: working file restored first, records dropped, settings file
// written anew, the end of the process.
void UnloadMainWindow(MainWindow& mainWindow, const std::string& settingsPath);

}  // namespace kestrel
