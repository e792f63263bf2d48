/*
 * Computes a CRC32 through libdeflate, continuing from an earlier value, and writes one as eight
 * uppercase hex digits.
 */
#include "Crc32.h"

#include <cstdio>

#include <libdeflate.h>

namespace kestrel::patch {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::string Crc32Text(std::uint32_t crc) {
    // Eight digits plus the terminator.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
    return text;
}

}  // namespace kestrel::patch
