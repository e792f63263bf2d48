#include "GoToAddress.h"

#include "HexText.h"

namespace kestrel {

std::optional<std::int32_t> GoToAddress(std::string_view answer, std::int32_t maxAddress) {
    if (answer.empty()) return std::nullopt;
    std::int32_t address = ReadHex(answer.substr(0, 6));
    if (address == 0 && answer.front() != '0') return std::nullopt;
    // Up to four digits with something after them read as a 16-bit number,
    // so "FFFFG" would be -1; the user asked for address FFFF.
    if (address < 0) address &= 0xFFFF;
    if (address > maxAddress) address = maxAddress;
    return address;
}

std::string GoToRowText(std::int32_t address) { return "$" + PadHex(HexText(address), 6); }

}  // namespace kestrel
