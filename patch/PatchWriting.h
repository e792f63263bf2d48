#pragma once
// The pieces a patch writer appends: BPS and UPS numbers, IPS's high-first
// numbers and the low-first CRC32s.
#include <cstdint>
#include <vector>

namespace kestrel::patch {

// Appends the number as PatchCursor::number reads it.
void AppendNumber(std::vector<std::uint8_t>& patch, std::uint64_t value);
void AppendBigEndian(std::vector<std::uint8_t>& patch, std::uint32_t value, int width);
void AppendLittleEndian32(std::vector<std::uint8_t>& patch, std::uint32_t value);

}  // namespace kestrel::patch
