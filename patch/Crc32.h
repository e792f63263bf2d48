#pragma once
// The CRC32 that BPS and UPS patches carry for their source, target and
// themselves (the one of gzip, PNG and ZIP), by libdeflate: with the
// processor's carry-less multiply it takes a quarter of zlib's time, and
// applying a patch to a large image takes two of them.
#include <cstdint>
#include <span>
#include <string>

namespace kestrel::patch {

// The CRC32 of bytes, continuing from crc (0 to start afresh).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// "1A2B3C4D": how messages show a CRC32.
std::string Crc32Text(std::uint32_t crc);

}  // namespace kestrel::patch
