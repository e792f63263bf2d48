#pragma once
// What kestrel-batch needs to make a window's run again: the field texts in
// the forms the batch accepts, the options, the pattern with the seed it drew
// from, and the addresses the run left alone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Intensity.h"
#include "MatchTable.h"
#include "PatternRun.h"
#include "RunPreparation.h"
#include "SearchRun.h"
#include "SystemProfile.h"

namespace kestrel {

struct RunRecipe {
    std::string start;   // --start, 1 to 6 hex digits
    std::string end;     // --end, 1 to 6 hex digits
    // --change, --to, --value: 1 to 5 decimal digits, the values the run
    // used, so within what --one-byte (or a pair) holds.
    std::string change;
    std::string to;
    std::string value;
    // An extra value of two bytes that are below 0100 together (a Value of
    // 65536 to 65791): no value up to 65535 tests both bytes, so the record
    // asks the batch for --wrap-values.
    bool wrapValues = false;
    bool before = false;
    bool oneByte = false;
    bool increase = true;
    std::optional<Pattern> pattern;
    std::optional<std::uint64_t> seed;     // only for patterns that draw, or choose 1 in N
    Intensity intensity;                   // --every N, --one-in N; every byte writes neither
    std::vector<std::int32_t> protect;     // distinct, in the exclusion list's order
    // --profile: the system whose header the run left alone, named even when
    // it was detected, so that the batch reads the image the same way.
    ConsoleSystem profile = ConsoleSystem::None;
    bool fixChecksums = false;             // --fix-checksums, only with a profile
};

// A search run: the fields as the user left them (End before the range check
// clamped it: the batch clamps it the same way), the parameters the run used
// and the exclusion list it honoured. A field text the batch would refuse (a
// pasted "12x", a stored negative value, 70000 that the run read as 4464) is
// written as the value the run used.
RunRecipe SearchRecipe(const RunFields& fields, std::int32_t maxAddress, const SearchParameters& parameters,
                       const ExclusionList& exclusions);

struct PatternChoice {
    std::int32_t rangeFirst = 0;  // 1-based, as the run used them
    std::int32_t rangeLast = 0;
    bool oneByte = false;
    Pattern pattern = Pattern::Random;
    std::uint64_t seed = 0;
    // The rest of the window, which a pattern does not read but the record keeps.
    bool before = false;
    bool increase = true;
    Intensity intensity{};
};

// A pattern run: the fields as the window held them, the range it covered,
// the seed it drew from and its intensity.
RunRecipe PatternRecipe(const RunFields& fields, std::int32_t maxAddress, const PatternChoice& choice);

// The batch's name for a pattern: random, scramble, swap, sloped.
const char* PatternOptionName(Pattern pattern);

}  // namespace kestrel
