#include "MatchRow.h"

#include <charconv>

#include "AddressText.h"

namespace kestrel {

namespace {

// The last `width` hexadecimal digits of value, capitals, zero-padded: what
// PadHex(HexText(value), width) gives, without its temporary texts, since a
// run's listing makes 99,999 rows at once.
void AppendLastHexDigits(std::string& text, std::uint32_t value, int width) {
    for (int shift = 4 * (width - 1); shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(value >> shift) & 0xF];
}

}  // namespace

void AppendMatchRowText(std::string& text, const MatchRecord& record, bool oneByteMode) {
    const std::int32_t shown = oneByteMode ? (record.Value & 255) : record.Value;
    text += '$';
    AppendAddressText(text, record.Address);
    text += " = ";
    char decimal[12];
    text.append(decimal, std::to_chars(decimal, decimal + sizeof decimal, shown).ptr);
    text += "($";
    AppendLastHexDigits(text, static_cast<std::uint32_t>(shown), oneByteMode ? 2 : 4);
    text += ')';
}

std::string MatchRowText(const MatchRecord& record, bool oneByteMode) {
    std::string row;
    row.reserve(32);
    AppendMatchRowText(row, record, oneByteMode);
    return row;
}

}  // namespace kestrel
