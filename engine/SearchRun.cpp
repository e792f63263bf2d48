#include "SearchRun.h"

#include <algorithm>
#include <cstring>

#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {

BytePair PairFromNumber(std::int32_t number) {
    // The last four digits of the hex text: a negative number prints in
    // 32-bit two's complement, so -1 gives FFFF.
    const std::uint32_t lastFour = static_cast<std::uint32_t>(number) & 0xFFFFu;
    return BytePair{static_cast<std::int16_t>(lastFour & 0xFFu), static_cast<std::int16_t>(lastFour >> 8)};
}

BytePair PairFromDecimalText(const std::string& text) { return PairFromNumber(NarrowToInt32(ReadDecimal(text))); }

namespace {

// Raises the replacement past a byte overflow and past the search value, so
// that a rising run never writes what it is looking for.
void Normalise(BytePair& pair, const BytePair& search, bool oneByte) {
    for (;;) {
        if (pair.low > 255) {
            pair.low -= 256;
            pair.high += 1;
        } else if (pair.high > 255) {
            pair.high -= 256;
        } else if (!oneByte && pair == search) {
            pair.low += 1;
        } else if (oneByte && pair.low == search.low) {
            pair.low += 1;
        } else {
            return;
        }
    }
}

class Qualifier {
public:
    Qualifier(const ByteImage& rom, const SearchParameters& p)
        : rom_(rom),
          active_(!p.OneByteSearch && p.ExtraValue != 0),
          twoBytes_(p.ExtraTwoBytes),
          offset_(p.ExtraOffset),
          low_(p.ExtraPair.low),
          high_(p.ExtraPair.high) {}

    bool holdsAt(std::int32_t l) const {
        if (!active_) return true;
        // Checked reads: the margins keep the usual offsets inside the image,
        // and an odd offset reaching past it is a failure, not a stray read.
        if (rom_(l + offset_) != low_) return false;
        return !twoBytes_ || rom_(l + offset_ + 1) == high_;
    }

private:
    const ByteImage& rom_;
    bool active_;
    bool twoBytes_;
    std::int32_t offset_;
    std::int32_t low_;
    std::int32_t high_;
};

}  // namespace

SearchResult RunSearch(const ByteImage& RomImage, const SearchParameters& parameters,
                       const ExclusionList& exclusions) {
    SearchResult result;
    result.WorkCopy = RomImage;
    const std::int32_t n = RomImage.size();
    const bool oneByte = parameters.OneByteSearch;
    const bool increase = parameters.IncreaseResults;
    const bool listing = parameters.ListMatches;
    const BytePair search = parameters.SearchPair;
    BytePair replace = parameters.ReplacePair;
    const Qualifier qualifier(RomImage, parameters);

    // An occurrence that begins in the first two or the last five bytes is
    // never replaced, so the scan need not look there at all; this also keeps
    // the second byte of every pair inside the image.
    const std::int32_t first = std::max(parameters.RangeFirst, 3);
    const std::int32_t last = std::min(parameters.RangeLast, n - 5);
    if (first > last) return result;

    // Raw pointers in the scan: one pass over up to 16 MiB must cost little
    // more than copying it. rom[l - 1] is RomImage(l).
    const std::uint8_t* const rom = RomImage.data();
    std::uint8_t* const work = result.WorkCopy.data();
    const auto searchLow = static_cast<unsigned char>(search.low);
    const bool searchLowIsByte = search.low >= 0 && search.low <= 255;
    const bool searchHighIsByte = search.high >= 0 && search.high <= 255;
    if (!searchLowIsByte || (!oneByte && !searchHighIsByte)) return result;  // no byte can equal it

    std::int32_t count = 0;
    const std::uint8_t* cursor = rom + (first - 1);
    const std::uint8_t* const end = rom + last;  // one past the first byte of the last candidate
    while (cursor < end) {
        const void* hit = std::memchr(cursor, searchLow, static_cast<std::size_t>(end - cursor));
        if (hit == nullptr) break;
        const auto* at = static_cast<const std::uint8_t*>(hit);
        cursor = at + 1;
        const std::int32_t l = static_cast<std::int32_t>(at - rom) + 1;
        if (!oneByte && at[1] != search.high) continue;
        if (!qualifier.holdsAt(l)) continue;
        if (exclusions.IsExcluded(l - 1)) continue;

        ++count;
        if (increase) Normalise(replace, search, oneByte);
        work[l - 1] = static_cast<std::uint8_t>(replace.low);
        if (!oneByte) work[l] = static_cast<std::uint8_t>(replace.high);
        const std::int32_t value = replace.high * 256 + replace.low;
        if (increase) replace.low += 1;
        if (listing && count <= MaxRecordedMatches) result.Matches.Record(count, l - 1, value);
    }
    result.ReplacementCount = count;
    result.Matches.Pad();
    return result;
}

}  // namespace kestrel
