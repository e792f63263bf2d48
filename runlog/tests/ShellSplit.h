/*
 * Test helper that passes a command text to a real shell and returns the words the shell parsed.
 * The text follows `set -- ` in a script, and ShellQuoted wraps that script for the outer `-c`.
 * printf writes each positional parameter followed by a NUL, and the output is split back into
 * words at each NUL.
 */
#pragma once
// What a real POSIX shell makes of a command text: its words, one by one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ShellWords.h"

namespace kestrel::testing {

inline std::vector<std::string> WordsReadBy(const std::string& shell, const std::string& command) {
    // NUL separates the words because no argument can hold one, while words with newlines come
    // through whole.
    const std::string script = "set -- " + command + "\nprintf '%s\\0' \"$@\"";
    const std::string call = shell + " -c " + ShellQuoted(script);
    std::FILE* pipe = ::popen(call.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    std::vector<std::string> words;
    for (std::size_t from = 0, nul; (nul = out.find('\0', from)) != std::string::npos; from = nul + 1)
        words.push_back(out.substr(from, nul - from));
    return words;
}

inline std::vector<std::string> WordsReadBySh(const std::string& command) { return WordsReadBy("sh", command); }

}  // namespace kestrel::testing
