/*
 * Turns argument words into text that a POSIX shell reads back as the same words. ShellQuoted
 * leaves a non-empty word of plain characters as it is and otherwise wraps it in single quotes,
 * closing and reopening them around each quote inside. The one-line variants switch to the $'...'
 * form with \xHH escapes only when a word holds a control byte, so a logged command never spans
 * two lines. Joined, shared by both command builders, puts the quoted words together with one
 * blank between them.
 */
#include "ShellWords.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {
namespace {

// Characters no shell gives a meaning to, in any position of a word.
bool PlainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == ',' || c == ':' || c == '+' || c == '@' || c == '%';
}

bool ControlByte(char c) {
    // The cast keeps bytes from 0x80 up from turning negative, which would make them pass the <
    // 0x20 test as control bytes.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

template <class Quote>
std::string Joined(const std::vector<std::string>& words, Quote quote) {
    std::string command;
    for (const std::string& word : words) {
        if (!command.empty()) command += ' ';
        command += quote(word);
    }
    return command;
}

}  // namespace

std::string ShellQuoted(std::string_view word) {
    // An empty word fails the first test and becomes '', so the shell still sees an empty word
    // instead of none.
    if (!word.empty() && std::all_of(word.begin(), word.end(), PlainCharacter)) return std::string(word);
    std::string quoted = "'";
    for (char c : word) {
        // For example, it's becomes 'it'\''s': close the quote, write an escaped quote, then
        // reopen.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ShellCommand(const std::vector<std::string>& words) {
    return Joined(words, [](const std::string& word) { return ShellQuoted(word); });
}

std::string ShellQuotedOnOneLine(std::string_view word) {
    // Without control bytes the plain single-quoted form is enough, and the output matches
    // ShellQuoted.
    if (std::none_of(word.begin(), word.end(), ControlByte)) return ShellQuoted(word);
    std::string quoted = "$'";
    for (const char c : word) {
        // Inside $'...' a backslash starts an escape and a quote ends the word, so each one gets a
        // backslash in front.
        if (c == '\\' || c == '\'') {
            quoted += '\\';
            quoted += c;
        } else if (ControlByte(c)) {
            // Always two digits: a hex digit after it stays a byte of its own.
            char escaped[5];
            // The buffer holds the backslash, the x, two digits and the NUL, so 5 bytes fit
            // exactly; a newline becomes \x0A.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + '\'';
}

std::string ShellCommandOnOneLine(const std::vector<std::string>& words) {
    return Joined(words, [](const std::string& word) { return ShellQuotedOnOneLine(word); });
}

}  // namespace kestrel
