#pragma once
// Which system an image is for, read from its header, and what a run must
// leave alone for it to start: the header and the start vectors. Only the
// image's own bytes and documented header rules are used; no vendor data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ByteRegion.h"

namespace kestrel {

enum class ConsoleSystem { None, Nes, Snes, GameBoy, GameBoyAdvance, MegaDrive };

// The batch's names: none, nes, snes, gb, gba, md.
const char* SystemName(ConsoleSystem system);
std::optional<ConsoleSystem> SystemNamed(const std::string& name);

struct SystemLayout {
    ConsoleSystem system = ConsoleSystem::None;
    // SNES: where the cartridge's bytes begin (512 past a copier header),
    // whether it is HiROM, and the file offset of the internal header (the
    // title's first byte, $7FC0 or $FFC0 into the cartridge's bytes).
    std::int64_t romStart = 0;
    bool hiRom = false;
    std::int64_t snesHeader = 0;
    bool operator==(const SystemLayout&) const = default;
};

// The system whose header the image carries, tried in the order NES (the
// "NES" 1A tag), Game Boy Advance (the fixed byte 96 at $B2, a branch at
// the entry point and a valid complement byte), Mega Drive ("SEGA" at
// $100 or $101), Game Boy (a valid header checksum and a known ROM size
// code), SNES (see SnesLayoutScore); the system the file's extension names
// (".nes", ".sfc", ".smc", ".gb", ".gbc", ".gba", ".md", ".gen") is tried
// first. None when no header matches.
SystemLayout DetectSystem(const std::uint8_t* bytes, std::int64_t size, const std::string& fileName = {});

// The image read as the given system whether its header checks out or not
// (for SNES, the layout with the best score); nothing when the system's
// header does not fit in the image. None gives the empty layout.
std::optional<SystemLayout> LayoutAs(ConsoleSystem system, const std::uint8_t* bytes, std::int64_t size);

// The bytes a run leaves alone: NES the 16-byte header and the last six
// bytes of PRG ROM (the NMI, reset and IRQ vectors); SNES a copier header
// and the internal header with its vectors ($FC0 to $FFF, from $FB0 with an
// extended header); Game Boy the entry point and header $100 to $14F; Game
// Boy Advance $00 to $BF; Mega Drive the vector table and header $000 to
// $1FF.
std::vector<ByteRegion> ProtectedRegions(const SystemLayout& layout, const std::uint8_t* bytes, std::int64_t size);

}  // namespace kestrel
