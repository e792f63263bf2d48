#pragma once
// What a run reads from the window's fields and options before it starts,
// worked out without the window.
#include <cstdint>
#include <string>

#include "SearchRun.h"

namespace kestrel {

struct RunFields {
    std::string Text1;  // Start, hex
    std::string Text2;  // End, hex (after the range check)
    std::string Text3;  // Value, decimal
    std::string Text4;  // Change, decimal
    std::string Text5;  // To, decimal
};

struct RunOptions {
    bool OneByteSearch = false;
    bool IncreaseResults = true;
    std::string CorruptTag;  // "1" lists, "0" does not
};

struct PreparedRun {
    SearchParameters parameters;
    bool text3WasEmpty = false;  // the window then shows "0" there
};

// Steps shared with the pattern runs: RangeFirst, RangeLast and the Value field.
PreparedRun PrepareRange(const RunFields& fields, int check1Value);
// The rest of the search parameters; a Tag that is not a truth-value text fails.
void PrepareSearch(PreparedRun& run, const RunFields& fields, const RunOptions& options);

}  // namespace kestrel
