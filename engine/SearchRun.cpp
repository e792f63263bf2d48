#include "SearchRun.h"

#include <algorithm>
#include <bit>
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

std::string SearchCaption(std::int32_t count) { return "Kestrel - " + DecimalText(count) + " matches!"; }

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
    Qualifier(const std::uint8_t* rom, std::int32_t size, const SearchParameters& p)
        : rom_(rom),
          size_(size),
          active_(!p.OneByteSearch && p.ExtraValue != 0),
          twoBytes_(p.ExtraTwoBytes),
          offset_(p.ExtraOffset),
          low_(p.ExtraPair.low),
          high_(p.ExtraPair.high) {}

    bool holdsAt(std::int32_t l) const {
        if (!active_) return true;
        return byteAt(l + offset_) == low_ && (!twoBytes_ || byteAt(l + offset_ + 1) == high_);
    }

private:
    // The margins keep the usual offsets inside the image; an odd offset
    // reaching past it is a failure, not a stray read.
    std::int32_t byteAt(std::int64_t index) const {
        if (index < 1 || index > size_) throw Failure::outOfRange();
        return rom_[index - 1];
    }

    const std::uint8_t* rom_;
    std::int32_t size_;
    bool active_;
    bool twoBytes_;
    std::int32_t offset_;
    std::int32_t low_;
    std::int32_t high_;
};

// One pass over the indices first to last (1-based) calling found(l) for each
// l, in ascending order, where rom holds the low byte (and, for a pair, the
// high byte after it). Eight bytes are compared at a time: the scan of 16 MiB
// must cost little next to copying the file.
template <typename Found>
void ScanOccurrences(const std::uint8_t* rom, std::int32_t first, std::int32_t last, std::uint8_t low,
                     std::uint8_t high, bool oneByte, Found&& found) {
    auto matchesAt = [&](std::int64_t i) { return rom[i] == low && (oneByte || rom[i + 1] == high); };
    std::int64_t i = first - 1;        // 0-based: rom[i] is RomImage(i + 1)
    const std::int64_t end = last;     // one past the last index tested
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t Ones = 0x0101010101010101u;
        constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
        // 0x80 in every byte of x that is zero, nothing elsewhere.
        auto zeroBytes = [](std::uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); };
        const std::uint64_t lows = Ones * low;
        const std::uint64_t highs = Ones * high;
        // The pair's second byte is read up to rom[end], which the margins
        // keep inside the image.
        for (; i + 8 <= end; i += 8) {
            std::uint64_t here, next;
            std::memcpy(&here, rom + i, 8);
            std::memcpy(&next, rom + i + 1, 8);
            std::uint64_t hits = zeroBytes(here ^ lows);
            if (!oneByte) hits &= zeroBytes(next ^ highs);
            while (hits != 0) {
                found(static_cast<std::int32_t>(i + std::countr_zero(hits) / 8 + 1));
                hits &= hits - 1;
            }
        }
    }
    for (; i < end; ++i)
        if (matchesAt(i)) found(static_cast<std::int32_t>(i + 1));
}

// The run itself; put(index, byte) stores a replaced byte in the copy.
template <typename Put>
std::int32_t Search(const std::uint8_t* rom, std::int32_t size, const SearchParameters& parameters,
                    const ExclusionList& exclusions, MatchTable& matches, Put&& put) {
    matches.Reset();
    const bool oneByte = parameters.OneByteSearch;
    const bool increase = parameters.IncreaseResults;
    const bool listing = parameters.ListMatches;
    const BytePair search = parameters.SearchPair;
    BytePair replace = parameters.ReplacePair;
    const Qualifier qualifier(rom, size, parameters);

    // The scan reads every byte it tests, so a range reaching outside the
    // image fails before anything is written, as a pattern run over it does.
    const std::int32_t lastRead = parameters.RangeLast + (oneByte ? 0 : 1);
    if (parameters.RangeFirst <= parameters.RangeLast && (parameters.RangeFirst < 1 || lastRead > size))
        throw Failure::outOfRange();

    // An occurrence that begins in the first two or the last five bytes is
    // never replaced, so the scan need not look there at all; this also keeps
    // the second byte of every pair inside the image.
    const std::int32_t first = std::max(parameters.RangeFirst, 3);
    const std::int32_t last = std::min(parameters.RangeLast, size - 5);
    const bool searchIsBytes = search.low >= 0 && search.low <= 255 && (oneByte || (search.high >= 0 && search.high <= 255));
    std::int32_t count = 0;
    // Everything that follows an occurrence: rare next to the scan itself.
    auto replaceAt = [&](std::int32_t l) {
        if (!qualifier.holdsAt(l)) return;
        if (exclusions.IsExcluded(l - 1)) return;
        ++count;
        if (increase) Normalise(replace, search, oneByte);
        put(l - 1, static_cast<std::uint8_t>(replace.low));
        if (!oneByte) put(l, static_cast<std::uint8_t>(replace.high));
        const std::int32_t value = replace.high * 256 + replace.low;
        if (increase) replace.low += 1;
        if (listing && count <= MaxRecordedMatches) matches.Record(count, l - 1, value);
    };
    if (first <= last && searchIsBytes)
        ScanOccurrences(rom, first, last, static_cast<std::uint8_t>(search.low), static_cast<std::uint8_t>(search.high),
                        oneByte, replaceAt);
    matches.Pad();
    return count;
}

}  // namespace

std::int32_t SearchBytes(const std::uint8_t* rom, ReplacementTarget& work, std::int32_t size,
                         const SearchParameters& parameters, const ExclusionList& exclusions, MatchTable& matches) {
    return Search(rom, size, parameters, exclusions, matches,
                  [&work](std::int32_t index, std::uint8_t byte) { work.Put(index, byte); });
}

std::int32_t RunSearch(const ByteImage& RomImage, const SearchParameters& parameters, const ExclusionList& exclusions,
                       ByteImage& workCopy, MatchTable& matches) {
    if (workCopy.size() != RomImage.size()) throw Failure::outOfRange();
    std::uint8_t* work = workCopy.data();
    return Search(RomImage.data(), RomImage.size(), parameters, exclusions, matches,
                  [work](std::int32_t index, std::uint8_t byte) { work[index] = byte; });
}

SearchResult RunSearch(const ByteImage& RomImage, const SearchParameters& parameters,
                       const ExclusionList& exclusions) {
    SearchResult result;
    result.WorkCopy = RomImage;
    result.ReplacementCount = RunSearch(RomImage, parameters, exclusions, result.WorkCopy, result.Matches);
    return result;
}

}  // namespace kestrel
