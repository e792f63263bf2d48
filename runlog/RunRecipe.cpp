#include "RunRecipe.h"

#include <algorithm>
#include <unordered_set>

#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {
namespace {

constexpr std::int32_t LargestBatchAddress = 0xFFFFFF;  // six hex digits

bool DigitsOnly(const std::string& text, std::size_t most, bool hex) {
    if (text.empty() || text.size() > most) return false;
    return std::all_of(text.begin(), text.end(), [hex](char c) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
    });
}

bool BatchAddress(const std::string& text) { return DigitsOnly(text, 6, true); }

// What the batch takes for a value without --wrap-values: a pair, or with
// --one-byte a byte.
std::int32_t LargestValue(bool oneByte) { return oneByte ? 0xFF : 0xFFFF; }
bool BatchValue(const std::string& text, bool oneByte) {
    return DigitsOnly(text, 5, false) && std::stoi(text) <= LargestValue(oneByte);
}

// The address as typed when the batch reads it to the same number, else the
// number itself; a number the batch cannot take keeps the typed text, which
// the batch then refuses rather than run another range.
std::string AddressFor(const std::string& typed, std::int32_t address, bool typedGivesIt) {
    if (BatchAddress(typed) && typedGivesIt) return typed;
    if (address >= 0 && address <= LargestBatchAddress) return HexText(address);
    return typed;
}

std::string StartFor(const std::string& typed, std::int32_t rangeFirst) {
    const std::int32_t start = rangeFirst - 1;
    return AddressFor(typed, start, BatchAddress(typed) && ReadHex(typed) == start);
}

// The batch clamps End to the last address as the window's range check did.
std::string EndFor(const std::string& typed, std::int32_t rangeLast, std::int32_t maxAddress) {
    return AddressFor(typed, rangeLast, BatchAddress(typed) && std::min(ReadHex(typed), maxAddress) == rangeLast);
}

// A value field's pair as the run used it: with --one-byte only its low byte.
std::string PairText(const BytePair& pair, bool oneByte) {
    return DecimalText((pair.high * 256 + pair.low) & LargestValue(oneByte));
}

// The extra value matters through being zero or not, its pair, and whether
// its hex text has three digits or more (then both bytes are tested).
std::string ExtraValueText(std::int32_t value) {
    if (value == 0) return "0";
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    if (bits < 0x100) return DecimalText(value);
    const std::uint32_t pair = bits & 0xFFFFu;
    // 65536 and up keep a low pair below 256 a two-byte value.
    return DecimalText(pair >= 0x100 ? pair : pair + 0x10000);
}

std::string ValueFor(const std::string& typed, bool oneByte, const std::string& used) {
    return BatchValue(typed, oneByte) ? typed : used;
}

// A field the run does not read (a pattern's, a one-byte search's Value);
// one the batch would refuse is written as the window reads it.
std::string UnreadValueFor(const std::string& typed, bool oneByte) {
    if (BatchValue(typed, oneByte)) return typed;
    try {
        return PairText(PairFromDecimalText(typed), oneByte);
    } catch (...) {
        return "0";
    }
}

std::vector<std::int32_t> HonouredAddresses(const ExclusionList& exclusions) {
    std::vector<std::int32_t> addresses;
    std::unordered_set<std::int32_t> seen;
    for (const std::string& entry : exclusions.entries) {
        // "FFFFFF" is what an empty list holds; it equals no address a run tests.
        if (entry == "FFFFFF") continue;
        const std::int32_t address = ReadHex(entry);
        if (seen.insert(address).second) addresses.push_back(address);
    }
    return addresses;
}

}  // namespace

RunRecipe SearchRecipe(const RunFields& fields, std::int32_t maxAddress, const SearchParameters& p,
                       const ExclusionList& exclusions) {
    RunRecipe recipe;
    recipe.start = StartFor(fields.start, p.RangeFirst);
    recipe.end = EndFor(fields.end, p.RangeLast, maxAddress);
    const bool oneByte = p.OneByteSearch;
    recipe.change = ValueFor(fields.findValue, oneByte, PairText(p.SearchPair, oneByte));
    recipe.to = ValueFor(fields.replaceValue, oneByte, PairText(p.ReplacePair, oneByte));
    if (oneByte) {
        recipe.value = UnreadValueFor(fields.extraValue, oneByte);
    } else {
        recipe.value = ValueFor(fields.extraValue, oneByte, ExtraValueText(p.ExtraValue));
        recipe.wrapValues = !BatchValue(recipe.value, oneByte);
    }
    recipe.before = p.ExtraOffset < 0;
    recipe.oneByte = p.OneByteSearch;
    recipe.increase = p.IncreaseResults;
    recipe.protect = HonouredAddresses(exclusions);
    return recipe;
}

RunRecipe PatternRecipe(const RunFields& fields, std::int32_t maxAddress, const PatternChoice& choice) {
    RunRecipe recipe;
    recipe.start = StartFor(fields.start, choice.rangeFirst);
    recipe.end = EndFor(fields.end, choice.rangeLast, maxAddress);
    recipe.change = UnreadValueFor(fields.findValue, choice.oneByte);
    recipe.to = UnreadValueFor(fields.replaceValue, choice.oneByte);
    recipe.value = UnreadValueFor(fields.extraValue, choice.oneByte);
    recipe.before = choice.before;
    recipe.oneByte = choice.oneByte;
    recipe.increase = choice.increase;
    recipe.pattern = choice.pattern;
    recipe.intensity = choice.intensity.choosesAll() ? Intensity{} : choice.intensity;
    const bool choosesByChance = recipe.intensity.kind == IntensityKind::OneInN;
    if (choice.pattern == Pattern::Random || choice.pattern == Pattern::Scramble || choosesByChance)
        recipe.seed = choice.seed;
    return recipe;
}

const char* PatternOptionName(Pattern pattern) {
    switch (pattern) {
    case Pattern::Random: return "random";
    case Pattern::Scramble: return "scramble";
    case Pattern::Swap: return "swap";
    case Pattern::Sloped: return "sloped";
    }
    return "random";
}

}  // namespace kestrel
