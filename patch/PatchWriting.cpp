/*
 * Appends a patch's numbers to the end of a byte vector: BPS and UPS variable-length numbers,
 * big-endian integers of a chosen byte width, and little-endian 32-bit values.
 */
#include "PatchWriting.h"

namespace kestrel::patch {

void AppendNumber(std::vector<std::uint8_t>& patch, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            patch.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        patch.push_back(low);
        // This makes each byte but the last add one to what follows: for 128, the low byte 00 is
        // written, then 1 less one is 0, written as 80.
        --value;
    }
}

void AppendBigEndian(std::vector<std::uint8_t>& patch, std::uint32_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) patch.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendLittleEndian32(std::vector<std::uint8_t>& patch, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) patch.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace kestrel::patch
