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

std::string MatchRowText(const MatchRecord& record, bool oneByteMode) {
    const std::int32_t shown = oneByteMode ? (record.Value & 255) : record.Value;
    std::string row;
    row.reserve(32);
    row += '$';
    AppendAddressText(row, record.Address);
    row += " = ";
    char decimal[12];
    row.append(decimal, std::to_chars(decimal, decimal + sizeof decimal, shown).ptr);
    row += "($";
    AppendLastHexDigits(row, static_cast<std::uint32_t>(shown), oneByteMode ? 2 : 4);
    row += ')';
    return row;
}

}  // namespace kestrel
