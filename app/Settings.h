#pragma once
// Kestrel.ini at load and at close: the options, the range, the three values
// and the hex window's line count, read as the main window's last load step
// and applied through the same handlers a user's clicks run; written anew
// when the window closes, after the working file got its original back.
#include <string>

#include "SettingsRecord.h"

namespace kestrel {

class Form1;
struct Module1;

// Opens the file in the file slot (a missing one is created empty) and reads
// it; the line count goes straight into HexLines.
SettingsRecord ReadSettingsFile(Module1& module, const std::string& path);

// A damaged file must not lock the user out: a pattern above 4 or an
// extra-byte position above 2 leaves that option as laid out.
void ApplySettings(Form1& form, const SettingsRecord& settings);

// What the window holds now, as the file stores it.
SettingsRecord CurrentSettings(Form1& form);

// The close: working file restored first, records dropped, settings file
// deleted and written anew, the end of the process. Trapped "Form_Unload".
void Form_Unload(Form1& form, const std::string& settingsPath);

}  // namespace kestrel
