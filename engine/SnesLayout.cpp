/*
 * Guesses where an SNES image's internal header lies by trying four readings: with or without a
 * 512-byte copier header, each as LoROM or HiROM. Each reading that fits in the file is scored on
 * its checksum pair, its map-mode byte and its reset vector. The highest score wins.
 */
#include "SnesLayout.h"

namespace kestrel {

namespace {

constexpr std::int64_t CopierHeader = 512;
constexpr std::int64_t HeaderLength = 0x40;

// A little-endian 16-bit value.
unsigned Word(const std::uint8_t* at) { return at[0] | (at[1] << 8u); }

SystemLayout Reading(bool copier, bool hiRom) {
    SystemLayout layout;
    layout.system = ConsoleSystem::Snes;
    layout.romStart = copier ? CopierHeader : 0;
    layout.hiRom = hiRom;
    layout.snesHeader = layout.romStart + (hiRom ? 0xFFC0 : 0x7FC0);
    return layout;
}

}  // namespace

int SnesLayoutScore(const SystemLayout& layout, const std::uint8_t* bytes, std::int64_t size) {
    if (layout.snesHeader + HeaderLength > size) return 0;
    const std::uint8_t* header = bytes + layout.snesHeader;
    int score = 0;
    // The checksum and its complement add up to 0xFFFF. This is the strongest sign, worth 4
    // points.
    if (Word(header + 0x1C) + Word(header + 0x1E) == 0xFFFF) score += 4;
    const unsigned mode = header[0x15];
    const unsigned kind = mode & 0x0F;
    // The top three bits of the map-mode byte must be 001, and its low nibble must suit the
    // mapping. This is worth 2 points.
    if ((mode & 0xE0) == 0x20 && (layout.hiRom ? (kind == 1 || kind == 5) : (kind == 0 || kind == 2 || kind == 3)))
        score += 2;
    const unsigned reset = Word(header + 0x3C);
    // Bank 00 $8000-$FFFF is the cartridge's first 32 KiB in LoROM, its
    // bytes $8000-$FFFF in HiROM.
    const std::int64_t mapped = layout.hiRom ? reset : static_cast<std::int64_t>(reset) - 0x8000;
    // The reset vector must lie in the upper half of bank 00 and inside the image. For example,
    // LoROM reset 0x8123 maps to offset 0x123.
    if (reset >= 0x8000 && mapped < size - layout.romStart) score += 1;
    return score;
}

std::optional<ScoredSnesLayout> BestSnesLayout(const std::uint8_t* bytes, std::int64_t size) {
    // A size 512 past a multiple of 1024 suggests a copier header: 1048576 + 512 = 1049088.
    const bool copierBySize = size % 1024 == CopierHeader;
    const SystemLayout readings[] = {Reading(copierBySize, false), Reading(copierBySize, true),
                                     Reading(!copierBySize, false), Reading(!copierBySize, true)};
    std::optional<ScoredSnesLayout> best;
    for (const SystemLayout& reading : readings) {
        if (reading.snesHeader + HeaderLength > size) continue;
        const int score = SnesLayoutScore(reading, bytes, size);
        // The strict > keeps the earlier reading on a tie, so the reading the size suggests, and
        // LoROM before HiROM, win ties. If no reading fits, the result stays empty.
        if (!best || score > best->score) best = ScoredSnesLayout{reading, score};
    }
    return best;
}

}  // namespace kestrel
