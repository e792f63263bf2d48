/*
 * Parses and prints the hex and decimal texts of the user interface by hand, reading only leading
 * digits and ignoring whatever follows them. ReadHex narrows a number of up to four digits to 16
 * bits when something follows it. ReadDecimal handles one leading minus by calling itself on the
 * rest. The HexText overloads print a value's bits at the width of its own type.
 */
#include "HexText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "Narrowing.h"

namespace kestrel {
namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string upperHex(std::uint32_t value) {
    char buffer[16];
    // A 32-bit value has at most 8 hex digits, so 16 characters hold it and its terminator.
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return buffer;
}

}  // namespace

std::int32_t ReadHex(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && isHexDigit(text[digits])) ++digits;
    if (digits == 0) return 0;
    // Texts Kestrel reads never hold more than 8 digits; keep the low 32 bits if one does.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[i];
        // OR-ing 0x20 lowers an upper-case letter, so 'A' and 'a' both give 10.
        const std::uint32_t d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = (value << 4) | d;
    }
    const bool somethingFollows = digits < text.size();
    // Example: "8000," reads as -32768, while "18000," has five digits and reads as 98304.
    if (somethingFollows && digits <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(value);
}

double ReadDecimal(std::string_view text) {
    // Stored settings can bring a negative value into a field; typing never can.
    if (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9') return -ReadDecimal(text.substr(1));
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == 0) return 0.0;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + end, value);
    // from_chars reports a value beyond a double's range as an error, and that reads as 0.
    if (result.ec != std::errc()) return 0.0;
    return value;
}

std::string HexText(std::uint8_t value) { return upperHex(value); }
std::string HexText(std::int16_t value) { return upperHex(static_cast<std::uint16_t>(value)); }
std::string HexText(std::int32_t value) { return upperHex(static_cast<std::uint32_t>(value)); }
std::string HexText(double value) { return HexText(NarrowToInt32(value)); }

std::string PadHex(std::string_view text, int width) {
    std::string padded(static_cast<std::size_t>(width), '0');
    padded.append(text);
    // A text longer than width loses its leftmost characters: PadHex("1A3", 2) is "A3".
    return padded.substr(padded.size() - static_cast<std::size_t>(width));
}

std::string DecimalText(std::int64_t value) { return std::to_string(value); }

}  // namespace kestrel
