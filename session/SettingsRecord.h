#pragma once
// The 25 bytes of Kestrel.ini: five single bytes, then five 32-bit
// little-endian integers, no header, version or checksum.
#include <array>
#include <cstdint>

namespace kestrel {

struct SettingsRecord {
    std::uint8_t oneByteSearch = 0;      // 1 when "&1-Byte Search" is checked
    std::uint8_t pattern = 0;            // the chosen pattern's index, 0 "<None>"
    std::uint8_t increaseInverted = 0;   // 1 when "&Increase End Results" is NOT checked
    std::uint8_t extraPosition = 0;      // extraValuePositionToggle's value
    std::uint8_t hexLines = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t value = 0;
    std::int32_t change = 0;
    std::int32_t to = 0;

    static constexpr std::size_t Size = 25;
    using Bytes = std::array<std::uint8_t, Size>;

    Bytes encode() const;
    // A shorter file reads 0 past its end.
    static SettingsRecord decode(const std::uint8_t* bytes, std::size_t length);

    // A damaged or foreign file may hold numbers the window cannot work
    // with: an address outside a file of fileSize bytes (below 0 or past its
    // end) or a value outside 0-99999, what the five-digit value fields take.
    // Each such number reads as 0, as in a new file; the rest stays.
    SettingsRecord withUnusableNumbersCleared(std::int64_t fileSize) const;

    bool operator==(const SettingsRecord&) const = default;
};

}  // namespace kestrel
