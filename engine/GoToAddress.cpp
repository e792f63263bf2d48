#include "GoToAddress.h"

#include <algorithm>
#include <cctype>

#include "AddressText.h"
#include "HexText.h"

namespace kestrel {
namespace {

std::size_t HexDigitsOf(std::int32_t value) { return AddressText(value).size(); }

std::size_t LeadingHexDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && std::isxdigit(static_cast<unsigned char>(text[n]))) ++n;
    return n;
}

}  // namespace

std::optional<std::int32_t> GoToAddress(std::string_view answer, std::int32_t maxAddress) {
    if (answer.empty()) return std::nullopt;
    // Six characters reach every address of a file up to 16 MiB; a bigger
    // file's addresses need as many as its last one has.
    const std::string_view head = answer.substr(0, std::max<std::size_t>(6, HexDigitsOf(maxAddress)));
    std::int32_t address = ReadHex(head);
    if (address == 0 && answer.front() != '0') return std::nullopt;
    if (address < 0) {
        // Up to four digits with something after them read as a 16-bit number,
        // so "FFFFG" would be -1; the user asked for address FFFF. Eight digits
        // past 7FFFFFFF lie beyond any file.
        address = LeadingHexDigits(head) <= 4 ? (address & 0xFFFF) : maxAddress;
    }
    if (address > maxAddress) address = maxAddress;
    return address;
}

std::string GoToRowText(std::int32_t address) { return "$" + AddressText(address); }

}  // namespace kestrel
