#pragma once
// A small image that reads as a Game Boy cartridge: the run shaping tests
// need a header that is detected, left alone and fixed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel::testing {

// 32 KiB climbing by 37 with a Game Boy header that checks out ($148, the
// ROM size code, 0; $14D the header checksum), and a global checksum
// ($14E-$14F) that does not.
inline std::vector<std::uint8_t> GameBoyImage() {
    std::vector<std::uint8_t> rom(0x8000);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<std::uint8_t>(i * 37 + 11);
    rom[0x147] = rom[0x148] = 0x00;
    std::uint8_t x = 0;
    for (std::size_t at = 0x134; at <= 0x14C; ++at) x = static_cast<std::uint8_t>(x - rom[at] - 1);
    rom[0x14D] = x;
    return rom;
}

}  // namespace kestrel::testing
