/*
 * Turns the window's text fields into search parameters. PrepareRange must run first, because
 * PrepareSearch reads the ExtraValue that PrepareRange sets.
 */
#include "RunPreparation.h"

#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {

PreparedRun PrepareRange(const RunFields& fields, int extraValuePosition) {
    PreparedRun run;
    SearchParameters& p = run.parameters;
    // Start is a 0-based hex offset and RangeFirst is 1-based, so "7FFF" becomes 32768. The
    // addition is done in double so that it cannot wrap before the narrowing.
    p.RangeFirst = NarrowToInt32(static_cast<double>(ReadHex(fields.start)) + 1);
    p.RangeLast = ReadHex(fields.end);
    p.ExtraValue = NarrowToInt32(ReadDecimal(fields.extraValue));
    run.extraValueWasEmpty = fields.extraValue.empty();
    // The extra value counts as two bytes when its hex text has three or more characters.
    p.ExtraTwoBytes = HexText(p.ExtraValue).size() >= 3;
    // Position 0 looks two bytes past the start of a match, just after the search pair. Otherwise
    // it looks one or two bytes before the match, so that a two-byte extra value ends right before
    // it.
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
    p.ListMatches = options.ListMatches;
}

}  // namespace kestrel
