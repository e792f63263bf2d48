#pragma once
// What the Workbench remembers between sessions: the play command and the
// "after every run" switch, in Workbench.ini beside the user's other Kestrel
// configuration ($XDG_CONFIG_HOME/Kestrel, ~/.config/Kestrel). A file of its
// own, so that Kestrel.ini keeps its fixed 25 bytes.
#include <QString>

namespace kestrel {

struct WorkbenchSettings {
    QString playCommand;
    bool playAfterEveryRun = false;
};

QString WorkbenchSettingsPath();

// Missing keys (or a missing file) read as the defaults.
WorkbenchSettings ReadWorkbenchSettings(const QString& path);
// False when the file could not be written.
bool WriteWorkbenchSettings(const WorkbenchSettings& settings, const QString& path);

}  // namespace kestrel
