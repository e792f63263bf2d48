#pragma once
// The Workbench's play command: a line the user types once ("emu -f %f"),
// split into a program and its arguments the way a shell splits words, so
// that it can be started with no shell in between. A path with blanks,
// quotes, "$" or ";" in it stays one argument and is never read as code.
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct PlayCommandWords {
    // The program first; empty for a blank command line.
    std::vector<std::string> words;
    // Why the line cannot be split (an unbalanced quote); empty when it can.
    std::string error;
};

// Blanks (space, tab, newline) part words. A backslash keeps the next
// character as it is; single quotes keep everything up to the next single
// quote; inside double quotes a backslash escapes only $ ` " \ and a newline.
// A backslash before a newline (outside single quotes) joins the lines.
// Everywhere, quoted or not, %f stands for workingFile (as part of the word it
// sits in) and %% for one %; any other % stays as typed. Outside quotes a
// backslash before the % keeps it as typed (\%f is the two characters %f).
PlayCommandWords SplitPlayCommand(std::string_view line, const std::string& workingFile);

}  // namespace kestrel
