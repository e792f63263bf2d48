#include "BatchRun.h"

#include <algorithm>

#include "AddressRange.h"
#include "ChosenPatternRun.h"
#include "HeaderChecksums.h"
#include "HexText.h"
#include "MatchRow.h"
#include "MatchTable.h"
#include "PatternRun.h"
#include "SearchRun.h"

namespace kestrel::batch {

namespace {

// The exclusion list a previous listing run leaves when these rows are
// checked, and with a profile every occurrence that would write a header byte.
ExclusionList ExclusionsFor(const std::vector<std::int32_t>& protectedAddresses,
                            const std::vector<ByteRegion>& leftAlone, bool oneByte) {
    MatchTable previous;
    previous.records.clear();
    for (std::int32_t address : protectedAddresses) previous.records.push_back(MatchRecord{address, 0, True});
    ExclusionList list = previous.TakeExclusionList();
    list.LeaveAlone(leftAlone, oneByte);
    return list;
}

}  // namespace

PreparedBatch PrepareBatch(const BatchOptions& options, std::int32_t imageSize) {
    PreparedBatch prepared;
    const std::string end = options.end.empty() ? HexText(imageSize) : options.end;
    const RangeCheck range = CheckRange(options.start, end, imageSize - 1);
    if (!range.accepted) {
        prepared.rangeRefused = true;
        return prepared;
    }
    const RunFields fields{options.start, range.endText, options.value, options.change, options.to};
    const int extraValuePosition = options.before ? 1 : 0;
    prepared.run = PrepareRange(fields, extraValuePosition);
    // The batch's search is a listing run, as "&Corrupt" is.
    if (!options.pattern) PrepareSearch(prepared.run, fields, RunOptions{options.oneByte, options.increase, true});
    prepared.pattern = options.pattern.has_value();
    const bool draws = DrawsFromSeed(options);
    prepared.seedFromClock = draws && !options.seed;
    prepared.seed = options.seed ? *options.seed : draws ? SeedFromSeconds(SecondsSinceMidnight()) : 0;
    prepared.overwritesRange = options.pattern && options.oneByte && options.intensity.choosesAll() &&
                               !options.profile.on() &&
                               (*options.pattern == Pattern::Random || *options.pattern == Pattern::Sloped);
    prepared.wholeImage = options.profile.on();
    prepared.imageSize = imageSize;
    return prepared;
}

ByteSpan ReadSpan(const PreparedBatch& prepared) {
    // The range, 0-based, is RangeFirst - 1 to RangeLast - 1; a pair's second
    // byte is one further, and a qualifier's byte a 16-bit offset from the
    // occurrence, its second byte one further again.
    if (prepared.overwritesRange) return ByteSpan{};
    if (prepared.wholeImage) return ByteSpan{0, static_cast<std::int64_t>(prepared.imageSize) - 1};
    constexpr std::int64_t Reach = (1 << 15) + 2;
    const SearchParameters& p = prepared.run.parameters;
    return ByteSpan{static_cast<std::int64_t>(p.RangeFirst) - 1 - Reach, static_cast<std::int64_t>(p.RangeLast) + Reach};
}

ByteSpan WrittenSpan(const PreparedBatch& prepared) {
    if (!prepared.pattern) return ByteSpan{};
    const SearchParameters& p = prepared.run.parameters;
    if (prepared.overwritesRange) return ByteSpan{p.RangeFirst - 1, static_cast<std::int64_t>(p.RangeLast) - 1};
    return ReadSpan(prepared);
}

BatchReport RunBatch(const BatchOptions& options, const PreparedBatch& prepared, const std::uint8_t* rom,
                     WorkingCopy& work, std::int32_t imageSize) {
    BatchReport report;
    const SearchParameters& p = prepared.run.parameters;
    ProfiledImage profiled;
    if (options.profile.on()) {
        profiled = ReadProfile(options.profile, rom, imageSize, options.input);
        if (options.profile.detect) report.profile = SystemName(profiled.layout.system);
    }
    // The checksum fix, on the run's copy only: INPUT's bytes stay as read.
    auto fixChecksums = [&] {
        if (options.profile.fixChecksums) FixChecksums(profiled.layout, work.whole(), imageSize);
    };
    if (options.pattern && (!options.intensity.choosesAll() || options.profile.on())) {
        const std::uint8_t patternStep = options.oneByte ? 1 : 2;
        ApplyPatternToChosenBytes(work.whole(), rom, imageSize, p.RangeFirst, p.RangeLast, patternStep,
                                  *options.pattern, prepared.seed, options.intensity, profiled.leftAlone);
        fixChecksums();
        report.caption = PatternCaption;
        return report;
    }
    if (options.pattern) {
        RandomSource source(prepared.seed);
        const std::uint8_t patternStep = options.oneByte ? 1 : 2;
        // Only Scramble reads bytes that it has already written elsewhere;
        // the others change the loaded bytes where they are, or, when they
        // read none, write into the room for the range unread.
        std::uint8_t* bytes = *options.pattern == Pattern::Scramble ? work.whole()
                              : prepared.overwritesRange ? work.overwriting(WrittenSpan(prepared))
                                                         : work.loaded();
        ApplyPatternToBytes(bytes, rom, imageSize, p.RangeFirst, p.RangeLast, patternStep, *options.pattern, source);
        report.caption = PatternCaption;
        return report;
    }

    MatchTable matches;
    matches.ReserveForLargestRun();
    const std::int32_t count =
        SearchBytes(rom, work, imageSize, p, ExclusionsFor(options.protect, profiled.leftAlone, options.oneByte), matches);
    fixChecksums();
    if (options.list) {
        const std::int32_t recorded = std::min(count, MaxRecordedMatches);
        report.listing.reserve(static_cast<std::size_t>(recorded) * 24);
        for (std::int32_t i = 0; i < recorded; ++i) {
            AppendMatchRowText(report.listing, matches.records[static_cast<std::size_t>(i)], options.oneByte);
            report.listing += '\n';
        }
    }
    report.caption = SearchCaption(count);
    return report;
}

}  // namespace kestrel::batch
