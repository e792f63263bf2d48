#pragma once
// Where Kestrel.ini lives: beside the program for a build run from its own
// folder, in the user's configuration folder for an installed program (one
// with its desktop entry under share/ next to bin/) or when the program's
// folder cannot be written.
#include <QString>

namespace kestrel {

inline constexpr const char* SettingsFileName = "Kestrel.ini";

QString SettingsFilePath(const QString& programFolder, const QString& userConfigFolder);
// The same for this process: the executable's folder and the platform's
// per-user configuration folder for Kestrel.
QString SettingsFilePath();
// Creates the settings file's folder when it is missing: only once a file
// has been chosen, since a start that ends at CANCEL leaves nothing behind.
void MakeSettingsFolder(const QString& settingsPath);

}  // namespace kestrel
