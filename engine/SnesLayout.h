#pragma once
// Where an SNES image keeps its internal header: LoROM ($7FC0) or HiROM
// ($FFC0), after a 512-byte copier header or not. Each of the four readings
// gets a score from what it finds there:
//   4  the checksum and its complement add up to FFFF;
//   2  the map-mode byte ($xFD5) is one that layout uses: 2x or 3x with the
//      low digit 0, 2 or 3 for LoROM, 1 or 5 for HiROM;
//   1  the reset vector ($xFFC) points into the cartridge's bytes ($8000 and
//      up, at most the image's size as mapped in bank 00).
// The highest score wins; on a tie, the reading whose copier header agrees
// with the file's size (512 more than a multiple of 1 KiB) comes first, then
// LoROM. Detection takes an image as SNES from a score of 5 (the checksum
// pair and one more sign).
#include <cstdint>
#include <optional>

#include "SystemProfile.h"

namespace kestrel {

inline constexpr int SnesDetectionScore = 5;

struct ScoredSnesLayout {
    SystemLayout layout;
    int score = 0;
};

int SnesLayoutScore(const SystemLayout& layout, const std::uint8_t* bytes, std::int64_t size);
// The best of the readings that fit in the image; nothing when none does.
std::optional<ScoredSnesLayout> BestSnesLayout(const std::uint8_t* bytes, std::int64_t size);

}  // namespace kestrel
