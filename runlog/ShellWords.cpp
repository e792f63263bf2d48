#include "ShellWords.h"

#include <algorithm>

namespace kestrel {
namespace {

// Characters no shell gives a meaning to, in any position of a word.
bool PlainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == ',' || c == ':' || c == '+' || c == '@' || c == '%';
}

}  // namespace

std::string ShellQuoted(std::string_view word) {
    if (!word.empty() && std::all_of(word.begin(), word.end(), PlainCharacter)) return std::string(word);
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ShellCommand(const std::vector<std::string>& words) {
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty()) command += ' ';
        command += ShellQuoted(word);
    }
    return command;
}

}  // namespace kestrel
