/*
 * Writes addresses as upper-case hex of at least six digits, and reads a list row's address back.
 */
#include "AddressText.h"

#include "HexText.h"

namespace kestrel {
namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

void AppendAddressText(std::string& text, std::int32_t address) {
    const auto value = static_cast<std::uint32_t>(address);
    // Digits start at six and grow while bits remain above them, up to eight: 0xFF gives 0000FF,
    // 0x1000010 gives 1000010, and -1, cast to unsigned, FFFFFFFF.
    int digits = 6;
    while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(value >> shift) & 0xF];
}

std::string AddressText(std::int32_t address) {
    std::string text;
    AppendAddressText(text, address);
    return text;
}

std::int32_t RowAddress(std::string_view rowText) {
    if (!rowText.empty() && rowText.front() == '$') rowText.remove_prefix(1);
    // At most eight hex digits are read, stopping at the first other character, such as the space
    // before "=".
    std::size_t digits = 0;
    while (digits < rowText.size() && digits < 8 && isHexDigit(rowText[digits])) ++digits;
    // Six or more digits always read as 32 bits, never as a 16-bit number.
    return ReadHex(rowText.substr(0, digits));
}

}  // namespace kestrel
