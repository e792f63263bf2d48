#pragma once
// What `kestrel` was asked to do on its command line: show the chooser, open
// one given file directly, or just print something and end. Decided before any
// window exists, so that help, the version, a bad file and a missing display
// touch nothing and end with one line instead of Qt's abort.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kestrel {

struct CommandLine {
    enum class Action { ShowChooser, OpenFile, Exit };
    Action action = Action::ShowChooser;
    QString file;         // the file to open, absolute (OpenFile)
    QString standardOut;  // printed before ending (Exit): help or version
    QString standardErr;  // one line when the command line or the file is wrong, or no display (Exit)
    int exitCode = 0;     // (Exit) 0 after help or version, 2 otherwise
};

inline constexpr int CommandLineUsageError = 2;

// arguments as QCoreApplication::arguments() gives them, the program first;
// environment is the process's, where Qt looks for a display.
CommandLine DecideCommandLine(const QStringList& arguments, const QProcessEnvironment& environment);

// Why FILE cannot be Kestrel's working file, or "" when it can: it must be an
// existing regular file (links followed), not empty, readable and writable.
// Nothing is created or changed on the way.
QString WorkingFileProblem(const QString& file);

// Reads argv without a display: a short-lived core application gives the
// arguments in the local encoding. Must run before the QApplication exists.
CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace kestrel
