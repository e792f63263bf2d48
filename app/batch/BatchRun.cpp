#include "BatchRun.h"

#include <algorithm>

#include "AddressRange.h"
#include "HexText.h"
#include "MatchRow.h"
#include "MatchTable.h"
#include "PatternRun.h"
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

// A search that made no more replacements than it records changed only the
// bytes its records name; close ones are joined so that each write covers a
// good stretch of the file.
std::vector<ByteSpan> ReplacedSpans(const MatchTable& matches, std::int32_t count, bool oneByte) {
    constexpr std::int64_t Join = 4096;
    const std::int64_t width = oneByte ? 1 : 2;
    std::vector<ByteSpan> spans;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t address = matches.records[static_cast<std::size_t>(i)].Address;
        if (!spans.empty() && address <= spans.back().last + Join)
            spans.back().last = std::max(spans.back().last, address + width - 1);
        else
            spans.push_back(ByteSpan{address, address + width - 1});
    }
    return spans;
}

}  // namespace

PreparedBatch PrepareBatch(const BatchOptions& options, std::int32_t imageSize) {
    PreparedBatch prepared;
    const RangeCheck range = CheckRange(options.start, options.end, imageSize - 1);
    if (!range.accepted) {
        prepared.rangeRefused = true;
        return prepared;
    }
    const RunFields fields{options.start, range.endText, options.value, options.change, options.to};
    const int check1Value = options.before ? 1 : 0;
    prepared.run = PrepareRange(fields, check1Value);
    // "&Corrupt" sets the Tag to "1": the batch's search is a listing run.
    if (!options.pattern) PrepareSearch(prepared.run, fields, RunOptions{options.oneByte, options.increase, check1Value, "1"});
    return prepared;
}

ByteSpan RangeSpan(const PreparedBatch& prepared) {
    const SearchParameters& p = prepared.run.parameters;
    return ByteSpan{static_cast<std::int64_t>(p.RangeFirst) - 1, p.RangeLast};
}

BatchReport RunBatch(const BatchOptions& options, const PreparedBatch& prepared, const std::uint8_t* rom,
                     WorkingCopy& work, std::int32_t imageSize) {
    BatchReport report;
    const SearchParameters& p = prepared.run.parameters;
    const ByteSpan range = RangeSpan(prepared);
    if (options.pattern) {
        work.copy(range);
        RandomSource source(options.seed ? *options.seed : SeedFromSeconds(SecondsSinceMidnight()));
        const std::uint8_t patternStep = options.oneByte ? 1 : 2;
        ApplyPatternToBytes(work.data(), rom, imageSize, p.RangeFirst, p.RangeLast, patternStep, *options.pattern,
                            source);
        report.changed = {range};
        report.caption = "Kestrel - Pattern Completed!";
        return report;
    }

    work.copy(range);
    MatchTable matches;
    const std::int32_t count = SearchBytes(rom, work.data(), imageSize, p, ExclusionsFor(options.protect), matches);
    // Most searches change a few bytes here and there: only those are written.
    report.changed = count <= MaxRecordedMatches ? ReplacedSpans(matches, count, options.oneByte) : std::vector{range};
    if (options.list) {
        const std::int32_t recorded = std::min(count, MaxRecordedMatches);
        report.rows.reserve(static_cast<std::size_t>(recorded));
        for (std::int32_t i = 0; i < recorded; ++i)
            report.rows.push_back(MatchRowText(matches.records[static_cast<std::size_t>(i)], options.oneByte));
    }
    report.caption = "Kestrel - " + DecimalText(count) + " matches!";
    return report;
}

}  // namespace kestrel::batch
