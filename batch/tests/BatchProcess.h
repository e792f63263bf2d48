#pragma once
// Runs the real kestrel-batch program from a test, through bash, and keeps
// what it printed and its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace kestrel::testing {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string TextOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "$KB" followed by the quoted arguments, for a script of RunScript.
inline std::string BatchCommand(const std::vector<std::string>& arguments) {
    std::string command = "\"$KB\"";
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    return command;
}

// Runs script in bash (pipefail on, $KB the program) in dir; what the script
// does not redirect itself is kept in out and err.
inline Outcome RunScript(const TempDir& dir, const std::string& script,
                         const std::string& program = KESTREL_BATCH_PROGRAM) {
    const std::string out = dir.file(".script-stdout");
    const std::string err = dir.file(".script-stderr");
    const std::string command = "cd " + ShellQuoted(dir.path().string()) + " && KB=" + ShellQuoted(program) +
                                " bash -c " + ShellQuoted("set -o pipefail; " + script) + " >" + ShellQuoted(out) +
                                " 2>" + ShellQuoted(err);
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TextOf(out), TextOf(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return outcome;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kestrel::testing
