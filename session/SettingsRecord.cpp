/*
 * Packs a SettingsRecord into its 25 bytes and back, and clears numbers the window cannot use.
 * Bytes 0 to 4 are the single-byte settings; start, end, value, change and to follow at offsets 5,
 * 9, 13, 17 and 21.
 */
#include "SettingsRecord.h"

#include <algorithm>

namespace kestrel {
namespace {

void putInt32(std::uint8_t* at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // Least significant byte first: 258 is stored as 02 01 00 00, and -1 as FF FF FF FF through
    // its unsigned form.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

constexpr std::int32_t LargestValue = 99999;

std::int32_t zeroUnlessWithin(std::int32_t number, std::int64_t highest) {
    return number >= 0 && number <= highest ? number : 0;
}

}  // namespace

SettingsRecord::Bytes SettingsRecord::encode() const {
    Bytes b{};
    b[0] = oneByteSearch;
    b[1] = pattern;
    b[2] = increaseInverted;
    b[3] = extraPosition;
    b[4] = hexLines;
    putInt32(&b[5], start);
    putInt32(&b[9], end);
    putInt32(&b[13], value);
    putInt32(&b[17], change);
    putInt32(&b[21], to);
    return b;
}

SettingsRecord SettingsRecord::decode(const std::uint8_t* bytes, std::size_t length) {
    Bytes b{};
    // Bytes past length stay 0 and bytes past 25 are ignored, so a short or long file still
    // decodes.
    std::copy_n(bytes, std::min(length, Size), b.begin());
    SettingsRecord r;
    r.oneByteSearch = b[0];
    r.pattern = b[1];
    r.increaseInverted = b[2];
    r.extraPosition = b[3];
    r.hexLines = b[4];
    r.start = getInt32(&b[5]);
    r.end = getInt32(&b[9]);
    r.value = getInt32(&b[13]);
    r.change = getInt32(&b[17]);
    r.to = getInt32(&b[21]);
    return r;
}

SettingsRecord SettingsRecord::withUnusableNumbersCleared(std::int64_t fileSize) const {
    SettingsRecord r = *this;
    // The bound is inclusive: a start or end equal to fileSize stays, while one past it or any
    // negative number becomes 0.
    r.start = zeroUnlessWithin(start, fileSize);
    r.end = zeroUnlessWithin(end, fileSize);
    r.value = zeroUnlessWithin(value, LargestValue);
    r.change = zeroUnlessWithin(change, LargestValue);
    r.to = zeroUnlessWithin(to, LargestValue);
    return r;
}

}  // namespace kestrel
