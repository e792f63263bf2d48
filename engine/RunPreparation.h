#pragma once
// What a run reads from the window's fields and options before it starts,
// worked out without the window.
#include <cstdint>
#include <string>

#include "SearchRun.h"

namespace kestrel {

struct RunFields {
    std::string start;         // "Start at:", hex
    std::string end;           // "End at:", hex (after the range check)
    std::string extraValue;    // the value wanted next to a match, decimal
    std::string findValue;     // "Change:", decimal
    std::string replaceValue;  // "To:", decimal
};

struct RunOptions {
    bool OneByteSearch = false;
    bool IncreaseResults = true;
    bool ListMatches = true;  // "&Corrupt" lists, "....Corrupt (no list)" does not
};

struct PreparedRun {
    SearchParameters parameters;
    bool extraValueWasEmpty = false;  // the window then shows "0" there
};

// Steps shared with the pattern runs: RangeFirst, RangeLast and the extra value.
// extraValuePosition is the toggle's value: 0 wants the extra value right after
// a match, anything else right before it.
PreparedRun PrepareRange(const RunFields& fields, int extraValuePosition);
// The rest of the search parameters.
void PrepareSearch(PreparedRun& run, const RunFields& fields, const RunOptions& options);

}  // namespace kestrel
