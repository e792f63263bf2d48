#pragma once
// How Kestrel turns the texts the user sees and types into numbers and back:
// addresses and bytes in hexadecimal, values in decimal.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Leading hex digits; "FFFF" alone is 65535, but "FFFFG" is -1 (16-bit when
// something follows up to four digits), 5 to 8 digits read as 32 bits.
std::int32_t ReadHex(std::string_view text);
// Leading decimal number with optional minus sign and fraction; 0 when none.
double ReadDecimal(std::string_view text);

// Upper-case hexadecimal without leading zeros; negatives in two's complement
// at the width of their type.
std::string HexText(std::uint8_t value);
std::string HexText(std::int16_t value);
std::string HexText(std::int32_t value);
// A number is first narrowed to 32 bits (round half to even, else overflow).
std::string HexText(double value);

// Keeps the rightmost width characters of zeros + text.
std::string PadHex(std::string_view text, int width);

// Decimal digits without leading zeros, "-" in front when negative.
std::string DecimalText(std::int64_t value);

}  // namespace kestrel
