#include "RunPreparation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Failure.h"
#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {

namespace {

constexpr int TypeMismatch = 13;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The Tag travels as text: "1" and "0" as the corrupt menu sets it, the words
// True and False, or any number (non-zero is true). Anything else, the empty
// Tag included, cannot say whether to list.
bool ReadTruthText(const std::string& text) {
    std::string_view view(text);
    while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    if (equalsIgnoringCase(view, "true")) return true;
    if (equalsIgnoringCase(view, "false")) return false;
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), number);
    if (view.empty() || error != std::errc() || end != view.data() + view.size() || !std::isfinite(number))
        throw Failure(TypeMismatch, "Type mismatch");
    return number != 0;
}

}  // namespace

PreparedRun PrepareRange(const RunFields& fields, int extraValuePosition) {
    PreparedRun run;
    SearchParameters& p = run.parameters;
    p.RangeFirst = NarrowToInt32(static_cast<double>(ReadHex(fields.start)) + 1);
    p.RangeLast = ReadHex(fields.end);
    p.ExtraValue = NarrowToInt32(ReadDecimal(fields.extraValue));
    run.extraValueWasEmpty = fields.extraValue.empty();
    p.ExtraTwoBytes = HexText(p.ExtraValue).size() >= 3;
    if (extraValuePosition == 0)
        p.ExtraOffset = 2;
    else
        p.ExtraOffset = p.ExtraTwoBytes ? -2 : -1;
    return run;
}

void PrepareSearch(PreparedRun& run, const RunFields& fields, const RunOptions& options) {
    SearchParameters& p = run.parameters;
    p.IncreaseResults = options.IncreaseResults;
    p.SearchPair = PairFromDecimalText(fields.findValue);
    p.ReplacePair = PairFromDecimalText(fields.replaceValue);
    p.OneByteSearch = options.OneByteSearch;
    p.ExtraPair = PairFromNumber(p.ExtraValue);
    p.ListMatches = ReadTruthText(options.CorruptTag);
}

}  // namespace kestrel
