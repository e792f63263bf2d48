#pragma once
// The batch tool's command line, read into the texts and choices the window
// would hold: the five fields as typed, the menu options and the pattern.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Intensity.h"
#include "PatternRun.h"
#include "ProfileOption.h"

namespace kestrel::batch {

// A command line the tool cannot run: one line for the user, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Names the standard streams take in place of INPUT and OUTPUT.
inline constexpr const char* StandardStream = "-";

struct BatchOptions {
    std::string input;   // a file, or StandardStream for standard input
    std::string output;  // a file, or StandardStream for standard output
    std::string start = "0";   // "Start at:", hex
    std::string end;           // "End at:", hex; empty: the image's size
    std::string change = "0";  // "Change:", decimal
    std::string to = "0";      // "To:", decimal
    std::string value = "0";   // the extra value, decimal
    bool before = false;       // the extra value stands before the searched one
    bool oneByte = false;
    bool increase = true;
    bool list = false;
    // Value options past what a pair (or, with --one-byte, a byte) holds are
    // taken as the window takes its fields, by their last four hex digits.
    bool wrapValues = false;
    // -o - may write the image onto a terminal.
    bool force = false;
    bool help = false;
    bool version = false;
    std::optional<Pattern> pattern;
    std::optional<std::uint64_t> seed;
    std::vector<std::int32_t> protect;
    // How many of a pattern's positions it writes, and the system profile:
    // off (every byte, none) unless asked for.
    Intensity intensity;
    ProfileOption profile;
    // Patches: --patch FILE (written by a run or --diff) in --patch-format
    // ("ips", "bps", or empty: from FILE's extension); --apply PATCH;
    // --diff CHANGED.
    std::string patch;
    std::string patchFormat;
    std::string apply;
    std::string diff;
    // Many variants: --count N from --seed on (or from a seed drawn and
    // printed), or --seed FIRST:LAST; OUTPUT names each by %n and %s.
    std::optional<std::uint64_t> count;
    std::optional<std::uint64_t> seedLast;
    unsigned jobs = 0;  // --jobs J; 0: one per core
    std::string exec;   // --exec 'CMD ... %f', split as a shell would, run with no shell
    double timeout = 10;
    bool timeoutGiven = false;
    bool keepAll = false;  // --keep all; failures only by default
    bool keepGiven = false;
    std::string report;  // --report FILE; standard output when empty
};

// A campaign of many variants rather than one run.
// True when the run draws from its seed: Random and Scramble, and any
// pattern that chooses a random 1 in N (N above 1) of its positions. Only
// such a run has a seed to log, or variants to make.
inline bool DrawsFromSeed(const BatchOptions& options) {
    const bool choosesByChance = options.intensity.kind == IntensityKind::OneInN && !options.intensity.choosesAll();
    return options.pattern == Pattern::Random || options.pattern == Pattern::Scramble ||
           (options.pattern && choosesByChance);
}

inline bool IsCampaign(const BatchOptions& options) { return options.count.has_value() || options.seedLast.has_value(); }

// Reads the arguments after the program's name, as getopt_long does: options
// and INPUT in any order, "--" ends the options, "-oFILE", "--opt=value" and
// "--opt value" all work, and a long option may be shortened while it stays
// unambiguous. --help or --version anywhere wins over whatever else is
// wrong with the line. Throws UsageError (FileError for an unreadable
// --protect @FILE).
BatchOptions ParseOptions(const std::vector<std::string>& arguments);

extern const char* const HelpText;
// "kestrel-batch" and the project's version, then the licence.
extern const char* const VersionText;

}  // namespace kestrel::batch
