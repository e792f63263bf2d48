#pragma once
// Words for a POSIX shell: a logged command must come back, word for word,
// when a shell reads it, whatever bytes a file name holds.
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The word unchanged when the shell would read it as is, otherwise in single
// quotes (a quote inside becoming '\''). Every byte other than the quote
// passes through verbatim, newlines and bytes that are not UTF-8 included.
std::string ShellQuoted(std::string_view word);

// The words, each quoted as needed, joined by blanks.
std::string ShellCommand(const std::vector<std::string>& words);

// As ShellQuoted, but a word holding a control byte (a newline, a tab, ...)
// is written as $'...' with that byte as \xHH, as bash, ksh and zsh read it
// back: the command stays on one line of a log and still pastes into a shell.
std::string ShellQuotedOnOneLine(std::string_view word);
std::string ShellCommandOnOneLine(const std::vector<std::string>& words);

}  // namespace kestrel
