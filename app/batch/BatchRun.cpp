#include "BatchRun.h"

#include <algorithm>

#include "AddressRange.h"
#include "HexText.h"
#include "MatchRow.h"
#include "MatchTable.h"
#include "PatternRun.h"
#include "RunPreparation.h"
#include "SearchRun.h"

namespace kestrel::batch {

namespace {

constexpr std::int16_t True = -1;

// The exclusion list a previous listing run leaves when these rows are checked.
ExclusionList ExclusionsFor(const std::vector<std::int32_t>& protectedAddresses) {
    MatchTable previous;
    previous.records.clear();
    for (std::int32_t address : protectedAddresses) previous.records.push_back(MatchRecord{address, 0, True});
    previous.Pad();
    return previous.TakeExclusionList();
}

}  // namespace

BatchResult RunBatch(const BatchOptions& options, const ByteImage& rom) {
    BatchResult result;
    const std::int32_t maxAddress = rom.size() - 1;
    const RangeCheck range = CheckRange(options.start, options.end, maxAddress);
    if (!range.accepted) {
        result.rangeRefused = true;
        return result;
    }
    const RunFields fields{options.start, range.endText, options.value, options.change, options.to};
    const int check1Value = options.before ? 1 : 0;
    PreparedRun run = PrepareRange(fields, check1Value);

    if (options.pattern) {
        result.workCopy = rom;
        RandomSource source(options.seed ? *options.seed : SeedFromSeconds(SecondsSinceMidnight()));
        const std::uint8_t patternStep = options.oneByte ? 1 : 2;
        ApplyPattern(result.workCopy, rom, run.parameters.RangeFirst, run.parameters.RangeLast, patternStep,
                     *options.pattern, source);
        result.caption = "Kestrel - Pattern Completed!";
        return result;
    }

    // "&Corrupt" sets the Tag to "1": the batch run is a listing run.
    PrepareSearch(run, fields, RunOptions{options.oneByte, options.increase, check1Value, "1"});
    SearchResult search = RunSearch(rom, run.parameters, ExclusionsFor(options.protect));
    result.workCopy = std::move(search.WorkCopy);
    if (options.list) {
        const std::int32_t recorded = std::min(search.ReplacementCount, MaxRecordedMatches);
        result.rows.reserve(static_cast<std::size_t>(recorded));
        for (std::int32_t i = 0; i < recorded; ++i)
            result.rows.push_back(MatchRowText(search.Matches.records[static_cast<std::size_t>(i)], options.oneByte));
    }
    result.caption = "Kestrel - " + DecimalText(search.ReplacementCount) + " matches!";
    return result;
}

}  // namespace kestrel::batch
