#pragma once
// An address as the list, the exclusion and Go To write and read it: six
// hexadecimal digits for the first 16 MiB, as many as it takes above that,
// so an address past FFFFFF never reads as one 16 MiB lower.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr std::int32_t HighestSixDigitAddress = 0xFFFFFF;

// Upper-case, zero-padded to six digits; every digit of a higher address.
std::string AddressText(std::int32_t address);
// Appends the same text without a temporary (the listing makes 99,999 rows).
void AppendAddressText(std::string& text, std::int32_t address);

// The address a list row starts with ("$1000010 = ..."): all the hex digits
// after the "$", whatever their number.
std::int32_t RowAddress(std::string_view rowText);

}  // namespace kestrel
