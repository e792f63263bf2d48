#pragma once
// The search-and-replace run's core, a function of its parameters: it never
// touches a window or a file.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "MatchTable.h"

namespace kestrel {

struct BytePair {
    std::int16_t low = 0;
    std::int16_t high = 0;
    bool operator==(const BytePair&) const = default;
};

// A decimal field's number through the last four digits of its hex text.
BytePair PairFromNumber(std::int32_t number);
BytePair PairFromDecimalText(const std::string& text);

struct SearchParameters {
    std::int32_t RangeFirst = 0;  // 1-based index: Start + 1
    std::int32_t RangeLast = 0;   // End
    BytePair SearchPair;
    BytePair ReplacePair;
    bool OneByteSearch = false;
    bool IncreaseResults = true;
    bool ListMatches = true;
    std::int32_t ExtraValue = 0;
    BytePair ExtraPair;
    bool ExtraTwoBytes = false;
    std::int16_t ExtraOffset = 2;
};

struct SearchResult {
    ByteImage WorkCopy;
    std::int32_t ReplacementCount = 0;
    MatchTable Matches;  // the records (padded to 12), only when listing
};

// The window's caption after a search that made count replacements.
std::string SearchCaption(std::int32_t count);

SearchResult RunSearch(const ByteImage& RomImage, const SearchParameters& parameters,
                       const ExclusionList& exclusions);
// The same run into a copy and records the caller keeps: workCopy already
// holds a copy of RomImage, matches is reset, gets the records and is padded.
// Returns the count.
std::int32_t RunSearch(const ByteImage& RomImage, const SearchParameters& parameters, const ExclusionList& exclusions,
                       ByteImage& workCopy, MatchTable& matches);

// A run's copy that is not one flat buffer: it is handed each replaced byte,
// with its 0-based index, in the order the run writes them, which is by
// rising index (a byte replaced twice, by overlapping pairs, comes twice).
class ReplacementTarget {
public:
    virtual void Put(std::int32_t index, std::uint8_t byte) = 0;

protected:
    ~ReplacementTarget() = default;
};

// The same run over bytes held elsewhere: rom holds `size` bytes, rom[0]
// being RomImage(1), and the replacements go to work. matches is reset, gets
// the records and is padded; returns the count.
std::int32_t SearchBytes(const std::uint8_t* rom, ReplacementTarget& work, std::int32_t size,
                         const SearchParameters& parameters, const ExclusionList& exclusions, MatchTable& matches);

}  // namespace kestrel
