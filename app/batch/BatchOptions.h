#pragma once
// The batch tool's command line, read into the texts and choices the window
// would hold: the five fields as typed, the menu options and the pattern.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PatternRun.h"

namespace kestrel::batch {

// A command line the tool cannot run: one line for the user, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchOptions {
    std::string input;
    std::string output;
    std::string start = "0";   // "Start at:", hex
    std::string end = "0";     // "End at:", hex
    std::string change = "0";  // "Change:", decimal
    std::string to = "0";      // "To:", decimal
    std::string value = "0";   // the extra value, decimal
    bool before = false;       // the extra value stands before the searched one
    bool oneByte = false;
    bool increase = true;
    bool list = false;
    bool help = false;
    std::optional<Pattern> pattern;
    std::optional<std::uint64_t> seed;
    std::vector<std::int32_t> protect;
};

BatchOptions ParseOptions(const std::vector<std::string>& arguments);

extern const char* const HelpText;

}  // namespace kestrel::batch
