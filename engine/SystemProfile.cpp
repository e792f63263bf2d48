/*
 * Recognises which console an image is for and marks the bytes a run must leave alone.
 * DetectSystem builds a trial order, moves the system the extension names to the front, and asks
 * Recognised about each system in turn. Recognised applies that system's signature test; for SNES
 * it uses the reading BestSnesLayout scores, with a threshold. LayoutAs skips the signature and
 * checks only that the header fits. ProtectedRegions turns a layout into byte ranges, reading the
 * NES header for the PRG size and the SNES header for the extended-header mark, and it keeps each
 * range's end within the image.
 */
#include "SystemProfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "HeaderChecksums.h"
#include "SnesLayout.h"

namespace kestrel {

namespace {

// One entry per enumerator. SystemName and SystemNamed both search this table, so a name added
// here works in both directions.
constexpr std::array<std::pair<ConsoleSystem, const char*>, 6> Names = {{
    {ConsoleSystem::None, "none"},
    {ConsoleSystem::Nes, "nes"},
    {ConsoleSystem::Snes, "snes"},
    {ConsoleSystem::GameBoy, "gb"},
    {ConsoleSystem::GameBoyAdvance, "gba"},
    {ConsoleSystem::MegaDrive, "md"},
}};

// How many bytes each system's header needs before it can be read.
std::int64_t HeaderEnd(ConsoleSystem system) {
    // LayoutAs handles SNES before it asks this, because the SNES header has no fixed offset. For
    // None, 0 lets any size through to the empty layout.
    switch (system) {
    case ConsoleSystem::Nes: return 16;
    case ConsoleSystem::GameBoy: return 0x150;
    case ConsoleSystem::GameBoyAdvance: return 0xC0;
    case ConsoleSystem::MegaDrive: return 0x200;
    case ConsoleSystem::Snes:
    case ConsoleSystem::None: return 0;
    }
    // Reached only with a value outside the enumerators.
    return 0;
}

bool IsNes(const std::uint8_t* bytes, std::int64_t size) {
    // This needs the whole 16-byte header, not just the 4-byte tag, because ProtectedRegions reads
    // bytes 6, 7 and 9 of it.
    return size >= 16 && std::memcmp(bytes, "NES\x1A", 4) == 0;
}

bool IsGameBoyAdvance(const std::uint8_t* bytes, std::int64_t size) {
    // The entry point is an ARM branch ("B", condition always: EA in its top byte).
    return size >= 0xC0 && bytes[0xB2] == 0x96 && bytes[3] == 0xEA && bytes[0xBD] == GameBoyAdvanceComplement(bytes);
}

bool IsMegaDrive(const std::uint8_t* bytes, std::int64_t size) {
    return size >= 0x200 && (std::memcmp(bytes + 0x100, "SEGA", 4) == 0 || std::memcmp(bytes + 0x101, "SEGA", 4) == 0);
}

bool IsGameBoy(const std::uint8_t* bytes, std::int64_t size) {
    // ROM size codes 0 (32 KiB) to 8 (8 MiB); a random header passes the
    // checksum one time in 256, and this besides about one time in 28.
    return size >= 0x150 && bytes[0x148] <= 0x08 && bytes[0x14D] == GameBoyHeaderChecksum(bytes);
}

// Gives a layout only when the system's own signature test passes. The SNES branch returns the
// layout BestSnesLayout chose, not just the system.
std::optional<SystemLayout> Recognised(ConsoleSystem system, const std::uint8_t* bytes, std::int64_t size) {
    switch (system) {
    case ConsoleSystem::Nes:
        if (IsNes(bytes, size)) return SystemLayout{ConsoleSystem::Nes};
        break;
    case ConsoleSystem::GameBoyAdvance:
        if (IsGameBoyAdvance(bytes, size)) return SystemLayout{ConsoleSystem::GameBoyAdvance};
        break;
    case ConsoleSystem::MegaDrive:
        if (IsMegaDrive(bytes, size)) return SystemLayout{ConsoleSystem::MegaDrive};
        break;
    case ConsoleSystem::GameBoy:
        if (IsGameBoy(bytes, size)) return SystemLayout{ConsoleSystem::GameBoy};
        break;
    case ConsoleSystem::Snes:
        // A score of 4+1 = 5 passes: the checksum pair and the vector. A score of 4 alone, or 2+1
        // = 3, fails.
        if (const auto best = BestSnesLayout(bytes, size); best && best->score >= SnesDetectionScore)
            return best->layout;
        break;
    case ConsoleSystem::None: break;
    }
    return std::nullopt;
}

ConsoleSystem SystemOfExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    // Only a dot in the last path component counts. For "roms.v2/game", a slash follows the last
    // dot, so there is no extension.
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos) return ConsoleSystem::None;
    std::string extension = fileName.substr(dot + 1);
    // Lower-cased so that ".SMC" matches like ".smc". Going through unsigned char keeps tolower
    // defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, ConsoleSystem> extensions[] = {
        {"nes", ConsoleSystem::Nes},         {"sfc", ConsoleSystem::Snes}, {"smc", ConsoleSystem::Snes},
        {"gb", ConsoleSystem::GameBoy},      {"gbc", ConsoleSystem::GameBoy},
        {"gba", ConsoleSystem::GameBoyAdvance}, {"md", ConsoleSystem::MegaDrive}, {"gen", ConsoleSystem::MegaDrive},
    };
    for (const auto& [name, system] : extensions)
        if (extension == name) return system;
    return ConsoleSystem::None;
}

// The NES 2.0 size of PRG ROM: the low byte at 4, the high nibble in 9's
// low nibble, or with that nibble F an exponent and multiplier in byte 4.
std::int64_t NesPrgSize(const std::uint8_t* header) {
    // Bits 2 and 3 of byte 7 equal to binary 10 mark NES 2.0. Any other value gives the plain
    // count of 16 KiB units in byte 4.
    const bool nes2 = (header[7] & 0x0C) == 0x08;
    if (!nes2) return static_cast<std::int64_t>(header[4]) * 16384;
    const unsigned high = header[9] & 0x0F;
    // Example: a low nibble of 1 in byte 9 with byte 4 = 0x20 gives 0x120 = 288 units, which is
    // 4,718,592 bytes.
    if (high != 0x0F) return static_cast<std::int64_t>((high << 8) | header[4]) * 16384;
    // Example: byte 4 = 0x3D gives exponent 15 and multiplier 1*2+1 = 3, so 3 * 32768 = 98304
    // bytes. An exponent above 40 gives -1, which the prgSize >= 6 test in ProtectedRegions
    // rejects.
    const unsigned exponent = header[4] >> 2;
    const unsigned multiplier = (header[4] & 3) * 2 + 1;
    return exponent > 40 ? -1 : (std::int64_t{1} << exponent) * multiplier;
}

}  // namespace

// An enumerator missing from Names falls back to "none".
const char* SystemName(ConsoleSystem system) {
    for (const auto& [named, name] : Names)
        if (named == system) return name;
    return "none";
}

// An exact, case-sensitive match. Unknown text gives nothing rather than None, so "none" and an
// unknown name stay apart.
std::optional<ConsoleSystem> SystemNamed(const std::string& name) {
    for (const auto& [system, text] : Names)
        if (name == text) return system;
    return std::nullopt;
}

SystemLayout DetectSystem(const std::uint8_t* bytes, std::int64_t size, const std::string& fileName) {
    // The exact signatures come first; SNES, which is only scored, comes last.
    std::vector<ConsoleSystem> order = {ConsoleSystem::Nes, ConsoleSystem::GameBoyAdvance, ConsoleSystem::MegaDrive,
                                        ConsoleSystem::GameBoy, ConsoleSystem::Snes};
    const ConsoleSystem hinted = SystemOfExtension(fileName);
    if (hinted != ConsoleSystem::None) {
        // The hinted system is erased and then reinserted, so it is tried once, at the front. For
        // "game.gb" the order becomes GameBoy, Nes, GameBoyAdvance, MegaDrive, Snes.
        std::erase(order, hinted);
        order.insert(order.begin(), hinted);
    }
    // The first system whose test passes wins; later ones are not tried.
    for (ConsoleSystem system : order)
        if (const auto layout = Recognised(system, bytes, size)) return *layout;
    // No match gives the default layout, with system None.
    return SystemLayout{};
}

std::optional<SystemLayout> LayoutAs(ConsoleSystem system, const std::uint8_t* bytes, std::int64_t size) {
    // There is no score threshold here: the best reading is taken even at a score of 0. Nothing is
    // returned only when no reading fits.
    if (system == ConsoleSystem::Snes) {
        const auto best = BestSnesLayout(bytes, size);
        if (!best) return std::nullopt;
        return best->layout;
    }
    // Only the header's length is checked, not its signature.
    if (size < HeaderEnd(system)) return std::nullopt;
    return SystemLayout{system};
}

std::vector<ByteRegion> ProtectedRegions(const SystemLayout& layout, const std::uint8_t* bytes, std::int64_t size) {
    std::vector<ByteRegion> regions;
    switch (layout.system) {
    case ConsoleSystem::Nes: {
        regions.push_back({0, 15});
        // PRG ROM follows the header and a 512-byte trainer when there is one;
        // its last six bytes are the vectors at $FFFA-$FFFF.
        const std::int64_t prgStart = 16 + ((bytes[6] & 0x04) != 0 ? 512 : 0);
        const std::int64_t prgSize = NesPrgSize(bytes);
        // Skipped when the size is -1, smaller than the six vector bytes, or runs past the image's
        // end.
        if (prgSize >= 6 && prgStart + prgSize <= size) regions.push_back({prgStart + prgSize - 6, prgStart + prgSize - 1});
        break;
    }
    case ConsoleSystem::Snes: {
        // Everything before the cartridge's bytes, which is the copier header when there is one.
        if (layout.romStart > 0) regions.push_back({0, layout.romStart - 1});
        // Developer code 33 marks the extended header, 16 bytes before the title.
        const bool extended = bytes[layout.snesHeader + 0x1A] == 0x33;
        regions.push_back({layout.snesHeader - (extended ? 0x10 : 0), layout.snesHeader + 0x3F});
        break;
    }
    case ConsoleSystem::GameBoy: regions.push_back({0x100, 0x14F}); break;
    case ConsoleSystem::GameBoyAdvance: regions.push_back({0x00, 0xBF}); break;
    case ConsoleSystem::MegaDrive: regions.push_back({0x000, 0x1FF}); break;
    case ConsoleSystem::None: break;
    }
    // The end of each range is clipped to the image's last byte, size - 1.
    for (ByteRegion& region : regions) region.last = std::min(region.last, size - 1);
    return regions;
}

}  // namespace kestrel
